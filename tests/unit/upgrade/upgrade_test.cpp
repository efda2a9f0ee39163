// UpdateEditStructure on hand-written old EDITDATA: the version decisions, the hash
// shortcuts, the conversion of pre-smart and smart data byte for byte, and the boxes.
#include "framework/base/module_state.h"
#include "framework/properties/build_editdata.h"
#include "framework/properties/upgrade.h"
#include "framework/properties/upgrade_testing.h"
#include "host/exports.h"
#include "platform/os.h"
#include "simhost/sim_editor_services.h"
#include "tests/unit/upgrade/upgrade_fixture.h"

namespace {

using namespace UpgradeTest;

// The hash fields as the block stores them: complements of the FNV-1a hashes of texts
// written here by hand from the definition.
Bytes HashField(const std::string& text) {
    // The caller writes out the exact text the hash is taken over, with lower-case titles and
    // numeric types as in "a|6 | ", so a change to that text format in the framework fails the
    // byte comparisons.
    const uint32_t h = ~Kestrune::Fnv1a(text.data(), text.size());
    return {uint8_t(h), uint8_t(h >> 8), uint8_t(h >> 16), uint8_t(h >> 24)};
}

// Lets an expected block be written as one piece per field group or entry, so that a mismatch can
// be traced to a field by adding up the piece lengths.
Bytes Concat(std::initializer_list<Bytes> pieces) {
    Bytes out;
    for (const Bytes& p : pieces)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

using TestEditData::Block;
using TestEditData::I32;

// Old data of the one-number definition {"Editbox Number" "A"}, as its writer stored it.
Block NumberA(int32_t value) {
    // Fields not set here keep the defaults of Block, which must describe the current version at
    // offset 20: several tests assert that NumberA(1).Build() equals what Create() returns. Tests
    // for old data then change only the fields they are about.
    Block b;
    // Both hashed texts must fit the entry below by hand: the first pairs the lower-cased title
    // with its type, the second holds the types alone.
    b.titlesAndTypes = "a|6 | ";
    b.types = "6|";
    // One entry takes 12 bytes: 4 for its size, 2 for the type, 1 for the title length, 1 for "A"
    // and 4 for the value. With 40 bytes of headers and 1 checkbox byte the block comes to 53.
    b.entries = {{6, "A", I32(value)}};
    return b;
}

// A test sets the definition with Define, passes an old block to Run, and compares the returned
// bytes and the recorded boxes. A null result means that the caller goes on using the old block,
// so such tests look at the old bytes as well.
class Upgrade : public DefinitionFixture {
  protected:
    void SetUp() override {
        DefinitionFixture::SetUp();
        // Run mode and upgrade marker are state of the module, not of the fixture. Some tests
        // switch to Quiet and do not switch back, so both are set again before each test.
        Kestrune::RunMode = Kestrune::RunModes::Editor;
        Kestrune::SetLastUpgradeMarkerForTests(0);
    }

    // Runs the export on a heap copy of old (exactly its size, so that AddressSanitizer
    // sees any read past it) and answers the new EDITDATA's bytes; *isNull when null.
    Bytes Run(Bytes& old, bool* isNull = nullptr) {
        // The vector's own buffer goes to the export, so a change made in place is visible in old
        // afterwards. Tests that expect no change therefore take a copy first.
        void* handle = UpdateEditStructure(host_.Record(), old.data());
        // An empty result alone would not tell the caller why it is empty, so tests about the null
        // answer ask for it here.
        if (isNull) *isNull = handle == nullptr;
        if (!handle) return {};
        const uint8_t* p = static_cast<const uint8_t*>(Os::GlobalLockBlock(handle));
        // The length comes from the block's first field, extSizeBytes, and not from the size of
        // the allocation. A wrong size field thus shows up as a wrong length in the comparison.
        Bytes out(p, p + Kestrune::LoadU32(p));
        Os::GlobalUnlockBlock(handle);
        // The bytes are copied out before this, because the pointer is no longer valid once the
        // block is unlocked and freed. The test owns the returned handle.
        Os::GlobalFreeBlock(handle);
        return out;
    }

    // Answers the block that a newly made object gets under the present definition, with defaults
    // throughout. Tests use it to prove that their hand-written blocks have the current layout.
    Bytes Create() {
        void* handle = Kestrune::Properties::BuildEditData(host_.Record());
        // An ASSERT macro returns without a value and so cannot be used in a function that answers
        // Bytes; the check on the next line does the leaving.
        EXPECT_NE(handle, nullptr);
        if (!handle) return {};
        const uint8_t* p = static_cast<const uint8_t*>(Os::GlobalLockBlock(handle));
        Bytes out(p, p + Kestrune::LoadU32(p));
        Os::GlobalUnlockBlock(handle);
        Os::GlobalFreeBlock(handle);
        return out;
    }

    // Must stay declared before services_, which is constructed from it: members are initialised
    // in the order of their declaration.
    SimHost host_;
    SimEditorServices services_{host_};
};

// ---------------------------------------------------------------------------------
// Versions
// ---------------------------------------------------------------------------------

TEST_F(Upgrade, Version2IsKeptSilently) {
    Define(R"json([{"Type": "Editbox Number", "Title": "A", "DefaultState": 1}])json");
    Bytes old = Create();
    const Bytes before = old;
    bool isNull = false;
    // The returned bytes are ignored, since a kept block gives null.
    Run(old, &isNull);
    EXPECT_TRUE(isNull);
    EXPECT_EQ(old, before);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(Upgrade, ANewerVersionWarnsAndKeepsTheOldData) {
    Define(R"json([{"Type": "Editbox Number", "Title": "A", "DefaultState": 1}])json");
    Block stored = NumberA(1);
    // Only the version differs from a current block. The assertion below proves this, so the
    // warning can have no other cause.
    stored.version = 5;
    Bytes old = stored.Build();
    ASSERT_EQ(Hex(Create()), Hex(NumberA(1).Build())) << "the old data has the current layout";
    const Bytes before = old;
    bool isNull = false;
    Run(old, &isNull);
    EXPECT_TRUE(isNull);
    EXPECT_EQ(old, before);
    EXPECT_EQ(Boxes(),
              (std::vector<std::string>{
                  "Property update warning - Quillmoth | Quillmoth MFA extension version 5 "
                  "is greater than current Quillmoth ext version 2. Is the installed "
                  "extension out of date?"}));
}

TEST_F(Upgrade, Version1WithTheSameLayoutAtOffset20IsMarkedCurrentInPlace) {
    Define(R"json([{"Type": "Editbox Number", "Title": "A", "DefaultState": 1}])json");
    Block stored = NumberA(1);
    stored.version = 1;
    Bytes old = stored.Build();
    // Without this check a slip in the hand-written hashes would send the block down the
    // conversion path, and the test would no longer cover the shortcut.
    ASSERT_EQ(Hex(Create()), Hex(NumberA(1).Build())) << "the old data has the current layout";
    const Bytes expected = NumberA(1).Build();
    bool isNull = false;
    Run(old, &isNull);
    EXPECT_TRUE(isNull);
    // Null is returned although the block did change: the version at byte 8 goes from 1 to 2 in
    // the caller's own buffer, and the other 52 bytes stay as they were.
    EXPECT_EQ(Hex(old), Hex(expected));
    EXPECT_TRUE(Boxes().empty()) << "no report";
}

TEST_F(Upgrade, SameHashesAtAnotherOffsetTakeTheDataAreaOver) {
    Define(R"json([{"Type": "Editbox Number", "Title": "A", "DefaultState": 1,
                    "CheckboxDefaultState": true}])json");
    Block fresh = NumberA(1);
    // Property 0 is checked by default. The stored block below leaves its bit clear, so a result
    // with the bit set would reveal that the default was used.
    fresh.checked = {0};
    ASSERT_EQ(Hex(Create()), Hex(fresh.Build()));
    // The same block 4 bytes further on, after bytes the old extension kept for itself,
    // with a value and a checkbox the defaults would not give.
    Block stored = NumberA(42);
    stored.version = 1;
    stored.capacity = 200; // a larger capacity survives
    stored.objectId = 0x33;
    // These bytes follow the 20-byte header and push the property block to offset 24, which makes
    // the old data 57 bytes long. It cannot be marked current in place and has to be moved.
    stored.ownBytes = {0xAA, 0xBB, 0xCC, 0xDD};
    Bytes old = stored.Build();

    // The four own bytes are not carried along, so the size is 53 again and the offset 20.
    // Capacity, object id, value and the clear checkbox bit come from the old block.
    Block expected = NumberA(42);
    expected.capacity = 200;
    expected.objectId = 0x33;
    EXPECT_EQ(Hex(Run(old)), Hex(expected.Build()));
    EXPECT_TRUE(Boxes().empty()) << "no reading, no report";
}

TEST_F(Upgrade, SameHashesAtAnotherOffsetWithADamagedEntryTypeAreConverted) {
    Define(R"json([{"Type": "Editbox Number", "Title": "A", "DefaultState": 1,
                    "CheckboxDefaultState": true}])json");
    Block fresh = NumberA(1);
    fresh.checked = {0};
    ASSERT_EQ(Hex(Create()), Hex(fresh.Build()));
    Block stored = fresh;
    stored.version = 1;
    stored.ownBytes = {0xAA, 0xBB, 0xCC, 0xDD};
    // The hashes are taken over the definition's texts and not over the entries, so they still
    // match. The entry types have to be compared separately before the data area may be taken
    // over.
    stored.entries[0].type = 5; // damaged: Editbox String, which the hashes cannot see
    Bytes old = stored.Build();

    const Bytes converted = Run(old);
    ASSERT_EQ(converted.size(), fresh.Build().size());
    // Byte 45 is the low byte of the first entry's type: 40 bytes of headers, 1 checkbox byte and
    // the 4-byte entry size come before it.
    EXPECT_EQ(converted[45], 6) << "written with the definition's type, not taken over";
}

