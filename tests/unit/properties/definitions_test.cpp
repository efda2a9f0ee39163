// BuildPropertyDefinitions on hand-made lists: the host table, its options and creation
// parameters, the messages, and the two layout hashes.
#include "properties_fixture.h"

#include "framework/properties/property_types.h"

namespace {

using namespace PropertiesTest;
using Kestrune::HostPropertyEntry;

// With nothing to add, the host table consists of its terminator row alone, which Rows() does not
// count. Both hashes keep the FNV offset basis they start from, since no text is fed into them.
TEST_F(DefinitionTest, NoPropertiesGiveOnlyTheTerminatorAndTheOffsetBasis) {
    for (const char* properties : {"", "[]"}) {
        Define(properties);
        EXPECT_EQ(Rows(), 0u) << properties;
        const HostPropertyEntry& end = Table()[0];
        // Joining the three fields with OR checks in one comparison that all of them are zero.
        EXPECT_EQ(end.propId | end.hostType | end.options, 0u);
        EXPECT_EQ(end.nameText, nullptr);
        EXPECT_EQ(end.createParam, nullptr);
        EXPECT_EQ(sdk_->hashTitlesAndTypes, 0x811C9DC5u);
        EXPECT_EQ(sdk_->hashTypes, 0x811C9DC5u);
    }
}

TEST_F(DefinitionTest, FolderEndKeepsItsIndexUnderItsOwnIdentifier) {
    Define(R"([{"Type": "Folder", "Title": "F"}, {"Type": "Checkbox", "Title": "C"},
               {"Type": "FolderEnd"}, {"Type": "Text", "Title": "T", "DefaultState": "x"}])");
    ASSERT_EQ(Rows(), 4u);
    // A row's identifier is 0x80000 plus its position. FolderEnd has the fixed 0x7FFFF instead but
    // still uses up its position, so the Text after it gets 0x80003 and not 0x80002.
    EXPECT_EQ(Table()[0].propId, 0x80000u);
    EXPECT_EQ(Table()[1].propId, 0x80001u);
    EXPECT_EQ(Table()[2].propId, 0x7FFFFu);
    EXPECT_EQ(Table()[3].propId, 0x80003u);
    EXPECT_EQ(Table()[2].hostType, 3u);
    EXPECT_EQ(Table()[2].nameText, nullptr);
    EXPECT_EQ(Table()[2].options, 0u);
    // 1000 plus the type code 10. The hashes use only the part below 1000.
    EXPECT_EQ(Table()[1].hostType, 1010u);
    EXPECT_EQ(Table()[1].options, 0x1u) << "a Checkbox always has its checkbox bit";
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(DefinitionTest, FolderErrors) {
    // The first and third lists have one FolderEnd too many, the third also spelled in small
    // letters. In the second the only FolderEnd closes Inner, so Outer is the one reported as
    // open.
    struct Case {
        const char* properties;
        std::vector<std::string> boxes;
    } cases[] = {
        {R"([{"Type": "Checkbox", "Title": "C"}, {"Type": "FolderEnd"}])",
         {"Kestrune JSON property parser | Too many FolderEnd properties! Extra one found at "
          "index 1."}},
        {R"([{"Type": "Folder", "Title": "Outer"}, {"Type": "Folder", "Title": "Inner"},
             {"Type": "FolderEnd"}])",
         {"JSON verification error | There was a Folder [Outer] that does not have a FolderEnd "
          "property."}},
        {R"([{"Type": "Folder", "Title": "A"}, {"Type": "FolderEnd"}, {"Type": "folderend"}])",
         {"Kestrune JSON property parser | Too many FolderEnd properties! Extra one found at "
          "index 2."}},
    };
    for (const Case& c : cases) {
        // Messages pile up across cases, so the earlier ones are cleared before each definition.
        Sim::ClearBoxes();
        Define(c.properties, true);
        EXPECT_EQ(Boxes(), c.boxes) << c.properties;
        // Rows() leaves out the terminator, so this is the last real row.
        EXPECT_EQ(Table()[Rows() - 1].propId, 0x7FFFFu) << "a FolderEnd is added in any case";
    }
}

TEST_F(DefinitionTest, TypeNamesAreMatchedWithoutCase) {
    Define(R"([{"Type": "Edit spin float", "Title": "A"}, {"Type": "EDIT SPIN", "Title": "B"},
               {"Type": "editbox string", "Title": "C"}])");
    // Mixed, capital and small spellings all find their table entry, with host types 1027, 1012
    // and 1005.
    ASSERT_EQ(Rows(), 3u);
    EXPECT_EQ(Table()[0].hostType, 1027u);
    EXPECT_EQ(Table()[1].hostType, 1012u);
    EXPECT_EQ(Table()[2].hostType, 1005u);
    EXPECT_EQ(Narrow(Table()[0].nameText), "A");
    EXPECT_EQ(Narrow(Table()[0].infoText), "") << "an absent Info is an empty text";
}

