// EDITDATA built by hand from its format, for comparing the module's bytes with: the
// host's 20-byte header, the "1TSK" block head with the complemented layout hashes, the
// checkbox bits, then one entry per property (size, type code, title, value).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Session {

struct FixtureEntry {
    uint16_t type;     // 14 Group, 10 Checkbox, 12 Edit spin, 5 Editbox String
    std::string title; // empty for a Group
    std::string value; // the stored bytes
};

inline std::string Le32(uint32_t value) {
    std::string out;
    for (int i = 0; i < 4; ++i)
        out += char((value >> (8 * i)) & 0xFF);
    return out;
}
inline std::string Le16(uint16_t value) {
    return std::string{char(value & 0xFF), char(value >> 8)};
}

// The little-endian 32-bit number at bytes[at] (the caller checks the bounds).
inline uint32_t ReadLe32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// FNV-1a, offset basis 0x811C9DC5, prime 0x01000193.
inline uint32_t Fnv1a(const std::string& text) {
    uint32_t hash = 0x811C9DC5u;
    for (unsigned char c : text)
        hash = (hash ^ c) * 0x01000193u;
    return hash;
}

struct FixtureBlock {
    uint32_t capacity = 0; // 0: the block's own size
    uint32_t version = 2;
    uint32_t objectId = 0;
    std::string titlesAndTypes; // the hash texts the definition gives
    std::string types;
    std::vector<uint8_t> checkboxBits;
    std::vector<FixtureEntry> entries;
};

inline std::string Bytes(const FixtureBlock& block) {
    std::string entries;
    for (const FixtureEntry& e : block.entries)
        entries += Le32(uint32_t(7 + e.title.size() + e.value.size())) + Le16(e.type) +
                   char(e.title.size()) + e.title + e.value;
    const uint32_t size = uint32_t(40 + block.checkboxBits.size() + entries.size());
    std::string out = Le32(size) + Le32(block.capacity ? block.capacity : size) +
                      Le32(block.version) + Le32(block.objectId) + Le32(20);
    out += "1TSK" + Le32(~Fnv1a(block.titlesAndTypes)) + Le32(~Fnv1a(block.types)) +
           Le16(uint16_t(block.entries.size())) + Le16(0) + Le32(size);
    for (uint8_t bits : block.checkboxBits)
        out += char(bits);
    return out + entries;
}

// The bytes as a hex dump, 16 a line, for failure messages.
inline std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        out += digits[c >> 4];
        out += digits[c & 15];
        out += (i % 16 == 15) ? '\n' : ' ';
    }
    return out;
}

} // namespace Session
