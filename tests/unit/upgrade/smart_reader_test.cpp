// The smart reader on an old Kestrune::Properties block written by hand: matching by
// "OldTitle" and "Title" (case ignored) in any language block, type conversion rules,
// duplicates, checkbox bits by stored position, and blocks whose sizes lie.
#include "framework/properties/smart_reader.h"
#include "tests/unit/upgrade/upgrade_fixture.h"

namespace {

using namespace UpgradeTest;
using Kestrune::Properties::ReaderResult;
using Kestrune::Properties::TheSmartPropertyReader;

// 152 bytes written by an older definition of seven properties.
const Bytes kOld = {
    0x98, 0x00, 0x00, 0x00, // extSizeBytes 152
    0x98, 0x00, 0x00, 0x00, // extCapacityBytes
    0x01, 0x00, 0x00, 0x00, // extVersion 1
    0x00, 0x00, 0x00, 0x00, // extObjectId
    0x14, 0x00, 0x00, 0x00, // extPrivateOffset 20
    '1',  'T',  'S',  'K',  // magic
    0x00, 0x00, 0x00, 0x00, // hashTitlesAndTypes (another definition's)
    0x00, 0x00, 0x00, 0x00, // hashTypes
    0x07, 0x00,             // propCount 7
    0x00, 0x00,             // reserved
    0x98, 0x00, 0x00, 0x00, // totalSizeBytes 152
    0x41,                   // checkbox bits: Count (0), Enabled (6)
    // 0: Editbox Number "Count" 5
    0x10, 0x00, 0x00, 0x00, 0x06, 0x00, 0x05, 'C', 'o', 'u', 'n', 't', 0x05, 0x00, 0x00, 0x00,
    // 1: Editbox String "Label" "hi"
    0x0E, 0x00, 0x00, 0x00, 0x05, 0x00, 0x05, 'L', 'a', 'b', 'e', 'l', 'h', 'i',
    // 2: Editbox Number "Old Speed" 9
    0x14, 0x00, 0x00, 0x00, 0x06, 0x00, 0x09, 'O', 'l', 'd', ' ', 'S', 'p', 'e', 'e', 'd', 0x09,
    0x00, 0x00, 0x00,
    // 3: Editbox Number "Width" 300
    0x10, 0x00, 0x00, 0x00, 0x06, 0x00, 0x05, 'W', 'i', 'd', 't', 'h', 0x2C, 0x01, 0x00, 0x00,
    // 4: Editbox String "Dup" "first"
    0x0F, 0x00, 0x00, 0x00, 0x05, 0x00, 0x03, 'D', 'u', 'p', 'f', 'i', 'r', 's', 't',
    // 5: Editbox String "dup" "second"
    0x10, 0x00, 0x00, 0x00, 0x05, 0x00, 0x03, 'd', 'u', 'p', 's', 'e', 'c', 'o', 'n', 'd',
    // 6: Checkbox "Enabled"
    0x0E, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x07, 'E', 'n', 'a', 'b', 'l', 'e', 'd',
};

// The new definition: reordered, one renamed with "OldTitle", one retyped from Editbox
// Number to Editbox String, a title in other letter case, a duplicated title, an integer
// become a float, and a new property.
const char kDefinition[] = R"json([
  {"Type": "Checkbox", "Title": "Enabled", "DefaultState": false},
  {"Type": "Editbox String", "Title": "label", "DefaultState": ""},
  {"Type": "Edit spin", "Title": "Speed", "OldTitle": "Old Speed", "DefaultState": 1},
  {"Type": "Editbox String", "Title": "Width", "DefaultState": "w"},
  {"Type": "Editbox String", "Title": "DUP", "DefaultState": ""},
  {"Type": "Editbox Float", "Title": "Count", "DefaultState": 1.0, "CheckboxDefaultState": false},
  {"Type": "Editbox Number", "Title": "New", "DefaultState": 7}
])json";

class SmartReader : public DefinitionFixture {
  protected:
    Answer Init(const Bytes& old) {
        old_ = old;
        context_ = ContextFor(old_, 20);
        ReaderResult result;
        TheSmartPropertyReader().Initialise(context_, result);
        return Flatten(result);
    }
    Answer Read(uint32_t index) {
        ReaderResult result;
        TheSmartPropertyReader().ReadProperty(index, result);
        return Flatten(result);
    }
    Answer Checkbox(uint32_t index) {
        ReaderResult result;
        TheSmartPropertyReader().ReadPropertyCheckbox(index, result);
        return Flatten(result);
    }
    Bytes old_;
    Kestrune::Properties::UpgradeContext context_;
};