TEST_F(DefinitionTest, CustomTypesTakeTheirJsonIndexAndReadAsCustom) {
    Define(R"([{"Type": "Checkbox", "Title": "C"}, {"Type": "customWidget", "Title": "X",
               "Bold": true, "CheckboxDefaultState": true}])",
           true);
    EXPECT_EQ(Boxes(), std::vector<std::string>{
                           "Kestrune JSON property parser | Detected a custom property."});
    ASSERT_EQ(Rows(), 2u);
    const HostPropertyEntry& custom = Table()[1];
    EXPECT_EQ(custom.propId, 0x80001u);
    EXPECT_EQ(custom.hostType, 28u) << "27 + its JSON index";
    // The entry asks for Bold and a checkbox, yet neither bit is set.
    EXPECT_EQ(custom.options, 0u) << "no keys are read";
    EXPECT_EQ(custom.nameText, nullptr);
    EXPECT_EQ(custom.infoText, nullptr);
    // Readers and the writer see custom as Custom, whatever its hostType says.
    EXPECT_EQ(Kestrune::PropertyTypeCode(1), Kestrune::kPropCustom);
    // The hash keeps hostType modulo 1000.
    EXPECT_EQ(sdk_->hashTypes, ExpectedFnv("10|28|"));
    // The hashed text is, for each property, the title in lower case, a bar, the code and " | ".
    // The title counts here even though the row itself has no name text.
    EXPECT_EQ(sdk_->hashTitlesAndTypes, ExpectedFnv("c|10 | x|28 | "));
}

TEST_F(DefinitionTest, LeftOutElementsNeverShiftTheHashCodes) {
    // A string, a reserved type and an unknown type take no table row; each one counts as
    // code 0 in the hashes, and the entries after them keep their own codes.
    Define(R"(["loose", {"Type": "!List button", "Title": "R"}, {"Type": "Bogus", "Title": "B"},
               {"Type": "Edit spin", "Title": "S"}, {"Type": "Checkbox", "Title": "C"}])",
           true);
    // Each left-out element gets a message of its own, in the order of the list.
    EXPECT_EQ(Boxes(),
              (std::vector<std::string>{
                  "Kestrune JSON property parser | Properties contains a string "
                  "\"loose\" instead of an object. Multiple categories of properties not "
                  "currently implemented. (UK English)",
                  "Kestrune JSON property parser | You have specified an invalid "
                  "Parameter type \"!List button\". These types are reserved. (UK English)",
                  "Kestrune JSON property parser | Property index 2 \"B\" has an "
                  "unrecognised property type \"Bogus\" in the JSON (under UK English "
                  "language).\nCheck your spelling of the \"Type\" Parameter."}));
    ASSERT_EQ(Rows(), 2u);
    // The identifier follows the table row: Edit spin is at JSON index 3 but takes the first row
    // and so gets 0x80000.
    EXPECT_EQ(Table()[0].propId, 0x80000u);
    EXPECT_EQ(Table()[0].hostType, 1012u);
    EXPECT_EQ(sdk_->hashTypes, ExpectedFnv("0|0|0|12|10|"));
    // The string has no title and gives "|0 | ", while the two objects still contribute theirs, as
    // in "r|0 | ".
    EXPECT_EQ(sdk_->hashTitlesAndTypes, ExpectedFnv("|0 | r|0 | b|0 | s|12 | c|10 | "));
    EXPECT_EQ(Kestrune::PropertyTypeCode(0), 0);
    // Type codes are looked up by JSON index, so 3 finds Edit spin although it stands in row 0.
    EXPECT_EQ(Kestrune::PropertyTypeCode(3), Kestrune::kPropEditSpin);
}

TEST_F(DefinitionTest, OptionBitsAndTextOptions) {
    // A flag has to be the JSON value true: "Bold": 1 sets nothing. CheckboxDefaultState counts by
    // being there, so even null sets bit 0x1.
    struct Case {
        const char* entry;
        // The six flags of the first case make 0xFA. The two low bits left out are 0x1 for a
        // checkbox and 0x4 for a creation parameter.
        uint32_t options;
    } cases[] = {
        {R"({"Type": "Editbox Number", "Title": "t", "Bold": true, "Removable": true,
             "Renameable": true, "Moveable": true, "List": true, "SingleSelect": true})",
         0xFA},
        {R"({"Type": "Editbox Number", "Title": "t", "Bold": 1, "CheckboxDefaultState": null})",
         0x1},
        {R"({"Type": "Editbox String", "Title": "t", "Case": "LOWER", "Password": true})", 0x30000},
        {R"({"Type": "Editbox String", "Title": "t", "Case": "upper"})", 0x40000},
        {R"({"Type": "Editbox Number", "Title": "t", "Case": "Upper", "Password": true})", 0},
    };
    for (const Case& c : cases) {
        Define(std::string("[") + c.entry + "]");
        ASSERT_EQ(Rows(), 1u);
        // The last case gives 0 because a number box ignores Case and Password, without a message.
        EXPECT_EQ(Table()[0].options, c.options) << c.entry;
        EXPECT_TRUE(Boxes().empty()) << c.entry;
    }
}

