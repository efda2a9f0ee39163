// The EDITDATA size of a new object, from hand-written "Properties" lists.
#include "framework/base/module_state.h"
#include "framework/definition/language_testing.h"
#include "framework/properties/editdata_size.h"
#include "platform/sim/sim_control.h"
#include "tests/unit/support/box_texts.h"
#include "tests/unit/support/framework_definition.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A bare framework object over a definition whose one language block holds properties
// (the text after "Properties": , or nothing for none).
class EditDataSize : public TestSupport::FrameworkTest {
  protected:
    // The text goes into the definition as it stands, so a test can also pass something that is
    // not an array. A definition that fails to install gives 0, which is below the 40 bytes of an
    // object without properties and so cannot pass for that size.
    uint16_t SizeOf(const std::string& properties) {
        if (!TestSupport::InstallDefinition(sdk_,
                                            TestSupport::DefinitionWithProperties(properties)))
            return 0;
        return Kestrune::GetEDITDATASizeFromJSON();
    }

    // Boxes gather over a test's calls to SizeOf; a test that checks them case by case clears them
    // in between.
    std::vector<std::string> Boxes() const { return TestSupport::BoxTexts(); }
};

// Builds one entry of the list. Nothing is escaped, so callers pass text that is already valid
// inside a JSON string, and extra holds further members without a leading comma.
std::string Property(const std::string& type, const std::string& title,
                     const std::string& extra = "") {
    return "{\"Type\": \"" + type + "\", \"Title\": \"" + title + "\"" +
           (extra.empty() ? "" : ", " + extra) + "}";
}

// Joins the entries with commas; an empty vector gives "[]".
std::string List(const std::vector<std::string>& items) {
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i)
        out += (i ? ", " : "") + items[i];
    return out + "]";
}

} // namespace

// A list with mixed types, added up by hand. Both groups take only the 7 byte head. The first
// checkbox is 7 + 20 title bytes, and the edit spin is 7 + 22 + 4 for its number. Minimum and
// Maximum add nothing.
TEST_F(EditDataSize, TheExtensionsOwnPropertiesNeed166Bytes) {
    const std::string properties = List({
        Property("Group", "General"),
        Property("Checkbox", "Require User Gesture", "\"DefaultState\": true"),
        Property("Edit spin", "Operation Timeout (MS)",
                 "\"DefaultState\": 5000, \"Minimum\": 1, \"Maximum\": 2147483647"),
        Property("Group", "Advanced"),
        Property("Checkbox", "Debug Mode", "\"DefaultState\": false"),
        Property("Checkbox", "Block When Unfocused/Hidden", "\"DefaultState\": true"),
    });
    // 40 + 1 checkbox byte + entries of 7, 27, 33, 7, 17 and 34 bytes.
    EXPECT_EQ(SizeOf(properties), 166);
    EXPECT_TRUE(Boxes().empty());
}

// With no entries there is no checkbox byte either, so the size stays at 40.
TEST_F(EditDataSize, NoPropertiesNeedOnlyTheHeads) {
    EXPECT_EQ(SizeOf(""), 40);
    EXPECT_EQ(SizeOf("[]"), 40);
    // Anything but an array counts as no properties.
    EXPECT_EQ(SizeOf("{\"Type\": \"Checkbox\"}"), 40);
    EXPECT_EQ(SizeOf("null"), 40);
    EXPECT_TRUE(Boxes().empty());
}

// There is one bit per entry, rounded up to whole bytes: 8 entries need 1 byte and 9 need 2, so
// nine untitled checkboxes take 40 + 2 + 63 = 105. The other tests show that entries of other
// types count towards these bits too.
TEST_F(EditDataSize, CheckboxBytesRoundUp) {
    const struct {
        size_t count;
        uint16_t size;
    } cases[] = {{1, 40 + 1 + 7},
                 {8, 40 + 1 + 8 * 7},
                 {9, 40 + 2 + 9 * 7},
                 {16, 40 + 2 + 16 * 7},
                 {17, 40 + 3 + 17 * 7}};
    for (const auto& c : cases) {
        std::vector<std::string> items(c.count, Property("Checkbox", ""));
        EXPECT_EQ(SizeOf(List(items)), c.size) << c.count << " checkboxes";
    }
}

TEST_F(EditDataSize, EachTypeAddsItsValue) {
    // Entry head 7 + title "ab" 2 + the value.
    const struct {
        const char* type;
        const char* extra;
        // Bytes added after the head and title. A checkbox adds none here, since its state is in
        // the checkbox bytes. Text counts without a terminating zero, so "hello" is 5.
        uint16_t value;
    } cases[] = {
        {"Checkbox", "\"DefaultState\": true", 0},
        {"Editbox Number", "", 4},
        {"Edit spin", "", 4},
        {"Edit slider", "", 4},
        {"Color", "", 4},
        {"Edit direction", "", 4},
        {"Editbox Float", "", 4},
        {"Edit spin float", "", 4},
        {"Size", "", 8},
        {"Image List", "", 2},
        {"EDIT SPIN", "", 4}, // names ignore case
        {"image list", "", 2},
        {"Editbox String", "\"DefaultState\": \"hello\"", 5},
        {"Editbox String Multiline", "\"DefaultState\": \"hello\"", 5},
        {"Editbox File", "\"DefaultState\": \"a.txt\"", 5},
        {"Editbox Image File", "\"DefaultState\": \"a.png\"", 5},
        {"Editbox Folder", "\"DefaultState\": \"C:\\\\x\"", 4},
        {"URL button", "\"DefaultState\": \"http://q\"", 8},
        {"Combo Box", "\"DefaultState\": \"two\", \"Items\": [\"one\", \"two\"]", 3},
        {"Combo Box Button", "\"DefaultState\": \"two\"", 3},
        {"Combo Box Icons", "\"DefaultState\": \"two\"", 3},
        {"Editbox String", "\"DefaultState\": 12", 0}, // not a text: nothing
        {"Editbox String", "", 0},
        {"Editbox String", "\"DefaultState\": \"\\u00e9\"", 2}, // bytes, not characters
    };
    // A Size entry gives 40 + 1 + 7 + 2 + 8 = 58. The first combo box gives 53: only the default
    // text "two" counts, not the Items.
    for (const auto& c : cases)
        EXPECT_EQ(SizeOf(List({Property(c.type, "ab", c.extra)})), 40 + 1 + 7 + 2 + c.value)
            << c.type << " " << c.extra;
    EXPECT_TRUE(Boxes().empty());
}

