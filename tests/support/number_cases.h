// The table of numbers both definition readers must read alike, bit for bit
// (tests/fixtures/json/numbers.txt): a literal, its kind and the 64 bits it reads as.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace NumberCases {

struct Case {
    int line = 0;
    std::string literal;
    std::string kind; // integer, nearest or steps
    uint64_t bits = 0;
};

// Every case of the table at path, with the line it stands on; a line that is not a case
// comes back with no kind, for the test to fail on.
inline std::vector<Case> Load(const std::string& path) {
    std::ifstream file(path);
    std::vector<Case> cases;
    std::string text;
    for (int line = 1; std::getline(file, text); ++line) {
        std::istringstream fields(text.substr(0, text.find('#')));
        Case c;
        c.line = line;
        if (!(fields >> c.literal)) continue;
        std::string hex;
        fields >> c.kind >> hex;
        char* end = nullptr;
        c.bits = std::strtoull(hex.c_str(), &end, 16);
        if (hex.size() != 16 || *end != '\0') c.kind.clear();
        cases.push_back(c);
    }
    return cases;
}

} // namespace NumberCases