TEST_F(Upgrade, SameHashesWithAnotherPropertyCountAreConverted) {
    Define(R"json([{"Type": "Editbox Number", "Title": "A", "DefaultState": 1}])json");
    ASSERT_EQ(Hex(Create()), Hex(NumberA(1).Build()));
    // Written for the one-property definition above. After the second Define the stored count is 1
    // against 2 in the definition, and that difference alone must rule out the shortcut.
    Block stored = NumberA(42);
    stored.version = 1;
    Bytes old = stored.Build();
    // A Text added in front: the hashes skip Text, so they still match.
    Define(R"json([{"Type": "Text", "Title": "T", "DefaultState": "t"},
                   {"Type": "Editbox Number", "Title": "A", "DefaultState": 1}])json");
    // The size is 0x3C, or 60: 40 bytes of headers, 1 checkbox byte, 7 for the Text and 12 for A.
    // Had the old area been taken over, A's entry would sit at index 0, where the Text belongs.
    const Bytes expected = Concat({
        {0x3C, 0, 0, 0, 0x3C, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 20, 0, 0, 0},
        {'1', 'T', 'S', 'K'},
        HashField("a|6 | "),
        HashField("6|"),
        {2, 0, 0, 0, 0x3C, 0, 0, 0},
        {0x00},                                   // no checkboxes
        {7, 0, 0, 0, 1, 0, 0},                    // Text: no title, no value
        {12, 0, 0, 0, 6, 0, 1, 'A', 42, 0, 0, 0}, // A kept
    });
    ASSERT_EQ(old.size(), 53u);
    EXPECT_EQ(Hex(Run(old)), Hex(expected));
    EXPECT_TRUE(Boxes().empty()) << "nothing reset";
}

