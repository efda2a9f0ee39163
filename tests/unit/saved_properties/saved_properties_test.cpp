// Typed reads of saved properties by title, on EDITDATA written by hand: values that are
// there, and each way of falling back to the definition's default (not saved, saved as
// another type, cut short by extSizeBytes, no block, no edPtr), with the log line that
// says why. The table both readers run is saved_property_cases_test.cpp.
#include "framework/base/diagnostics.h"
#include "framework/base/module_state.h"
#include "framework/properties/saved_properties.h"
#include "platform/sim/sim_control.h"
#include "tests/unit/properties/editdata_bytes.h"
#include "tests/unit/support/framework_definition.h"
#include "tests/unit/support/log_lines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using PropertiesTest::Append16;
using PropertiesTest::Append32;
using PropertiesTest::Bytes;
using TestSupport::TakeLogLines;

// The definition the reads go by. "Label" has a check box besides its text, and its
// default is stored upper-cased; "Limit" has no default.
const char kProperties[] = R"json([
    {"Type": "Editbox Number", "Title": "Start", "DefaultState": 5, "Minimum": 0, "Maximum": 100},
    {"Type": "Checkbox", "Title": "Wrap", "DefaultState": true},
    {"Type": "Editbox String", "Title": "Label", "DefaultState": "Count", "Case": "Upper",
     "CheckboxDefaultState": false},
    {"Type": "Edit spin float", "Title": "Step", "DefaultState": 0.5},
    {"Type": "Combo Box", "Title": "Mode", "Items": ["Up", "Down", "Both"], "DefaultState": "Down"},
    {"Type": "Group", "Title": "More"},
    {"Type": "Editbox Number", "Title": "Limit"}
])json";

