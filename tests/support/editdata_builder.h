// EDITDATA written by hand for tests: a block described by its header fields and its
// entries (title, type, value), laid out as the stored format has it, so that a test reads
// as old bytes, definition, new bytes. Nothing here calls the module: the layout and the
// hashes are written out again, so a fault in the framework's writer cannot hide in both.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace TestEditData {

using Bytes = std::vector<uint8_t>;

inline void Put32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}
inline void Put16(Bytes& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

// Values in their stored form.
inline Bytes I32(int32_t v) {
    Bytes out;
    Put32(out, uint32_t(v));
    return out;
}
inline Bytes U16(uint16_t v) {
    Bytes out;
    Put16(out, v);
    return out;
}
inline Bytes F32(float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, 4);
    Bytes out;
    Put32(out, bits);
    return out;
}
inline Bytes Size(int32_t width, int32_t height) {
    Bytes out = I32(width);
    Put32(out, uint32_t(height));
    return out;
}
inline Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// FNV-1a as the block's hash fields use it.
inline uint32_t Fnv1a(const std::string& text) {
    uint32_t hash = 2166136261u;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

// One data entry: the title as stored (empty for the title-less types).
struct Entry {
    uint16_t type;
    std::string title;
    Bytes value;

    Bytes Stored() const {
        Bytes out;
        Put32(out, uint32_t(7 + title.size() + value.size()));
        Put16(out, type);
        out.push_back(uint8_t(title.size()));
        out.insert(out.end(), title.begin(), title.end());
        out.insert(out.end(), value.begin(), value.end());
        return out;
    }
};

// A smart-property EDITDATA. Sizes are computed unless given.
struct Block {
    uint32_t version = 2;
    uint32_t objectId = 0;
    uint32_t capacity = 0; // 0: the block's size
    // Bytes the writing extension kept between eHeader and the properties block; they move
    // extPrivateOffset on.
    Bytes ownBytes;
    // The texts the definition's two hashes are taken of (stored complemented).
    std::string titlesAndTypes;
    std::string types;
    int32_t privateOffset = -1; // -1: right after eHeader and ownBytes
    int32_t propCount = -1;     // -1: one per entry
    // Indexes whose checkbox bit is set.
    std::vector<uint32_t> checked;
    std::vector<Entry> entries;

    Bytes Build() const {
        const uint32_t count = propCount < 0 ? uint32_t(entries.size()) : uint32_t(propCount);
        Bytes bits((count + 7) / 8, 0);
        for (uint32_t i : checked)
            bits[i / 8] = uint8_t(bits[i / 8] | (1u << (i % 8)));
        Bytes body;
        for (const Entry& e : entries) {
            const Bytes stored = e.Stored();
            body.insert(body.end(), stored.begin(), stored.end());
        }
        const uint32_t size = uint32_t(20 + ownBytes.size() + 20 + bits.size() + body.size());
        Bytes out;
        Put32(out, size);
        Put32(out, capacity ? capacity : size);
        Put32(out, version);
        Put32(out, objectId);
        Put32(out, privateOffset < 0 ? uint32_t(20 + ownBytes.size()) : uint32_t(privateOffset));
        out.insert(out.end(), ownBytes.begin(), ownBytes.end());
        out.insert(out.end(), {'1', 'T', 'S', 'K'});
        Put32(out, ~Fnv1a(titlesAndTypes));
        Put32(out, ~Fnv1a(types));
        Put16(out, uint16_t(count));
        Put16(out, 0);
        Put32(out, size);
        out.insert(out.end(), bits.begin(), bits.end());
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }
};

// EDITDATA of the layout before smart properties: eHeader with extPrivateOffset 0,
// preSmartSize at 20, the checkbox bytes from 24, then the bare values.
struct PreSmartBlock {
    uint32_t version = 1;
    uint32_t objectId = 0;
    uint32_t privateOffset = 0;
    Bytes checkboxBytes;
    Bytes values;
    int64_t preSmartSize = -1; // -1: the block's size; stored as its low 32 bits
    uint32_t cutTo = 0;        // non-zero: only this many bytes, and extSizeBytes saying so

    Bytes Build() const {
        const uint32_t whole = uint32_t(24 + checkboxBytes.size() + values.size());
        const uint32_t size = cutTo ? cutTo : whole;
        Bytes out;
        Put32(out, size);
        Put32(out, whole);
        Put32(out, version);
        Put32(out, objectId);
        Put32(out, privateOffset);
        Put32(out, preSmartSize < 0 ? size : uint32_t(preSmartSize));
        out.insert(out.end(), checkboxBytes.begin(), checkboxBytes.end());
        out.insert(out.end(), values.begin(), values.end());
        out.resize(size);
        return out;
    }
};

} // namespace TestEditData