TEST_F(DefinitionTest, TextOptionsOnMultilineAndFolderEditsAreWarnedAbout) {
    Define(R"([{"Type": "Editbox String Multiline", "Title": "M", "Password": false},
               {"Type": "Editbox Folder", "Title": "F", "Case": 3}])",
           true);
    // The keys' presence is enough for the warning: Password is false here, and Case is a number,
    // which is why the message shows it as an empty text.
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           "Kestrune JSON property | Property \"M\" is set to password mask, but "
                           "that won't work with property type Editbox String Multiline.",
                           "Kestrune JSON property | Property \"F\" is set to \"Case\"=\"\", but "
                           "that won't work with property type Editbox Folder."}));
    EXPECT_EQ(Table()[0].options, 0u);
}

TEST_F(DefinitionTest, CreationParameters) {
    // One entry for each kind of creation parameter, together with values of the wrong JSON type
    // that must be ignored or converted.
    Define(R"([{"Type": "Editbox String", "Title": "a", "MaxLength": 25},
               {"Type": "Editbox String", "Title": "b", "MaxLength": 25.0},
               {"Type": "Edit button", "Title": "c", "DefaultState": "Press"},
               {"Type": "Edit button", "Title": "d", "DefaultState": 4},
               {"Type": "Edit spin", "Title": "e", "Minimum": -5.9, "Maximum": 4294967297},
               {"Type": "Edit slider", "Title": "f"},
               {"Type": "Combo Box", "Title": "g", "Items": ["One", 2, "Three"]},
               {"Type": "Editbox Number", "Title": "h", "Minimum": 1, "Maximum": 2}])");
    ASSERT_EQ(Rows(), 8u);
    ASSERT_NE(Table()[0].createParam, nullptr);
    EXPECT_EQ(*static_cast<const int32_t*>(Table()[0].createParam), 25);
    // Bit 0x4 tells that the row has a creation parameter. It is set together with the pointer and
    // missing when the pointer is null, as in the next row.
    EXPECT_EQ(Table()[0].options, 0x4u);
    EXPECT_EQ(Table()[1].createParam, nullptr) << "25.0 is not an integer";
    EXPECT_EQ(Table()[1].options, 0u);
    EXPECT_EQ(Narrow(static_cast<const char16_t*>(Table()[2].createParam)), "Press");
    // The default is a number and not a text, so the button gets no caption.
    EXPECT_EQ(Table()[3].createParam, nullptr);
    const int32_t* range = static_cast<const int32_t*>(Table()[4].createParam);
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range[0], -5) << "a number is truncated toward zero";
    // 4294967297 is 2 to the power of 32 plus 1, which leaves 1.
    EXPECT_EQ(range[1], 1) << "an integer gives its low 32 bits";
    range = static_cast<const int32_t*>(Table()[5].createParam);
    ASSERT_NE(range, nullptr) << "a range is always given";
    // Without Minimum and Maximum both ends are 0.
    EXPECT_EQ(range[0], 0);
    EXPECT_EQ(range[1], 0);
    const char16_t* const* items = static_cast<const char16_t* const*>(Table()[6].createParam);
    ASSERT_NE(items, nullptr);
    // The list begins with a null pointer and ends with another, so the items start at index 1.
    EXPECT_EQ(items[0], nullptr);
    EXPECT_EQ(Narrow(items[1]), "One");
    // The unusable item keeps its place. Dropping it would move "Three" to index 2 and shift the
    // indexes of all later items.
    EXPECT_EQ(Narrow(items[2]), "") << "a non-string item is an empty text";
    EXPECT_EQ(Narrow(items[3]), "Three");
    EXPECT_EQ(items[4], nullptr);
    EXPECT_EQ(Table()[7].createParam, nullptr) << "Editbox Number has no range";
}

TEST_F(DefinitionTest, ComboWithoutItemsIsReportedAndStillGetsItsList) {
    Define(R"([{"Type": "Combo Box Button", "Title": "g"}])", true);
    EXPECT_EQ(Boxes(), std::vector<std::string>{
                           "Kestrune JSON property | No Items detected in combobox property g."});
    const char16_t* const* items = static_cast<const char16_t* const*>(Table()[0].createParam);
    ASSERT_NE(items, nullptr);
    // Just the leading and the closing null, the same layout as a filled list, and with bit 0x4
    // set as for one.
    EXPECT_EQ(items[0], nullptr);
    EXPECT_EQ(items[1], nullptr);
    EXPECT_EQ(Table()[0].options, 0x4u);
}

