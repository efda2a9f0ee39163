// EDITDATA bytes written by hand from the format description, for the unit and the Wine
// layers alike (nothing here calls the module).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
    uint32_t hash = 2166136261u;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

inline void Append32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}
inline void Append16(Bytes& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
// One data entry as the format describes it.
inline void AppendEntry(Bytes& out, uint16_t typeId, const std::string& title, const Bytes& value) {
    Append32(out, uint32_t(7 + title.size() + value.size()));
    Append16(out, typeId);
    out.push_back(uint8_t(title.size()));
    out.insert(out.end(), title.begin(), title.end());
    out.insert(out.end(), value.begin(), value.end());
}

// The extension's own property list, as extensions/quillmoth/Quillmoth.json writes it.
const char kOwnProperties[] = R"json([
    {"Type": "Group", "Title": "General", "Info": "g"},
    {"Type": "Checkbox", "Title": "Require User Gesture", "DefaultState": true},
    {"Type": "Edit spin", "Title": "Operation Timeout (MS)", "DefaultState": 5000,
     "Minimum": 1, "Maximum": 2147483647},
    {"Type": "Group", "Title": "Advanced"},
    {"Type": "Checkbox", "Title": "Debug Mode", "DefaultState": false},
    {"Type": "Checkbox", "Title": "Block When Unfocused/Hidden", "DefaultState": true}
])json";

// The 166 bytes of a new object of that list, from the format description.
inline Bytes OwnEditData() {
    Bytes b;
    Append32(b, 166); // extSizeBytes
    Append32(b, 166); // extCapacityBytes
    Append32(b, 2);   // extVersion
    Append32(b, 0);   // extObjectId
    Append32(b, 20);  // extPrivateOffset
    b.insert(b.end(), {'1', 'T', 'S', 'K'});
    Append32(b, ~ExpectedFnv("require user gesture|10 | operation timeout (ms)|12 | debug mode|10 "
                             "| block when unfocused/hidden|10 | "));
    Append32(b, ~ExpectedFnv("10|12|10|10|"));
    Append16(b, 6);
    Append16(b, 0);
    Append32(b, 166);
    b.push_back(0x22); // bits 1 and 5
    AppendEntry(b, 14, "", {});
    AppendEntry(b, 10, "Require User Gesture", {});
    AppendEntry(b, 12, "Operation Timeout (MS)", {0x88, 0x13, 0x00, 0x00});
    AppendEntry(b, 14, "", {});
    AppendEntry(b, 10, "Debug Mode", {});
    AppendEntry(b, 10, "Block When Unfocused/Hidden", {});
    return b;
}

} // namespace PropertiesTest
