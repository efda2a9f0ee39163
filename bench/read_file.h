// Reads a whole file for the benchmark programs.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

inline bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::stringstream bytes;
    bytes << file.rdbuf();
    out = bytes.str();
    return true;
}
