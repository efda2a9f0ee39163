// Helpers shared by the reader's tests: parse a literal (embedded zero bytes kept).
#pragma once

#include "framework/json/json.h"

#include <string>

namespace JsonTest {

struct Parsed {
    Kestrune::json_value* root = nullptr;
    std::string error;
    Parsed() = default;
    Parsed(const Parsed&) = delete;
    Parsed& operator=(const Parsed&) = delete;
    ~Parsed() { Kestrune::FreeJSON(root); }
    const Kestrune::json_value& operator*() const { return *root; }
};

// Parses text as the module does: the bytes in a buffer of length + 1 ending with zero.
inline void Parse(const std::string& text, Parsed& out) {
    std::string buffer = text; // std::string keeps a zero byte after its data
    char error[256] = "(untouched)";
    out.root = Kestrune::ParseJSON(buffer.data(), buffer.size(), error, sizeof error);
    out.error = out.root ? std::string() : std::string(error);
}

} // namespace JsonTest