Bytes Int(int32_t v) {
    Bytes b;
    Append32(b, static_cast<uint32_t>(v));
    return b;
}
Bytes Real(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return Int(static_cast<int32_t>(bits));
}
Bytes Utf8(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

struct Saved {
    uint16_t type;
    std::string title;
    Bytes value;
};

// An EDITDATA of the format: eHeader, the block head (hashes 0: nothing here checks
// them), one checkbox byte and the entries.
Bytes EditData(uint8_t checkboxBits, const std::vector<Saved>& entries) {
    Bytes body;
    for (const Saved& e : entries)
        PropertiesTest::AppendEntry(body, e.type, e.title, e.value);
    const uint32_t total = static_cast<uint32_t>(41 + body.size());
    Bytes b;
    Append32(b, total); // extSizeBytes
    Append32(b, total); // extCapacityBytes
    Append32(b, 1);     // extVersion
    Append32(b, 0);     // extObjectId
    Append32(b, 20);    // extPrivateOffset
    b.insert(b.end(), {'1', 'T', 'S', 'K'});
    Append32(b, 0);
    Append32(b, 0);
    Append16(b, static_cast<uint16_t>(entries.size()));
    Append16(b, 0);
    Append32(b, total);
    b.push_back(checkboxBits);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// Every property saved, none at its default: Wrap cleared, Label's check box set.
// Entries at 41 (Start), 57 (Wrap), 68 (Label), 85 (Step), 100 (Mode).
Bytes AllSaved() {
    return EditData(0x04, {{6, "Start", Int(42)},
                           {10, "Wrap", {}},
                           {5, "Label", Utf8("hello")},
                           {27, "Step", Real(2.25f)},
                           {7, "Mode", Utf8("Both")},
                           {14, "", {}},
                           {6, "Limit", Int(9)}});
}

// The first extSizeBytes bytes alone, so that a read past them is a read past the
// allocation (which the sanitizer build reports).
Bytes CutTo(Bytes b, uint32_t extSizeBytes) {
    b.resize(extSizeBytes);
    b[0] = uint8_t(extSizeBytes);
    b[1] = uint8_t(extSizeBytes >> 8);
    b[2] = uint8_t(extSizeBytes >> 16);
    b[3] = uint8_t(extSizeBytes >> 24);
    return b;
}

enum Object {
    kAllSaved,
    kOlder,     // two properties, in another order, Wrap's bit at its stored position
    kOtherType, // entries whose type or value the definition cannot take
    kCut,       // extSizeBytes ends inside Step's entry
    kHeadOnly,  // extSizeBytes 30: inside the block head
    kNoMagic,
    kNull,
};

Bytes Build(Object object) {
    switch (object) {
    case kAllSaved:
        return AllSaved();
    case kOlder:
        return EditData(0x02, {{7, "Mode", Utf8("Up")}, {10, "Wrap", {}}});
    case kOtherType:
        return EditData(0x00, {{12, "Start", Int(77)}, // Edit spin: an integer all the same
                               {6, "Step", Int(3)},
                               {7, "Mode", Utf8("Sideways")},
                               {6, "Label", Int(1)},
                               {6, "Limit", {0x01, 0x00}}});
    case kCut:
        return CutTo(AllSaved(), 90);
    case kHeadOnly:
        return CutTo(AllSaved(), 30);
    case kNoMagic: {
        Bytes b = AllSaved();
        b[20] = 'X';
        return b;
    }
    case kNull:
        break;
    }
    return {};
}

enum Read { kInteger, kFloat, kText, kChecked, kComboIndex };

std::string Shown(const Tarn::SavedProperties& saved, Read read, const char* title) {
    switch (read) {
    case kInteger:
        return std::to_string(saved.Integer(title));
    case kFloat: {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%g", saved.Float(title));
        return buffer;
    }
    case kText:
        return Kestrune::WideToUtf8(saved.Text(title));
    case kChecked:
        return saved.Checked(title) ? "true" : "false";
    case kComboIndex:
        return std::to_string(saved.ComboIndex(title));
    }
    return "";
}

class SavedPropertiesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Sim::Reset();
        ASSERT_TRUE(TestSupport::InstallDefinition(
            sdk_, TestSupport::DefinitionWithProperties(kProperties)));
        Sim::ClearDebugLines();
    }
    void TearDown() override {
        Tarn::SDKPointer = nullptr;
        sdk_.reset();
        Kestrune::ResetLanguageCache();
    }
    std::unique_ptr<Tarn::SDK> sdk_;
};

const char kDefault[] = "it answers its default";

struct Case {
    Object object;
    Read read;
    const char* title;
    std::string expected;
    std::string log; // "" when the read logs nothing
};

std::string Because(const std::string& reason, const std::string& answer = kDefault) {
    return "SavedProperties: " + reason + "; " + answer + ".\n";
}