TEST_F(SmartReader, FindsEachPropertyByOldTitleOrTitleWhereverItWasStored) {
    Define(kDefinition);
    ASSERT_EQ(Init(kOld).kind, kFound);
    EXPECT_EQ(Read(0), (Answer{kFound, "", 1}));            // Enabled: stored 6th, bit 6
    EXPECT_EQ(Read(1), (Answer{kFound, "68 69", 0}));       // "label" finds "Label"
    EXPECT_EQ(Read(2), (Answer{kFound, "09 00 00 00", 0})); // by "Old Speed"
    EXPECT_EQ(Read(3).kind, kPassOn);                       // Number -> String: reset
    EXPECT_EQ(Read(4), (Answer{kFound, "66 69 72 73 74", 0})); // the first "dup"
    EXPECT_EQ(Read(5), (Answer{kFound, "00 00 A0 40", 1}));    // 5 as the float 5.0
    EXPECT_EQ(Read(6).kind, kPassOn);                          // new: reset
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(SmartReader, CheckboxStatesAreReadByStoredPosition) {
    Define(kDefinition);
    ASSERT_EQ(Init(kOld).kind, kFound);
    EXPECT_EQ(Checkbox(0), (Answer{kFound, "", 1}));
    EXPECT_EQ(Checkbox(3), (Answer{kFound, "", 0}));
    EXPECT_EQ(Checkbox(6), (Answer{kFound, "", 1}));
    EXPECT_EQ(Checkbox(7).kind, kPassOn); // beyond the old propCount
}

TEST_F(SmartReader, ATitleFoundUnderAnotherTypeIsSkippedForALaterConvertibleOne) {
    Define(R"json([{"Type": "Editbox String", "Title": "Dup", "OldTitle": "Width"}])json");
    ASSERT_EQ(Init(kOld).kind, kFound);
    // "Width" is stored as a number: not convertible; the title then finds "Dup".
    EXPECT_EQ(Read(0), (Answer{kFound, "66 69 72 73 74", 0}));
}

TEST_F(SmartReader, AnEmptyOldBlockPassesEveryPropertyOn) {
    Define(kDefinition);
    const Bytes old = {40, 0, 0, 0, 40, 0, 0, 0, 1,  0, 0, 0, 0, 0, 0, 0, 20, 0, 0, 0,
                       '1', 'T', 'S', 'K', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0, 0, 0};
    ASSERT_EQ(Init(old).kind, kFound);
    for (uint32_t i = 0; i < 7; ++i)
        EXPECT_EQ(Read(i).kind, kPassOn) << i;
    EXPECT_EQ(Checkbox(0).kind, kPassOn);
}

TEST_F(SmartReader, AStoredValueOfTheWrongWidthIsNotTakenOver) {
    Define(R"json([{"Type": "Editbox Number", "Title": "Count"}])json");
    const Bytes old = {
        55, 0, 0, 0, 55, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 20, 0, 0, 0, // eHeader
        '1', 'T', 'S', 'K', 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 55, 0, 0, 0, // head
        0x01,                                                              // bits
        14, 0, 0, 0, 6, 0, 5, 'C', 'o', 'u', 'n', 't', 0x05, 0x00, // a 2-byte number
    };
    ASSERT_EQ(Init(old).kind, kFound);
    EXPECT_EQ(Read(0).kind, kPassOn) << "a 2-byte value where 4 are read";
    EXPECT_EQ(Checkbox(0), (Answer{kFound, "", 1}));
}

TEST_F(SmartReader, AnIntegerTakenOverByAFloatBecomesTheSameValue) {
    Define(R"json([{"Type": "Edit spin float", "Title": "Width"}])json");
    ASSERT_EQ(Init(kOld).kind, kFound);
    EXPECT_EQ(Read(0), (Answer{kFound, "00 00 96 43", 0})) << "300 as 300.0f";
}

struct BadBlock {
    const char* name;
    size_t at;     // byte to change
    uint8_t value; // its new value
    int32_t init;  // Initialise's kind
};

TEST_F(SmartReader, ABlockWhoseSizesLieIsRefusedWithoutReadingOutsideIt) {
    Define(kDefinition);
    const size_t lastEntry = kOld.size() - 14;
    const BadBlock cases[] = {
        {"propCount 8: the eighth entry starts exactly at the block's end", 32, 8, kError},
        {"an entrySize reaching one byte past the end", lastEntry, 15, kError},
        {"an entrySize that wraps 32-bit arithmetic", lastEntry + 3, 0xFF, kError},
        {"an entrySize below its head and title", lastEntry, 6, kError},
        {"another magic", 23, 'X', kExcluded},
        {"extPrivateOffset beyond extSizeBytes", 17, 0x01, kExcluded},
        {"extPrivateOffset 0", 16, 0, kExcluded},
    };
    for (const BadBlock& c : cases) {
        Bytes old = kOld;
        old[c.at] = c.value;
        Sim::ClearBoxes();
        EXPECT_EQ(Init(old).kind, c.init) << c.name;
        EXPECT_EQ(Read(0).kind, kPassOn) << c.name << ": no entries kept";
    }
}

TEST_F(SmartReader, AHugePropCountCannotReadCheckboxBitsBeyondTheBlock) {
    Define(kDefinition);
    Bytes old(kOld.begin(), kOld.begin() + 40); // head only, no bits
    old[0] = 40;
    old[32] = 0xFF; // propCount 255 claims 32 checkbox bytes
    old[33] = 0x00;
    EXPECT_EQ(Init(old).kind, kError);
    EXPECT_EQ(Checkbox(0).kind, kPassOn);
}

// An object saved in an editor that used the definition's other block keeps that block's
// titles; a build whose editor uses the default block finds them at the same index there.
TEST_F(SmartReader, FindsATitleOfAnotherLanguageBlockAtTheSameIndex) {
    ASSERT_TRUE(TestSupport::InstallDefinition(sdk_, R"json({
      "Identifier": "QMTH",
      "UK English": {"About": {"Name": "Q"}, "Properties": [
        {"Type": "Editbox Number", "Title": "Amount", "OldTitle": "Total", "DefaultState": 1},
        {"Type": "Editbox String", "Title": "Caption", "DefaultState": ""},
        {"Type": "Edit spin", "Title": "Speed", "DefaultState": 3},
        {"Type": "Checkbox", "Title": "On", "DefaultState": false}]},
      "Deutsch": {"About": {"Name": "Q"}, "Properties": [
        {"Type": "Editbox Number", "Title": "Zahl", "OldTitle": "Count", "DefaultState": 1},
        {"Type": "Editbox String", "Title": "Label", "DefaultState": ""},
        {"Type": "Edit spin", "Title": "Tempo", "OldTitle": "Old Speed", "DefaultState": 3},
        {"Type": "Checkbox", "Title": "", "DefaultState": false}]}
    })json"));
    Kestrune::BuildPropertyDefinitions();
    ASSERT_EQ(Init(kOld).kind, kFound);
    EXPECT_EQ(Read(0), (Answer{kFound, "05 00 00 00", 1})); // the other block's "OldTitle"
    EXPECT_EQ(Read(1), (Answer{kFound, "68 69", 0}));       // its "Title"
    EXPECT_EQ(Read(2), (Answer{kFound, "09 00 00 00", 0}));
    EXPECT_EQ(Read(3).kind, kPassOn); // an empty title elsewhere matches nothing
    EXPECT_TRUE(Boxes().empty());
}

// Combo items are texts of their block too: one saved under another block becomes the item
// at the same position in the language in use; one no block lists stays as it was.
TEST_F(SmartReader, TakesAComboItemOfAnotherLanguageBlockAtItsPosition) {
    ASSERT_TRUE(TestSupport::InstallDefinition(sdk_, R"json({
      "UK English": {"About": {"Name": "Q"}, "Properties": [
        {"Type": "Combo Box", "Title": "Mode", "Items": ["Up", "Down", "Both"]},
        {"Type": "Combo Box", "Title": "Kind", "Items": ["Round", "Square"]}]},
      "Deutsch": {"About": {"Name": "Q"}, "Properties": [
        {"Type": "Combo Box", "Title": "Modus", "Items": ["Hoch", "Runter", "Beide"]},
        {"Type": "Combo Box", "Title": "Art", "Items": ["Rund", "Eckig"]}]}
    })json"));
    Kestrune::BuildPropertyDefinitions();
    TestEditData::Block old;
    old.version = 1;
    old.entries = {{7, "Modus", TestEditData::Text("Beide")},
                   {7, "Art", TestEditData::Text("Oval")}};
    ASSERT_EQ(Init(old.Build()).kind, kFound);
    EXPECT_EQ(Read(0), (Answer{kFound, Hex(std::string("Both").data(), 4), 0}));
    EXPECT_EQ(Read(1), (Answer{kFound, Hex(std::string("Oval").data(), 4), 0}));
}

} // namespace
