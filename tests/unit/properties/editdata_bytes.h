// EDITDATA bytes written by hand from the format description, for the unit and the Wine
// layers alike (nothing here calls the module).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/editdata_builder.h"

namespace PropertiesTest {

using Bytes = std::vector<uint8_t>;

inline std::string Hex(const void* data, size_t size) {
    static const char digits[] = "0123456789ABCDEF";
    const uint8_t* p = static_cast<const uint8_t*>(data);
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        if (i) out += ' ';
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
    }
    return out;
}
inline std::string Hex(const Bytes& bytes) {
    return Hex(bytes.data(), bytes.size());
}

// FNV-1a written out again, so the hashes the tests expect do not come from the code
// under test.
inline uint32_t ExpectedFnv(const std::string& text) {
    return TestEditData::Fnv1a(text);
}

inline void Append32(Bytes& out, uint32_t v) {
    TestEditData::Put32(out, v);
}
inline void Append16(Bytes& out, uint16_t v) {
    TestEditData::Put16(out, v);
}
// One data entry as the format describes it.
inline void AppendEntry(Bytes& out, uint16_t typeId, const std::string& title, const Bytes& value) {
    const Bytes stored = TestEditData::Entry{typeId, title, value}.Stored();
    out.insert(out.end(), stored.begin(), stored.end());
}

// The 166 bytes of a new Quillmoth object, from the format description and the property
// list of extensions/quillmoth/Quillmoth.json.
inline TestEditData::Block OwnBlock() {
    TestEditData::Block b;
    b.titlesAndTypes = "require user gesture|10 | operation timeout (ms)|12 | debug mode|10 | "
                       "block when unfocused/hidden|10 | ";
    b.types = "10|12|10|10|";
    b.checked = {1, 5}; // Require User Gesture, Block When Unfocused/Hidden
    b.entries = {
        {14, "", {}},                                             // Group "General"
        {10, "Require User Gesture", {}},                         //
        {12, "Operation Timeout (MS)", {0x88, 0x13, 0x00, 0x00}}, // 5000
        {14, "", {}},                                             // Group "Advanced"
        {10, "Debug Mode", {}},                                   //
        {10, "Block When Unfocused/Hidden", {}},                  //
    };
    return b;
}
inline Bytes OwnEditData() {
    return OwnBlock().Build();
}

} // namespace PropertiesTest
