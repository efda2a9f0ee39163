// The property-sheet exports on the linked module: creating, showing and editing values
// and checkboxes, with the host's reallocation.
#include "sheet_fixture.h"

#include "tests/support/sample_properties.h"

namespace {

using namespace SheetTest;
using namespace TestEditData;

// Each identifier is 0x80000 plus the property's zero-based index in the definition, so kTimeout
// is index 2 and kDebug index 4. The same index picks an element of a Block's entries and appears
// as the "property ID" in the message boxes.
const uint32_t kGroup = 0x80000, kGesture = 0x80001, kTimeout = 0x80002, kDebug = 0x80004,
               kBlock = 0x80005;

TEST_F(Sheet, CreateObjectCopiesTheNewEditDataIntoTheHostsBlock) {
    Start(kSampleProperties);
    Host::RunObjectInfo info{};
    exports.GetRunObjectInfos(host->Record(), &info);
    ASSERT_EQ(info.EditDataSize, 166);
    void* edPtr = host->NewEditData(166);
    // The host's object identifier, which the new block keeps.
    Kestrune::StoreU32(static_cast<uint8_t*>(edPtr) + Kestrune::kExtObjectIdAt, 0x34);
    // Counted after the host's own block exists, so the comparison below sees just what
    // CreateObject allocates and fails to release.
    const int32_t lives = Sim::LiveGlobalBlocks();
    ASSERT_EQ(0, exports.CreateObject(host->Record(), nullptr, edPtr));
    Block expected = SampleBlock();
    expected.objectId = 0x34;
    EXPECT_EQ(Hex(BytesOf(edPtr)), Hex(expected.Build()));
    EXPECT_EQ(Sim::LiveGlobalBlocks(), lives) << "the built block is released";
    EXPECT_EQ(host->CallCount(Host::kCallRefreshObject), 1) << "the editor is told of the object";
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(Sheet, CreateObjectReallocatesABlockOfTheWrongSize) {
    Start(kSampleProperties);
    void* edPtr = host->NewEditData(100);
    ASSERT_EQ(0, exports.CreateObject(host->Record(), nullptr, edPtr));
    EXPECT_EQ(Boxes(), std::vector<std::string>{
                           "EDITDATA size mismatch | Fusion provided an EDITDATA of 100 bytes, but "
                           "GetEDITDATASizeFromJSON calculation was 166 bytes expected (the "
                           "EDITDATA built is 166 bytes).\nThis is a Kestrune bug!"});
    void* moved = host->CurrentEditData(edPtr);
    ASSERT_NE(moved, edPtr);
    EXPECT_EQ(Hex(BytesOf(moved)), Hex(SampleBlock().Build()));
}

// The host allocates what the calculation says; when the builder then writes another
// size (a default it cannot store as the calculation assumed), the box says both.
TEST_F(Sheet, CreateObjectsSizeBoxNamesTheSizeBuilt) {
    Start(R"json([{"Type": "Editbox Number", "Title": "Count", "DefaultState": 5.5}])json");
    Host::RunObjectInfo info{};
    exports.GetRunObjectInfos(host->Record(), &info);
    void* edPtr = host->NewEditData(info.EditDataSize);
    ASSERT_EQ(0, exports.CreateObject(host->Record(), nullptr, edPtr));
    const std::vector<std::string> boxes = Boxes();
    ASSERT_FALSE(boxes.empty());
    const uint32_t built = Kestrune::LoadU32(static_cast<uint8_t*>(host->CurrentEditData(edPtr)));
    ASSERT_NE(built, info.EditDataSize);
    const std::string calculated = std::to_string(info.EditDataSize);
    EXPECT_EQ(boxes.back(), "EDITDATA size mismatch | Fusion provided an EDITDATA of " +
                                calculated +
                                " bytes, but GetEDITDATASizeFromJSON calculation was " +
                                calculated + " bytes expected (the EDITDATA built is " +
                                std::to_string(built) + " bytes).\nThis is a Kestrune bug!");
}

TEST_F(Sheet, CreateObjectFailsWhenTheHostRefusesTheSize) {
    SimHostOptions options;
    options.failEditDataRealloc = true;
    Start("", options);
    void* edPtr = host->NewEditData(100);
    const int32_t lives = Sim::LiveGlobalBlocks();
    // With the reallocation refused there is no block of the needed size to fill, so the call must
    // return -1 instead of 0.
    EXPECT_EQ(-1, exports.CreateObject(host->Record(), nullptr, edPtr));
    // Just the last box is compared; the test leaves open what was shown before it.
    EXPECT_EQ(Boxes().back(), "Initialisation failure | Initialising extension failed: error 12.");
    // The failing path has to release its temporary blocks too, or each refused creation would
    // leak one.
    EXPECT_EQ(Sim::LiveGlobalBlocks(), lives);
}

TEST_F(Sheet, GetPropertiesInsertsTheTable) {
    Start(kSampleProperties);
    void* edPtr = NewObject();
    EXPECT_EQ(1, exports.GetProperties(host->Record(), edPtr, 1));
    // Exactly two host calls in a fixed order: the table is inserted first, then the object is
    // refreshed. ASSERT stops the test here because the lines below index both calls.
    ASSERT_EQ(host->Calls().size(), 2u);
    EXPECT_EQ(host->Calls()[0].function, Host::kCallInsertProperties);
    EXPECT_EQ(host->Calls()[0].b, 1);
    EXPECT_EQ(host->Calls()[0].c, 1);
    EXPECT_EQ(host->Calls()[1].function, Host::kCallRefreshObject);
    const std::vector<SimPropertyRow> rows = InsertedPropertyRows(*host);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(Kestrune::WideToUtf8(rows[2].title), "Operation Timeout (MS)");
    EXPECT_EQ(rows[2].hostType, 1012u);
    EXPECT_EQ(1, exports.IsPropEnabled(host->Record(), edPtr, kTimeout));
}

// An integer takes the same room whatever its value, so 5000 can become 7 inside the existing
// block. That is why no reallocation is expected and edPtr stays usable after the write.
TEST_F(Sheet, AnEditSpinIsRewrittenInPlace) {
    Start(kSampleProperties);
    void* edPtr = NewObject();
    EXPECT_EQ(Value(edPtr, kTimeout), "5000");
    EXPECT_EQ(Value(edPtr, kGroup), "<none>");
    EXPECT_EQ(Value(edPtr, kGesture), "<none>") << "a checkbox's value is its bit";
    SimHostValue seven = SimHostValue::Int(7);
    exports.SetPropValue(host->Record(), edPtr, kTimeout, seven.Object());
    EXPECT_EQ(host->CallCount(Host::kCallReallocEditData), 0);
    Block expected = SampleBlock();
    // kTimeout is 0x80002, and 0x80002 minus 0x80000 gives entry 2. Every other byte of the block
    // must stay as it was.
    expected.entries[2].value = I32(7);
    EXPECT_EQ(Hex(BytesOf(edPtr)), Hex(expected.Build()));
    EXPECT_EQ(Value(edPtr, kTimeout), "7");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(Sheet, CheckboxesReadAndWriteTheirBits) {
    Start(kSampleProperties);
    void* edPtr = NewObject();
    EXPECT_EQ(1, exports.GetPropCheck(host->Record(), edPtr, kGesture));
    EXPECT_EQ(0, exports.GetPropCheck(host->Record(), edPtr, kDebug));
    // 5 stands for any nonzero state: it must set the bit exactly as 1 would, and the read further
    // down answers 1, not 5.
    exports.SetPropCheck(host->Record(), edPtr, kDebug, 5);
    exports.SetPropCheck(host->Record(), edPtr, kBlock, 0);
    Block expected = SampleBlock();
    // The list holds property indexes, so 1 is kGesture, untouched by the writes, and 4 is kDebug,
    // newly set. Index 5, kBlock, has left it.
    expected.checked = {1, 4}; // Debug Mode set, Block When Unfocused/Hidden cleared
    EXPECT_EQ(Hex(BytesOf(edPtr)), Hex(expected.Build()));
    EXPECT_EQ(1, exports.GetPropCheck(host->Record(), edPtr, kDebug));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(Sheet, IdentifiersBelowTheBaseAreIgnored) {
    Start(kSampleProperties);
    void* edPtr = NewObject();
    // A copy of the bytes taken before any call, so that one comparison at the end catches a stray
    // write by any of the identifiers tried.
    const Bytes before = BytesOf(edPtr);
    SimHostValue value = SimHostValue::Int(1);
    // 0x7FFFF is the last value below the base. 0x40002 has the low digits of kTimeout, so code
    // that masked off the high bits instead of comparing with 0x80000 would take it for index 2
    // and change the timeout.
    for (uint32_t id : {0u, 1u, 0x7FFFFu, 0x40002u}) {
        EXPECT_EQ(Value(edPtr, id), "<none>");
        exports.SetPropValue(host->Record(), edPtr, id, value.Object());
        EXPECT_EQ(0, exports.GetPropCheck(host->Record(), edPtr, id));
        exports.SetPropCheck(host->Record(), edPtr, id, 1);
    }
    // Past the definition's end: the same.
    EXPECT_EQ(Value(edPtr, 0x80006), "<none>");
    exports.SetPropCheck(host->Record(), edPtr, 0x80006, 1);
    EXPECT_EQ(0, exports.GetPropCheck(host->Record(), edPtr, 0x80006));
    EXPECT_EQ(Hex(BytesOf(edPtr)), Hex(before));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(Sheet, VersionsAndPreSmartDataGiveNoValue) {
    Start(kSampleProperties);
    void* edPtr = NewObject();
    // The extension's own version is 2. Stored version 1 is older, 3 is newer, and both keep a
    // valid offset so that the version alone is at fault. The last case has the matching version
    // but offset 0, which marks data saved without smart properties.
    struct Case {
        uint32_t version, offset;
        std::string box;
    } cases[] = {
        {1, 20,
         "Version upgrade failure | Extension version mismatch (MFA is 1, real ext is 2). "
         "Fusion should have called UpdateEditStructure, but didn't."},
        {3, 20,
         "Version upgrade failure | Extension version mismatch (MFA is 3, real ext is 2). "
         "You should update the Quillmoth extension immediately, WITHOUT saving the MFA "
         "first."},
        {2, 0,
         "No smart properties | MFA ext version 2 was saved WITHOUT smart properties, but "
         "current extension has same version 2 WITH smart properties.\n\nDid the extension "
         "developer upgrade the extension to smart properties without incrementing "
         "Extension::Version?"},
    };
    for (const Case& c : cases) {
        Block stored = SampleBlock();
        stored.version = c.version;
        stored.privateOffset = c.offset;
        Put(edPtr, stored.Build());
        // Boxes left by the previous case would otherwise be counted against this one, which
        // expects exactly one.
        Sim::ClearBoxes();
        EXPECT_EQ(Value(edPtr, kTimeout), "<none>");
        EXPECT_EQ(Boxes(), std::vector<std::string>{c.box});
    }
}

// The block's propCount, not its number of entries, limits which checkboxes can be reached. With a
// count of 2, reading index 4 gives 0 and a box, reading index 1 still works, and writing index 5
// is dropped silently. The one expected box therefore comes from the first read.
TEST_F(Sheet, TheCheckboxRangeIsThePropCount) {
    Start(kSampleProperties);
    void* edPtr = NewObject();
    Block stored = SampleBlock();
    stored.propCount = 2; // of 6 entries
    Put(edPtr, stored.Build());
    EXPECT_EQ(0, exports.GetPropCheck(host->Record(), edPtr, kDebug));
    EXPECT_EQ(1, exports.GetPropCheck(host->Record(), edPtr, kGesture));
    exports.SetPropCheck(host->Record(), edPtr, kBlock, 0);
    EXPECT_EQ(Hex(BytesOf(edPtr)), Hex(stored.Build())) << "no message, no change";
    EXPECT_EQ(Boxes(), std::vector<std::string>{
                           "Kestrune property error | Can't read property checkbox for property ID "
                           "4, the valid ID range is 0 to 2."});
}

} // namespace

namespace {

using namespace SheetTest;

// The definition is a single JSON object where an array of properties is expected. Reading a value
// must end in "no value" and two boxes, first from the lookup of the data and then from its
// caller, which received null.
TEST_F(Sheet, PropertiesThatAreNotAnArrayGiveNoValues) {
    Start(R"({"Type": "Edit spin", "Title": "x"})");
    void* edPtr = host->NewEditData(166);
    // The stored block is a valid one, so the failure can come only from the definition.
    Put(edPtr, SampleBlock().Build());
    Sim::ClearBoxes();
    EXPECT_EQ(Value(edPtr, 0x80000), "<none>");
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           "Premature function call | Internal_DataAt() called for prop ID 0 "
                           "without Kestrune_Props for language UK English being valid.",
                           "Kestrune property error | Warning: Returned null Data. Properties are "
                           "corrupt; replace the existing Quillmoth, by creating a new one and "
                           "using \"Replace by another object\" in event editor."}));
}

// An object saved in an editor that used the definition's other block holds that block's
// combo item; the sheet shows it as the item at the same position.
TEST_F(Sheet, AComboItemOfAnotherLanguageBlockShowsAtItsPosition) {
    Sim::SetFile("C:\\Fusion\\Extensions\\Unicode\\Quillmoth.json", R"json({"Identifier": "QMTH",
      "UK English": {"About": {"Name": "Quillmoth"}, "Properties": [
        {"Type": "Combo Box", "Title": "Mode", "Items": ["One", "Two"], "DefaultState": "Two"}]},
      "Español": {"About": {"Name": "Quillmoth"}, "Properties": [
        {"Type": "Combo Box", "Title": "Modo", "Items": ["Uno", "Dos"], "DefaultState": "Dos"}]}
    })json");
    Start();
    void* edPtr = NewObject();
    Bytes saved = BytesOf(edPtr);
    ASSERT_EQ(std::string(saved.end() - 3, saved.end()), "Two");
    saved.resize(saved.size() - 3);
    saved.insert(saved.end(), {'U', 'n', 'o'});
    Put(edPtr, saved);
    EXPECT_EQ(Value(edPtr, 0x80000), "0");
    EXPECT_TRUE(Boxes().empty());
}

} // namespace