TEST_F(SavedPropertiesTest, EachReadAnswersTheSavedValueOrTheDefaultAndSaysWhy) {
    const std::string notSaved = " is not saved in this object";
    const std::string cut = "the block's entries end (at byte 85 of 90) after 3 of its 7, so ";
    const Case cases[] = {
        // Present: every type, titles in any letter case.
        {kAllSaved, kInteger, "Start", "42", ""},
        {kAllSaved, kInteger, "START", "42", ""},
        {kAllSaved, kChecked, "Wrap", "false", ""},
        {kAllSaved, kText, "Label", "hello", ""},
        {kAllSaved, kChecked, "Label", "true", ""},
        {kAllSaved, kFloat, "Step", "2.25", ""},
        {kAllSaved, kComboIndex, "Mode", "2", ""},
        {kAllSaved, kText, "Mode", "Both", ""},
        {kAllSaved, kInteger, "Limit", "9", ""},
        // Found by title wherever it was stored; the check box by its stored position.
        {kOlder, kComboIndex, "Mode", "0", ""},
        {kOlder, kChecked, "Wrap", "true", ""},
        // Not saved: the definition's default, as a new object has it.
        {kOlder, kInteger, "Start", "5", Because("\"Start\"" + notSaved)},
        {kOlder, kText, "Label", "COUNT", Because("\"Label\"" + notSaved)},
        {kOlder, kChecked, "Label", "false", Because("\"Label\"" + notSaved)},
        {kOlder, kFloat, "Step", "0.5", Because("\"Step\"" + notSaved)},
        {kOlder, kInteger, "Limit", "0",
         Because("\"Limit\"" + notSaved, "it answers 0, the definition giving no usable default")},
        // Saved as another type, or as a value the definition cannot take.
        {kOtherType, kInteger, "Start", "77", ""},
        {kOtherType, kFloat, "Step", "0.5",
         Because("\"Step\" is saved as type 6, the definition's is 27")},
        {kOtherType, kText, "Label", "COUNT",
         Because("\"Label\" is saved as type 6, the definition's is 5")},
        {kOtherType, kComboIndex, "Mode", "1",
         Because("the saved item of \"Mode\" is not one of its Items")},
        {kOtherType, kInteger, "Limit", "0",
         Because("the saved value of \"Limit\" is shorter than its type",
                 "it answers 0, the definition giving no usable default")},
        // Bounded by extSizeBytes: entries cut short leave the whole chain in doubt, so even
        // what lies before the cut answers its default.
        {kCut, kInteger, "Start", "5", Because(cut + "\"Start\" is not read")},
        {kCut, kText, "Label", "COUNT", Because(cut + "\"Label\" is not read")},
        {kCut, kFloat, "Step", "0.5", Because(cut + "\"Step\" is not read")},
        {kCut, kComboIndex, "Mode", "1", Because(cut + "\"Mode\" is not read")},
        {kHeadOnly, kInteger, "Start", "5",
         Because("no property block within the saved 30 bytes to read \"Start\" from")},
        {kNoMagic, kChecked, "Wrap", "true",
         Because("no property block within the saved 138 bytes to read \"Wrap\" from")},
        {kNull, kText, "Mode", "Down",
         Because("no saved properties (edPtr is null) to read \"Mode\" from")},
        {kNull, kInteger, "Start", "5",
         Because("no saved properties (edPtr is null) to read \"Start\" from")},
        // Titles the definition lacks, and reads that do not fit the type: zero.
        {kAllSaved, kInteger, "Nope", "0",
         "SavedProperties: the definition has no property \"Nope\"; Integer() answers 0.\n"},
        {kAllSaved, kText, nullptr, "",
         "SavedProperties: the definition has no property \"\"; Text() answers an empty "
         "text.\n"},
        {kAllSaved, kInteger, "Label", "0",
         "SavedProperties: \"Label\" is of type \"Editbox String\", which Integer() does not "
         "read; it answers 0.\n"},
        {kAllSaved, kChecked, "Start", "false",
         "SavedProperties: \"Start\" is of type \"Editbox Number\", which Checked() does not "
         "read; it answers false.\n"},
        {kAllSaved, kComboIndex, "Label", "0",
         "SavedProperties: \"Label\" is of type \"Editbox String\", which ComboIndex() does not "
         "read; it answers item 0.\n"},
        {kAllSaved, kText, "More", "",
         "SavedProperties: \"More\" is of type \"Group\", which Text() does not read; it answers "
         "an empty text.\n"},
    };
    for (const Case& c : cases) {
        const Bytes bytes = Build(c.object);
        const Tarn::SavedProperties saved(c.object == kNull ? nullptr : bytes.data());
        const std::string where = std::string("object ") + std::to_string(c.object) + ", " +
                                  (c.title ? c.title : "<null>");
        EXPECT_EQ(Shown(saved, c.read, c.title), c.expected) << where;
        EXPECT_EQ(TakeLogLines(),
                  c.log.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.log})
            << where;
    }
    EXPECT_TRUE(Sim::Boxes().empty()) << "no read shows a box";
}

} // namespace