// ---------------------------------------------------------------------------------
// Conversions
// ---------------------------------------------------------------------------------

TEST_F(Upgrade, PreSmartDataIsConvertedByteForByte) {
    Define(kPreSmartDefinition);
    Bytes old = PreSmartSample().Build();
    // The total of 0x8F, or 143, is 41 bytes up to the entries plus 14 + 16 + 14 + 12 + 19 + 16 +
    // 11. The checkbox byte 0x41 has bits 0 and 6 set, for Name and Flag. Flag's entry ends after
    // its title, because a checkbox keeps its state only in that bit. Area holds two numbers, 640
    // and 480.
    const Bytes expected = Concat({
        {0x8F, 0, 0, 0, 0x8F, 0, 0, 0, 2, 0, 0, 0, 7, 0, 0, 0, 20, 0, 0, 0},
        {'1', 'T', 'S', 'K'},
        HashField("name|5 | count|6 | mode|7 | kind|7 | area|8 | speed|12 | flag|10 | "),
        HashField("5|6|7|7|8|12|10|"),
        {7, 0, 0, 0, 0x8F, 0, 0, 0},
        {0x41},
        {14, 0, 0, 0, 5, 0, 4, 'N', 'a', 'm', 'e', 'B', 'o', 'b'},
        {16, 0, 0, 0, 6, 0, 5, 'C', 'o', 'u', 'n', 't', 0x2A, 0, 0, 0},
        {14, 0, 0, 0, 7, 0, 4, 'M', 'o', 'd', 'e', 'c', 'e', 'e'},
        {12, 0, 0, 0, 7, 0, 4, 'K', 'i', 'n', 'd', 'p'}, // reset to its default
        {19, 0, 0, 0, 8, 0, 4, 'A', 'r', 'e', 'a', 0x80, 0x02, 0, 0, 0xE0, 0x01, 0, 0},
        {16, 0, 0, 0, 12, 0, 5, 'S', 'p', 'e', 'e', 'd', 0x63, 0, 0, 0},
        {11, 0, 0, 0, 10, 0, 4, 'F', 'l', 'a', 'g'},
    });
    EXPECT_EQ(Hex(Run(old)), Hex(expected));
    // The counts must add up to the seven properties: six copied, and Kind as the one reset.
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           "Upgraded properties - Quillmoth | Successfully copied 6 of Quillmoth "
                           "object properties from ext version 1 to 2.\n\nAlso set 1 property to "
                           "their default settings, namely:\n\xE2\x80\xA2 Kind"}));
}