// The title and the default are given on purpose, to show that neither is counted. The last two
// names also show that case is ignored and that a name beginning with Folder follows the folder's
// rule.
TEST_F(EditDataSize, TypesWithoutAStoredTitleAddOnlyTheEntryHead) {
    for (const char* type :
         {"Text", "Folder", "FolderEnd", "Edit button", "Group", "group", "FOLDER whatever"})
        EXPECT_EQ(SizeOf(List({Property(type, "A long title", "\"DefaultState\": \"abc\"")})),
                  40 + 1 + 7)
            << type;
}

// The limit cuts the count and does not refuse the entry: titles of 255 and 300 bytes both give 40
// + 1 + 7 + 254 + 4 = 306, and no larger size.
TEST_F(EditDataSize, TitlesCountAtMost254Bytes) {
    const struct {
        size_t title;
        size_t counted;
    } cases[] = {{0, 0}, {253, 253}, {254, 254}, {255, 254}, {300, 254}};
    for (const auto& c : cases)
        EXPECT_EQ(SizeOf(List({Property("Editbox Number", std::string(c.title, 't'))})),
                  40 + 1 + 7 + c.counted + 4)
            << c.title;
    // A title that is not a text counts 0.
    EXPECT_EQ(SizeOf("[{\"Type\": \"Editbox Number\", \"Title\": 5}]"), 40 + 1 + 7 + 4);
}

TEST_F(EditDataSize, UnknownTypesAreReportedEachAndAddNothing) {
    // The last two entries are an object without a type and a bare number. Both are reported with
    // an empty type name, and the number has no title to count. The total is 40 + 1 + 28 + 10 =
    // 79.
    const uint16_t size = SizeOf(List(
        {Property("Font", "ab"), Property("Custom thing", "c"), "{\"Title\": \"no type\"}", "7"}));
    // Each entry still has its head and (for the three objects' titles) its title bytes.
    EXPECT_EQ(size, 40 + 1 + 4 * 7 + 2 + 1 + 7);
    // One box per entry, in list order; an unknown type does not stop the calculation, so the
    // entries after it are still counted.
    EXPECT_EQ(Boxes(),
              (std::vector<std::string>{
                  "GetEDITDATASizeFromJSON failed - Quillmoth | Calculation of edittime "
                  "property size can't understand property type \"Font\". (UK English)",
                  "GetEDITDATASizeFromJSON failed - Quillmoth | Calculation of edittime "
                  "property size can't understand property type \"Custom thing\". (UK English)",
                  "GetEDITDATASizeFromJSON failed - Quillmoth | Calculation of edittime "
                  "property size can't understand property type \"\". (UK English)",
                  "GetEDITDATASizeFromJSON failed - Quillmoth | Calculation of edittime "
                  "property size can't understand property type \"\". (UK English)",
              }));
}

TEST_F(EditDataSize, TooLargeIsReportedAndWrapsTo16Bits) {
    const struct {
        // Length of the default text. The title is empty, so the total is this plus 40 + 1 + 7.
        size_t text;
        uint32_t total;
        // The report starts at 65535 itself, although that total still fits in 16 bits; 65534 is
        // the largest size that passes in silence.
        bool reported;
    } cases[] = {
        {65535 - 40 - 1 - 7 - 1, 65534, false},
        {65535 - 40 - 1 - 7, 65535, true},
        {70000, 40 + 1 + 7 + 70000, true},
    };
    for (const auto& c : cases) {
        // Without this, the box from one case would still be there when the next one is checked.
        Sim::ClearBoxes();
        const std::string big = "\"DefaultState\": \"" + std::string(c.text, 'x') + "\"";
        // The result is 16 bits wide, so a size that was reported also comes back wrapped: 70048
        // returns as 4512. A caller cannot tell from the number alone that the properties were too
        // large.
        EXPECT_EQ(SizeOf(List({Property("Editbox String", "", big)})), c.total % 65536) << c.text;
        if (c.reported)
            EXPECT_EQ(Boxes(), std::vector<std::string>{
                                   "EDITDATA too large! - Quillmoth | The JSON extension "
                                   "properties use more than 65535 bytes to store, and are too "
                                   "large for Fusion. (UK English)"});
        else
            EXPECT_TRUE(Boxes().empty());
    }
}
