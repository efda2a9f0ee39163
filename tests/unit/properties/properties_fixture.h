// A bare framework object over a definition whose one language block holds the given
// "Properties" (with its property table and hashes built), the simulated OS reset, and
// the message boxes as "title | text" lines.
#pragma once

#include "framework/core/diagnostics.h"
#include "framework/core/module_state.h"
#include "framework/core/sdk.h"
#include "framework/json/json.h"
#include "framework/json/language.h"
#include "framework/properties/property_definitions.h"
#include "platform/sim/sim_control.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace PropertiesTest {

using Bytes = std::vector<uint8_t>;

inline std::string Hex(const uint8_t* p, size_t size) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        if (i) out += ' ';
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
    }
    return out;
}
inline std::string Hex(const Bytes& bytes) { return Hex(bytes.data(), bytes.size()); }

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

// The extension's own property list, as resources/Quillmoth.json writes it.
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

class DefinitionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Sim::Reset();
        Kestrune::ResetLanguageCache();
    }
    void TearDown() override {
        Tarn::SDKPointer = nullptr;
        sdk_.reset();
        Kestrune::ResetLanguageCache();
    }

    // properties: the JSON text after "Properties": , or empty for no such key.
    void Define(const std::string& properties, bool keepBoxes = false) {
        Tarn::SDKPointer = nullptr;
        sdk_.reset();
        std::string text = "{\"Identifier\": \"QMTH\", \"UK English\": {\"About\": {\"Name\": \"Q\"}";
        if (!properties.empty()) text += ", \"Properties\": " + properties;
        text += "}}";
        char error[256] = {};
        Kestrune::json_value* root =
            Kestrune::ParseJSON(text.c_str(), text.size(), error, sizeof error);
        ASSERT_NE(root, nullptr) << error << "\n" << text;
        sdk_.reset(new Tarn::SDK(root));
        Tarn::SDKPointer = sdk_.get();
        Kestrune::ResetLanguageCache();
        Kestrune::BuildPropertyDefinitions();
        if (!keepBoxes) Sim::ClearBoxes();
    }

    std::vector<std::string> Boxes() const {
        std::vector<std::string> out;
        const std::string suffix = " - Quillmoth";
        for (const Sim::BoxRecord& box : Sim::Boxes()) {
            std::string title = Kestrune::WideToUtf8(box.title);
            if (title.size() >= suffix.size() &&
                title.compare(title.size() - suffix.size(), suffix.size(), suffix) == 0)
                title.resize(title.size() - suffix.size());
            out.push_back(title + " | " + Kestrune::WideToUtf8(box.text));
        }
        return out;
    }

    const Kestrune::HostPropertyEntry* Table() const { return sdk_->EdittimeProperties; }
    // Rows before the terminator.
    size_t Rows() const {
        size_t n = 0;
        while (Table()[n].propId || Table()[n].hostType)
            ++n;
        return n;
    }

    std::unique_ptr<Tarn::SDK> sdk_;
};

inline std::string Narrow(const char16_t* text) {
    return text ? Kestrune::WideToUtf8(text, std::char_traits<char16_t>::length(text)) : "<null>";
}

} // namespace PropertiesTest