// A stored text that no entry can hold (65,536 bytes) is reset and named; the rest of
// the old values are still taken over.
TEST_F(Upgrade, AnOversizedPreSmartTextIsResetAndTheRestConverted) {
    Define(R"json([
      {"Type": "Editbox String", "Title": "Note", "DefaultState": "n"},
      {"Type": "Editbox Number", "Title": "Count", "DefaultState": 1}
    ])json");
    // In order: header, preSmartSize, one checkbox byte, the text, its terminating 0 byte and the
    // number, which makes 65,566 bytes.
    const uint32_t size = 20 + 4 + 1 + 65536 + 1 + 4;
    Bytes old(size, 0);
    const auto put32 = [&](size_t at, uint32_t v) {
        for (int b = 0; b < 4; ++b)
            old[at + b] = uint8_t(v >> (8 * b));
    };
    put32(0, size); // extSizeBytes
    put32(4, size); // extCapacityBytes
    put32(8, 1);    // extVersion
    put32(20, size); // preSmartSize
    // The text starts at 25, after 20 + 4 + 1 bytes. Its 0 byte needs no write because the vector
    // was filled with zeros.
    std::fill(old.begin() + 25, old.begin() + 25 + 65536, uint8_t('a'));
    // The number follows the 0 byte, at 25 + 65536 + 1. Reading 42 from here proves that the
    // reader stepped over the whole rejected text before going on to Count.
    put32(25 + 65537, 42);
    bool isNull = true;
    const Bytes converted = Run(old, &isNull);
    ASSERT_FALSE(isNull) << ::testing::PrintToString(Boxes());
    // Only the two entries at the end are compared, 12 + 16 = 28 bytes: Note with its default "n"
    // and Count with the stored 42.
    const Bytes tail = {12, 0, 0, 0, 5, 0, 4, 'N', 'o', 't', 'e', 'n',
                        16, 0, 0, 0, 6, 0, 5, 'C', 'o', 'u', 'n', 't', 0x2A, 0, 0, 0};
    // Guards the subtraction from end() below, which would be undefined for a shorter result.
    ASSERT_GE(converted.size(), tail.size());
    EXPECT_EQ(Hex(Bytes(converted.end() - tail.size(), converted.end())), Hex(tail));
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           "Upgraded properties - Quillmoth | Successfully copied 1 of Quillmoth "
                           "object properties from ext version 1 to 2.\n\nAlso set 1 property to "
                           "their default settings, namely:\n\xE2\x80\xA2 Note"}));
}

// One cut of the pre-smart sample. size is the length it is cut to, expected is the complete new
// block, and box leaves out the title that both cases share.
struct CutCase {
    const char* name;
    uint32_t size;
    Bytes expected;
    const char* box;
};