TEST_F(DefinitionTest, PresetSizes) {
    Define(R"([{"Type": "Size", "Title": "S", "PresetSizes": [[640, 480], [-1, 2]]},
               {"Type": "Size", "Title": "T", "PresetSizes": []},
               {"Type": "Size", "Title": "U", "PresetSizes": [[1.5, 2], 7]}])",
           true);
    // An invalid pair is reported by its index in the array, while an empty array is reported as a
    // whole.
    EXPECT_EQ(Boxes(),
              (std::vector<std::string>{
                  "Kestrune JSON property | Invalid preset size index 1 in size property S.",
                  "Kestrune JSON property | Invalid PresetSizes array in size property T.",
                  "Kestrune JSON property | Invalid preset size index 0 in size property U.",
                  "Kestrune JSON property | Invalid preset size index 1 in size property U."}));
    const int32_t* pairs = static_cast<const int32_t*>(Table()[0].createParam);
    ASSERT_NE(pairs, nullptr);
    // The pairs lie flat one after another and a 0, 0 pair ends them. The pair with -1 is reported
    // but still stored as written.
    EXPECT_EQ(std::vector<int32_t>(pairs, pairs + 6),
              (std::vector<int32_t>{640, 480, -1, 2, 0, 0}));
    EXPECT_EQ(Table()[1].createParam, nullptr);
    pairs = static_cast<const int32_t*>(Table()[2].createParam);
    ASSERT_NE(pairs, nullptr);
    // 1.5 is no integer and becomes 0 while its partner 2 is kept. The 7 is no pair at all and
    // becomes 0, 0, and the last two zeros are the end.
    EXPECT_EQ(std::vector<int32_t>(pairs, pairs + 6), (std::vector<int32_t>{0, 2, 0, 0, 0, 0}));
}

TEST_F(DefinitionTest, ASmallListHashesItsFourValueEntries) {
    Define(TestEditData::kSampleProperties);
    // Three checkboxes (10) and one Edit spin (12). Only the part below 1000 of each host type
    // goes in, with a bar after each.
    EXPECT_EQ(sdk_->hashTypes, ExpectedFnv("10|12|10|10|"));
    EXPECT_EQ(sdk_->hashTitlesAndTypes,
              ExpectedFnv("require user gesture|10 | operation timeout (ms)|12 | debug mode|10 | "
                          "block when unfocused/hidden|10 | "));
}

TEST_F(DefinitionTest, TitleCaseDoesNotChangeTheHashButTitlesAndOrderDo) {
    Define(
        R"([{"Type": "Checkbox", "Title": "Debug Mode"}, {"Type": "Edit spin", "Title": "Té"}])");
    // Copied now, because each later Define replaces the hashes in the same structure.
    const uint32_t first = sdk_->hashTitlesAndTypes;
    Define(
        R"([{"Type": "CHECKBOX", "Title": "DEBUG mode"}, {"Type": "Edit spin", "Title": "tÉ"}])");
    // Only ASCII letters are lowered: "É" differs from "é".
    EXPECT_NE(sdk_->hashTitlesAndTypes, first);
    Define(
        R"([{"Type": "CHECKBOX", "Title": "DEBUG mode"}, {"Type": "Edit spin", "Title": "té"}])");
    // Only ASCII letters and the type name's spelling differ from the first list, so the hash is
    // the same.
    EXPECT_EQ(sdk_->hashTitlesAndTypes, first);
    Define(
        R"([{"Type": "Edit spin", "Title": "Té"}, {"Type": "Checkbox", "Title": "Debug Mode"}])");
    // The same two properties in the other order. Stored entries go by position, so a new order
    // has to count as a new layout.
    EXPECT_NE(sdk_->hashTitlesAndTypes, first);
}

TEST_F(DefinitionTest, StaticRowsAreLeftOutOfTheHashes) {
    // None of these types holds a value, so the hashes are those of an empty list. Adding, moving
    // or retitling such rows therefore does not change either hash.
    Define(R"([{"Type": "Text", "Title": "x"}, {"Type": "Folder", "Title": "y"},
               {"Type": "FolderEnd"}, {"Type": "Edit button", "Title": "z"},
               {"Type": "Group", "Title": "w"}])");
    EXPECT_EQ(sdk_->hashTypes, 0x811C9DC5u);
    EXPECT_EQ(sdk_->hashTitlesAndTypes, 0x811C9DC5u);
}

} // namespace
