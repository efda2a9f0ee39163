// UTF-16 to UTF-8 for the simulated OS, the stand-in host, its tools and the test
// harnesses: written apart from the module's own conversion, so that what they show of the
// module's texts does not come from the code under test. Header-only, for the Wine
// harness, which links none of the simulation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace HostText {

inline void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// length units of text (NULs included); a surrogate without its partner becomes U+FFFD.
inline std::string Utf8(const char16_t* text, size_t length) {
    std::string out;
    for (size_t i = 0; i < length; ++i) {
        uint32_t code = text[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;
        }
        AppendUtf8(out, code);
    }
    return out;
}
inline std::string Utf8(const std::u16string& text) {
    return Utf8(text.data(), text.size());
}

} // namespace HostText