TEST_F(Upgrade, PreSmartDataCutShortKeepsWhatCameBeforeTheCut) {
    Define(kPreSmartDefinition);
    const Bytes head = Concat({
        {'1', 'T', 'S', 'K'},
        HashField("name|5 | count|6 | mode|7 | kind|7 | area|8 | speed|12 | flag|10 | "),
        HashField("5|6|7|7|8|12|10|"),
    });
    // The last four entries as both cuts leave them, 58 bytes: Kind "p", Area 1 by 2, Speed 3, and
    // Flag, which has no value bytes.
    const Bytes defaultsFromKind = {
        12,  0,   0,   0, 7, 0, 4, 'K', 'i', 'n', 'd', 'p', 19, 0, 0,   0,   8,   0,   4,   'A',
        'r', 'e', 'a', 1, 0, 0, 0, 2,   0,   0,   0,   16,  0,  0, 0,   12,  0,   5,   'S', 'p',
        'e', 'e', 'd', 3, 0, 0, 0, 11,  0,   0,   0,   10,  0,  4, 'F', 'l', 'a', 'g',
    };
    // Values start at byte 25. "Bob" and its 0 byte end at 29, Count at 33 and Mode at 37, so a
    // cut at 39 falls inside Kind and the three values before it survive. A cut at 28 leaves "Bob"
    // without its 0 byte, so no value survives. Its report names Name twice, among the values and
    // again just before Flag, which gives 8 for seven properties.
    const CutCase cases[] = {
        {"ending inside the fourth value", 39,
         Concat({{0x8F, 0, 0, 0, 0x8F, 0, 0, 0, 2, 0, 0, 0, 7, 0, 0, 0, 20, 0, 0, 0},
                 head,
                 {7, 0, 0, 0, 0x8F, 0, 0, 0},
                 {0x01}, // Name's stored bit; Flag's lies past the cut: its default
                 {14, 0, 0, 0, 5, 0, 4, 'N', 'a', 'm', 'e', 'B', 'o', 'b'},
                 {16, 0, 0, 0, 6, 0, 5, 'C', 'o', 'u', 'n', 't', 0x2A, 0, 0, 0},
                 {14, 0, 0, 0, 7, 0, 4, 'M', 'o', 'd', 'e', 'c', 'e', 'e'},
                 defaultsFromKind}),
         "Successfully copied 3 of Quillmoth object properties from ext version 1 to 2.\n\n"
         "Also set 4 properties to their default settings, namely:\n\xE2\x80\xA2 "
         "Kind\n\xE2\x80\xA2 Area\n\xE2\x80\xA2 Speed\n\xE2\x80\xA2 Flag"},
        {"a text without its 0 byte", 28,
         Concat({{0x8B, 0, 0, 0, 0x8B, 0, 0, 0, 2, 0, 0, 0, 7, 0, 0, 0, 20, 0, 0, 0},
                 head,
                 {7, 0, 0, 0, 0x8B, 0, 0, 0},
                 {0x00},
                 {12, 0, 0, 0, 5, 0, 4, 'N', 'a', 'm', 'e', 'x'},
                 {16, 0, 0, 0, 6, 0, 5, 'C', 'o', 'u', 'n', 't', 1, 0, 0, 0},
                 {12, 0, 0, 0, 7, 0, 4, 'M', 'o', 'd', 'e', 'a'},
                 defaultsFromKind}),
         "Successfully copied 0 of Quillmoth object properties from ext version 1 to 2.\n\n"
         "Also set 8 properties to their default settings, namely:\n\xE2\x80\xA2 "
         "Name\n\xE2\x80\xA2 Count\n\xE2\x80\xA2 Mode\n\xE2\x80\xA2 Kind\n\xE2\x80\xA2 "
         "Area\n\xE2\x80\xA2 Speed\n\xE2\x80\xA2 Name\n\xE2\x80\xA2 Flag"},
    };
    for (const CutCase& c : cases) {
        Sim::ClearBoxes();
        // SetUp runs once per test and not once per case, so the boxes and the marker must be
        // cleared here for each cut to show its own report.
        Kestrune::SetLastUpgradeMarkerForTests(0);
        Bytes old = PreSmartCutTo(c.size);
        EXPECT_EQ(Hex(Run(old)), Hex(c.expected)) << c.name;
        EXPECT_EQ(Boxes(), (std::vector<std::string>{
                               std::string("Upgraded properties - Quillmoth | ") + c.box}))
            << c.name;
    }
}

// Seven entries of 16, 14, 20, 16, 15, 16 and 14 bytes after 41 bytes of headers and checkboxes
// make 152. The set bits belong to Count, the first entry, and Enabled, the last. Dup occurs twice
// in different case to test which one is found.
const Bytes kSmartOld = {
    0x98, 0,    0,    0,    0x98, 0,    0,    0,    1,   0,   0,   0,   0,    0,   0,    0,
    20,   0,    0,    0,                                              // eHeader
    '1',  'T',  'S',  'K',  0,    0,    0,    0,    0,   0,   0,   0, // another layout
    0x07, 0x00, 0x00, 0x00, 0x98, 0x00, 0x00, 0x00,                   // 7, 152 bytes
    0x41,                                                             // bits 0 and 6
    0x10, 0,    0,    0,    6,    0,    5,    'C',  'o', 'u', 'n', 't', 0x05, 0,   0,    0,
    0x0E, 0,    0,    0,    5,    0,    5,    'L',  'a', 'b', 'e', 'l', 'h',  'i', 0x14, 0,
    0,    0,    6,    0,    9,    'O',  'l',  'd',  ' ', 'S', 'p', 'e', 'e',  'd', 0x09, 0,
    0,    0,    0x10, 0,    0,    0,    6,    0,    5,   'W', 'i', 'd', 't',  'h', 0x2C, 0x01,
    0,    0,    0x0F, 0,    0,    0,    5,    0,    3,   'D', 'u', 'p', 'f',  'i', 'r',  's',
    't',  0x10, 0,    0,    0,    5,    0,    3,    'd', 'u', 'p', 's', 'e',  'c', 'o',  'n',
    'd',  0x0E, 0,    0,    0,    10,   0,    7,    'E', 'n', 'a', 'b', 'l',  'e', 'd',
};

