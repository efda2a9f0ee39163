// Hand-built PNG files for the surface tests: signature, IHDR, one IDAT of stored
// (uncompressed) deflate blocks, IEND, each chunk with its CRC.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace PngFixture {

inline uint32_t Crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFF;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

inline std::string Be32(uint32_t value) {
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

inline std::string Chunk(const std::string& type, const std::string& data) {
    return Be32(uint32_t(data.size())) + type + data + Be32(Crc32(type + data));
}

// A zlib stream holding raw in stored blocks.
inline std::string Zlib(const std::string& raw) {
    std::string out = "\x78\x01";
    uint32_t a = 1, b = 0;
    for (unsigned char byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    size_t at = 0;
    do {
        const size_t length = std::min<size_t>(raw.size() - at, 65535);
        const bool last = at + length == raw.size();
        out += char(last ? 1 : 0);
        out += char(length & 0xFF);
        out += char(length >> 8);
        out += char(~length & 0xFF);
        out += char((~length >> 8) & 0xFF);
        out += raw.substr(at, length);
        at += length;
    } while (at < raw.size());
    return out + Be32((b << 16) | a);
}

// rows: the filtered scanlines without their filter byte (filter 0 is added).
inline std::string Png(uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType,
                       const std::vector<std::string>& rows, const std::string& palette = "") {
    std::string ihdr = Be32(width) + Be32(height);
    ihdr += char(depth);
    ihdr += char(colourType);
    ihdr += std::string(3, '\0'); // deflate, adaptive filtering, no interlace
    std::string raw;
    for (const std::string& row : rows)
        raw += '\0' + row;
    std::string png = "\x89PNG\r\n\x1a\n";
    png += Chunk("IHDR", ihdr);
    if (!palette.empty()) png += Chunk("PLTE", palette);
    png += Chunk("IDAT", Zlib(raw));
    png += Chunk("IEND", "");
    return png;
}

} // namespace PngFixture
