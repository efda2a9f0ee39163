// A bare framework object over a definition whose one language block holds the given
// "Properties", the simulated OS reset, and the message boxes as "title | text" lines.
#pragma once

#include "framework/base/paths.h"
#include "framework/base/environment_testing.h"
#include "framework/base/module_state.h"
#include "framework/definition/language_testing.h"
#include "framework/properties/property_definitions.h"
#include "framework/properties/property_reader.h"
#include "framework/base/settings.h"
#include "framework/base/settings_testing.h"
#include "platform/sim/sim_control.h"
#include "tests/support/editdata_builder.h"
#include "tests/unit/properties/editdata_bytes.h"
#include "tests/unit/support/framework_definition.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace UpgradeTest {

inline std::string Narrow(const std::u16string& text) {
    return Kestrune::WideToUtf8(text);
}

using PropertiesTest::Bytes;
using PropertiesTest::Hex;

// Seven properties: a text, a number, two combos, a Size, an Edit spin and a Checkbox
// after the last value.
const char kPreSmartDefinition[] = R"json([
  {"Type": "Editbox String", "Title": "Name", "DefaultState": "x", "CheckboxDefaultState": false},
  {"Type": "Editbox Number", "Title": "Count", "DefaultState": 1},
  {"Type": "Combo Box", "Title": "Mode", "Items": ["a", "b", "cee", "d", "e"], "DefaultState": "a"},
  {"Type": "Combo Box", "Title": "Kind", "Items": ["p", "q"], "DefaultState": "p"},
  {"Type": "Size", "Title": "Area", "DefaultState": [1, 2]},
  {"Type": "Edit spin", "Title": "Speed", "DefaultState": 3},
  {"Type": "Checkbox", "Title": "Flag", "DefaultState": false}
])json";

// An old object of that list, 53 bytes, as the extension stored it before smart
// properties.
inline TestEditData::PreSmartBlock PreSmartSample() {
    TestEditData::PreSmartBlock b;
    b.objectId = 7;
    b.checkboxBytes = {0x41}; // Name (0) and Flag (6)
    b.values = {
        'B',  'o',  'b',  0x00,                         // Name "Bob"
        0x2A, 0x00, 0x00, 0x00,                         // Count 42
        0x02, 0x00, 0x00, 0x00,                         // Mode: item 2 of 5
        0x07, 0x00, 0x00, 0x00,                         // Kind: item 7 of 2, not there
        0x80, 0x02, 0x00, 0x00, 0xE0, 0x01, 0x00, 0x00, // Area 640 x 480
        0x63, 0x00, 0x00, 0x00,                         // Speed 99
    };
    return b;
}

// The same object cut short: preSmartSize and extSizeBytes both say where it ends.
inline Bytes PreSmartCutTo(uint32_t size) {
    TestEditData::PreSmartBlock b = PreSmartSample();
    b.cutTo = size;
    return b.Build();
}

class DefinitionFixture : public TestSupport::FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        // Kestrune.ini is looked for beside the module.
        Kestrune::ModuleHandle = Sim::kModule;
        Kestrune::ResetEnvironmentCaches();
        Kestrune::ResetSettingsCache();
    }

    // properties: the JSON text of the "Properties" array. Builds the property table and
    // hashes too, as the module's initialisation does.
    void Define(const std::string& properties) {
        ASSERT_TRUE(TestSupport::InstallDefinition(
            sdk_, TestSupport::DefinitionWithProperties(properties)));
        Kestrune::BuildPropertyDefinitions();
        Sim::ClearBoxes();
    }

    std::vector<std::string> Boxes() const {
        std::vector<std::string> out;
        for (const Sim::BoxRecord& box : Sim::Boxes())
            out.push_back(Narrow(box.title) + " | " + Narrow(box.text));
        return out;
    }

    // A context over old bytes (the view is the bytes' length, as a host block's
    // extSizeBytes would give it when the two agree).
    Kestrune::Properties::UpgradeContext ContextFor(const Bytes& old, uint32_t blockOffset = 0) {
        Kestrune::Properties::UpgradeContext context;
        context.oldEditData = old.empty() ? nullptr : old.data();
        context.oldEditDataSize = uint32_t(old.size());
        if (blockOffset) {
            context.oldBlock = old.data() + blockOffset;
            context.oldBlockOffset = blockOffset;
        }
        context.jsonProperties = &Kestrune::CurrentProperties();
        return context;
    }

};

// One reader answer, flattened for comparison: kind, value bytes in hex, checkbox.
struct Answer {
    int32_t kind;
    std::string value;
    int32_t checkbox;
    bool operator==(const Answer& o) const {
        return kind == o.kind && value == o.value && checkbox == o.checkbox;
    }
};
inline std::ostream& operator<<(std::ostream& out, const Answer& a) {
    static const char* kinds[] = {"NotSet", "Found", "PassOn", "Error", "Excluded"};
    return out << "{" << (a.kind >= 0 && a.kind <= 4 ? kinds[a.kind] : "?") << ", \"" << a.value
               << "\", " << a.checkbox << "}";
}
inline Answer Flatten(Kestrune::Properties::ReaderResult& result) {
    Answer a{result.kind, "", result.checkbox};
    if (result.kind == Kestrune::Properties::Found && result.data)
        a.value = Hex(result.data, result.size);
    if (result.kind == Kestrune::Properties::Error && result.data)
        a.value = Narrow(static_cast<const char16_t*>(result.data));
    result.ReleaseData();
    return a;
}

constexpr int32_t kFound = Kestrune::Properties::Found;
constexpr int32_t kPassOn = Kestrune::Properties::PassOn;
constexpr int32_t kError = Kestrune::Properties::Error;
constexpr int32_t kExcluded = Kestrune::Properties::Excluded;

} // namespace UpgradeTest