// Each property tests one way of matching old entries: Enabled and Count have moved, label and DUP
// differ in case, Speed is found through OldTitle, Width has become a text, Count turns from a
// whole number into a float, and New has no old entry.
const char kSmartDefinition[] = R"json([
  {"Type": "Checkbox", "Title": "Enabled", "DefaultState": false},
  {"Type": "Editbox String", "Title": "label", "DefaultState": ""},
  {"Type": "Edit spin", "Title": "Speed", "OldTitle": "Old Speed", "DefaultState": 1},
  {"Type": "Editbox String", "Title": "Width", "DefaultState": "w"},
  {"Type": "Editbox String", "Title": "DUP", "DefaultState": ""},
  {"Type": "Editbox Float", "Title": "Count", "DefaultState": 1.0, "CheckboxDefaultState": false},
  {"Type": "Editbox Number", "Title": "New", "DefaultState": 7, "CheckboxDefaultState": false}
])json";

TEST_F(Upgrade, SmartDataIsConvertedByteForByte) {
    Define(kSmartDefinition);
    // A copy, because Run needs a buffer that the export may write to.
    Bytes old = kSmartOld;
    ASSERT_EQ(old.size(), 152u);
    services_.SetObjectName(u"Clip 2");
    // The new size is 143 while the capacity stays at the old 152. Bits 0, 5 and 6 give 0x61. DUP
    // takes "first", the earlier of the two duplicates, the number 5 becomes the float 0x40A00000,
    // and Width drops its stored 300 for "w" because a number is not turned into a text.
    const Bytes expected = Concat({
        {0x8F, 0, 0, 0, 0x98, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 20, 0, 0, 0},
        {'1', 'T', 'S', 'K'},
        HashField("enabled|10 | label|5 | speed|12 | width|5 | dup|5 | count|21 | new|6 | "),
        HashField("10|5|12|5|5|21|6|"),
        {7, 0, 0, 0, 0x8F, 0, 0, 0},
        // Enabled by title, Count with its value, New by its position's old bit.
        {0x61},
        {14, 0, 0, 0, 10, 0, 7, 'E', 'n', 'a', 'b', 'l', 'e', 'd'},
        {14, 0, 0, 0, 5, 0, 5, 'l', 'a', 'b', 'e', 'l', 'h', 'i'},
        {16, 0, 0, 0, 12, 0, 5, 'S', 'p', 'e', 'e', 'd', 0x09, 0, 0, 0},
        {13, 0, 0, 0, 5, 0, 5, 'W', 'i', 'd', 't', 'h', 'w'},
        {15, 0, 0, 0, 5, 0, 3, 'D', 'U', 'P', 'f', 'i', 'r', 's', 't'},
        {16, 0, 0, 0, 21, 0, 5, 'C', 'o', 'u', 'n', 't', 0x00, 0x00, 0xA0, 0x40},
        {14, 0, 0, 0, 6, 0, 3, 'N', 'e', 'w', 7, 0, 0, 0},
    });
    EXPECT_EQ(Hex(Run(old)), Hex(expected));
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           "Upgraded properties - Quillmoth | Successfully copied 5 of Clip 2 "
                           "(Quillmoth) object properties from ext version 1 to 2.\n\nAlso set 2 "
                           "properties to their default settings, namely:\n\xE2\x80\xA2 "
                           "Width\n\xE2\x80\xA2 New"}));
    // The report needs the object's name, and the host is asked for it just once in the whole
    // upgrade.
    EXPECT_EQ(host_.CallCount(Host::kCallObjectName), 1);
}

TEST_F(Upgrade, AnEmptyOldBlockGivesEveryDefault) {
    Define(R"json([{"Type": "Editbox Number", "Title": "A", "DefaultState": 3}])json");
    // The headers alone, 40 bytes: a count of 0, so there are neither checkbox bytes nor entries,
    // and hashes of 0.
    Bytes old = {40,  0,   0,   0,   40, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 20, 0, 0, 0,
                 '1', 'T', 'S', 'K', 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0, 0, 0};
    const Bytes result = Run(old);
    ASSERT_EQ(result.size(), 53u);
    // The entry starts at 41, behind the checkbox byte, and holds the default 3.
    EXPECT_EQ(Hex(result.data() + 41, 12), "0C 00 00 00 06 00 01 41 03 00 00 00");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("copied 0 of Quillmoth"), std::string::npos) << Boxes()[0];
}

// ---------------------------------------------------------------------------------
// Failures
// ---------------------------------------------------------------------------------

const Bytes kNoOldReader = {
    // Pre-smart with preSmartSize 19: neither stored-data reader takes part.
    24, 0, 0, 0, 24, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 19, 0, 0, 0};

// Both run modes give null and two boxes. The first reports the definition and is compared only by
// its title; the second has its own wording in each mode.
TEST_F(Upgrade, NoReaderThatCanTakePartIsShownAndKeepsTheOldData) {
    Define(R"json({"A": 1})json"); // "Properties" is not an array
    for (bool quiet : {false, true}) {
        Kestrune::RunMode = quiet ? Kestrune::RunModes::Quiet : Kestrune::RunModes::Editor;
        Sim::ClearBoxes();
        Bytes old = kNoOldReader;
        bool isNull = false;
        Run(old, &isNull);
        EXPECT_TRUE(isNull);
        const std::vector<std::string> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].substr(0, 16), "Property error -");
        EXPECT_EQ(boxes[1],
                  quiet ? "Property reading error - Quillmoth | Setting up Quillmoth object "
                          "properties from JSON failed."
                        : "Property conversion error - Quillmoth | All Quillmoth property "
                          "readers have failed. Your property data is corrupt beyond "
                          "recovery or reset. Please re-add the object to frame.");
    }
}

// A is sound but comes after S. With no reader left at property 0 the conversion ends there, so A
// is not reached and no block is returned.
TEST_F(Upgrade, AChainThatRunsEmptyGivesNullWithoutAFurtherBox) {
    // The default reader excludes itself at the Size with three numbers.
    Define(R"json([{"Type": "Size", "Title": "S", "DefaultState": [1, 2, 3]},
                   {"Type": "Editbox Number", "Title": "A", "DefaultState": 1}])json");
    Bytes old = kNoOldReader;
    bool isNull = false;
    Run(old, &isNull);
    EXPECT_TRUE(isNull);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           "Property conversion error - Quillmoth | All converters have failed for "
                           "property 0 (S). Your property data is corrupt beyond recovery or "
                           "reset. Please re-add the object to frame."}));
}

// Unlike a chain that runs empty, an unanswered property does not end the conversion. A has no
// default and C's default is a text instead of true or false, yet a block comes back. The boxes
// follow the work: the reader's error for A, then the failed property, then the checkbox pass.
TEST_F(Upgrade, AReaderErrorIsShownAndAPropertyNoReaderAnswersGetsAnEmptyValue) {
    Define(R"json([{"Type": "Editbox Number", "Title": "A"},
                   {"Type": "Checkbox", "Title": "C", "DefaultState": "yes"}])json");
    Bytes old = kNoOldReader;
    const Bytes result = Run(old);
    const std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 3u) << ::testing::PrintToString(boxes);
    EXPECT_EQ(boxes[0], "Property conversion error - Quillmoth | JSONPropertyReader converter "
                        "encountered a failure: JSONPropertyReader: JSON item A, ID 0, language "
                        "UK English has no default value.. Delegating.");
    EXPECT_EQ(boxes[1].substr(0, 75), "Property conversion error - Quillmoth | All converters have "
                                      "failed for prop");
    EXPECT_EQ(boxes[2], "Property conversion error - Quillmoth | Couldn't read check box of some "
                        "properties. Delegating.");
    // A keeps an entry with no value; C's bit stays clear.
    ASSERT_EQ(result.size(), 40u + 1 + 8 + 8);
    // Both entries are 8 bytes long, just size, type, title length and title. The leading 00 is
    // the checkbox byte.
    EXPECT_EQ(Hex(result.data() + 40, 17), "00 08 00 00 00 06 00 01 41 08 00 00 00 0A 00 01 43");
}

TEST_F(Upgrade, QuietModeShowsNoBoxForAPropertyNoReaderAnswers) {
    Kestrune::RunMode = Kestrune::RunModes::Quiet;
    Define(R"json([{"Type": "Font", "Title": "F"}])json");
    Bytes old = kNoOldReader;
    const Bytes result = Run(old);
    // The upgrade still gives a block in which F has an entry without a value; quiet mode silences
    // only the message.
    EXPECT_EQ(result.size(), 40u + 1 + 8);
    EXPECT_TRUE(Boxes().empty()) << ::testing::PrintToString(Boxes());
}

TEST_F(Upgrade, AReaderSpentInTheValuePassStillGivesCheckboxStates) {
    // K's stored item is gone (passed on, so no checkbox state with its value); A's value
    // is cut short, which spends the pre-smart reader. K's bit lies before A, so the
    // checkbox pass still takes it from the old data rather than the default.
    Define(R"json([{"Type": "Combo Box", "Title": "K", "Items": ["p"], "DefaultState": "p",
                    "CheckboxDefaultState": false},
                   {"Type": "Editbox Number", "Title": "A", "DefaultState": 1,
                    "CheckboxDefaultState": false}])json");
    // 20 + 4 + 1 + 4 + 2 = 31 bytes. K has one item, so the stored item 7 cannot be matched, and
    // the block ends two bytes into A's number.
    Bytes old = {31,   0,   0, 0, 31, 0, 0, 0, 1,  0, 0, 0,
                 0,    0,   0, 0, 0,  0, 0, 0, 31, 0, 0, 0, // preSmartSize
                 0x03,                                      // K and A checked
                 7,    0,   0, 0,                           // K: item 7
                 0x2A, 0x00};                               // A: two of four bytes
    const Bytes result = Run(old);
    ASSERT_EQ(result.size(), 62u);
    // Both checkbox defaults are false, so the 01 in front can only be K's old bit. K's value
    // falls back to "p" (0x70) and A's to 1.
    EXPECT_EQ(Hex(result.data() + 40, 22),
              "01 09 00 00 00 07 00 01 4B 70 0C 00 00 00 06 00 01 41 01 00 00 00")
        << "K's bit from the old data; A's bit (at the spending property) from the default";
}

TEST_F(Upgrade, AnOffsetOutsideTheBlockFallsBackTo20WithAWarning) {
    Define(R"json([{"Type": "Editbox Number", "Title": "A", "DefaultState": 1}])json");
    const Bytes fresh = Create();
    ASSERT_EQ(Hex(fresh), Hex(NumberA(1).Build()));
    struct Case {
        int32_t offset;
        const char* box;
    } cases[] = {
        {8, "Old Kestrune props - Quillmoth | No offset found. Falling back to default. "
            "Resetting properties recommended."},
        {0x100, "Kestrune offset invalid - Quillmoth | Offset is too high!"},
    };
    // Offset 8 lies inside the 20-byte header, and 0x100 lies beyond the end of the 53-byte block.
    // The two sides give different warnings.
    for (const Case& c : cases) {
        Sim::ClearBoxes();
        Block stored = NumberA(1);
        stored.version = 1;
        stored.privateOffset = c.offset;
        Bytes old = stored.Build();
        // The stored offset is not 20, so the block is not marked in place as it would be
        // otherwise: a new one is returned, with the offset and the version made current.
        Bytes expected = fresh;
        // The block at 20 has the current layout: taken over as it stands.
        EXPECT_EQ(Hex(Run(old)), Hex(expected)) << c.box;
        EXPECT_EQ(Boxes(), (std::vector<std::string>{c.box}));
    }
}

TEST_F(Upgrade, AFailedAllocationIsShownAndGivesNull) {
    Define(R"json([{"Type": "Editbox Number", "Title": "A", "DefaultState": 1}])json");
    Bytes old = kNoOldReader;
    // With no old values to read, the block to be allocated holds only A's default: 41 + 12 = 53
    // bytes, the number named in the message.
    Sim::FailGlobalAllocs(1);
    bool isNull = false;
    Run(old, &isNull);
    EXPECT_TRUE(isNull);
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().back(), "GlobalAlloc failed - Quillmoth | Failed to allocate 53 bytes for "
                              "data during upgrade.");
    // The failure path must not leave any global block behind.
    EXPECT_EQ(Sim::LiveGlobalBlocks(), 0);
}

TEST_F(Upgrade, TheObjectNameForMessages) {
    Define("[]");
    // Just a zeroed header's worth of bytes. Its address matters most, since the last check
    // expects the host to be asked about this very block.
    int8_t block[20] = {};
    EXPECT_EQ(Kestrune::Properties::ObjectNameForMessages(host_.Record(), block), u"Quillmoth")
        << "the host gives no name";
    services_.SetObjectName(u"");
    EXPECT_EQ(Kestrune::Properties::ObjectNameForMessages(host_.Record(), block), u"Quillmoth");
    // A name equal to the extension's own is given once, not as "Quillmoth (Quillmoth)". An empty
    // name counts as no name.
    services_.SetObjectName(u"Quillmoth");
    EXPECT_EQ(Kestrune::Properties::ObjectNameForMessages(host_.Record(), block), u"Quillmoth");
    services_.SetObjectName(u"Paste catcher");
    EXPECT_EQ(Kestrune::Properties::ObjectNameForMessages(host_.Record(), block),
              u"Paste catcher (Quillmoth)");
    EXPECT_EQ(host_.Calls().back().function, Host::kCallObjectName);
    EXPECT_EQ(host_.Calls().back().edPtr, static_cast<void*>(block));
}

} // namespace
