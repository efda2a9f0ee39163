// Editing values whose length changes: the host's reallocation, the size question, the
// host's own value classes, and EDITDATA whose sizes lie.
#include "sheet_fixture.h"

#include "tests/support/editdata_builder.h"

namespace {

using namespace SheetTest;
using PropertiesTest::AppendEntry;

// Text (static), a two-byte text with a checkbox, a combo box, an Editbox Number, a
// checkbox, a float.
const char kEditable[] = R"json([
    {"Type": "Text", "Title": "About", "DefaultState": "Static text"},
    {"Type": "Editbox String", "Title": "Name", "DefaultState": "ab", "CheckboxDefaultState": true},
    {"Type": "Combo Box", "Title": "Target", "Items": ["Document", "Element by ID"],
     "DefaultState": "Document"},
    {"Type": "Editbox Number", "Title": "N", "DefaultState": 1},
    {"Type": "Checkbox", "Title": "C", "DefaultState": true},
    {"Type": "Editbox Float", "Title": "F", "DefaultState": 0.5},
    {"Type": "Size", "Title": "S", "DefaultState": [3, 4]}
])json";
// A new object of that list.
TestEditData::Block EditableBlock() {
    using namespace TestEditData;
    // The bytes CreateObject should produce for kEditable. The static text has an entry, with no
    // title or value, but is left out of the title and type lists. A checkbox stores no value
    // bytes either: its state is in checked, which holds entry indexes, here 1 for Name and 4 for
    // C.
    Block b;
    b.titlesAndTypes = "name|5 | target|7 | n|6 | c|10 | f|21 | s|8 | ";
    b.types = "5|7|6|10|21|8|";
    b.checked = {1, 4};
    b.entries = {
        {1, "", {}},
        {5, "Name", Text("ab")},
        {7, "Target", Text("Document")},
        {6, "N", I32(1)},
        {10, "C", {}},
        {21, "F", F32(0.5f)},
        {8, "S", Size(3, 4)},
    };
    return b;
}

// An ID is 0x80000 plus the property's index in kEditable, so the tests can turn an ID back into
// an entry index by subtraction. Reordering the list changes these.
const uint32_t kAbout = 0x80000, kName = 0x80001, kTarget = 0x80002, kNumber = 0x80003,
               kFloat = 0x80005, kSize = 0x80006;

class Editing : public Sheet {
  protected:
    // The base class must load the exports before Start can initialize the module, and NewObject
    // needs the host that Start makes. NewObject also clears boxes and recorded calls, so each
    // test counts from zero.
    void SetUp() override {
        Sheet::SetUp();
        Start(kEditable);
        edPtr = NewObject();
    }
    // The offset of entry i's value, by walking the entries.
    size_t ValueAt(const Bytes& bytes, int i) const {
        // Entries start at offset 41. Each begins with its own 4-byte size, which covers the whole
        // entry, and has its title length at byte 6 and its title at byte 7. For entry 1, the
        // empty first entry takes 7 bytes, so Name starts at 48 and its value at 48 + 7 + 4 = 59.
        size_t at = 41;
        for (int k = 0; k < i; ++k)
            at += Kestrune::LoadU32(&bytes[at]);
        return at + 7 + bytes[at + 6];
    }
    // An edit that changes a value's length can move the block, so this pointer has to be renewed
    // with CurrentEditData before it is used again.
    void* edPtr = nullptr;
};

TEST_F(Editing, ATextGrowsThroughTheHostAndKeepsEverythingElse) {
    const Bytes before = BytesOf(edPtr);
    ASSERT_EQ(Hex(before), Hex(EditableBlock().Build()));
    EXPECT_EQ(Value(edPtr, kName), "\"ab\"");
    SimHostValue text = SimHostValue::Wide(u"abc");
    exports.SetPropValue(host->Record(), edPtr, kName, text.Object());
    // An ASSERT, because the next lines index the first recorded call.
    ASSERT_EQ(host->CallCount(Host::kCallReallocEditData), 1);
    EXPECT_EQ(host->Calls()[0].a, reinterpret_cast<intptr_t>(edPtr));
    // Going from "ab" to "abc" adds one byte, and the text is stored without a terminator, so the
    // request is for exactly one byte more.
    EXPECT_EQ(host->Calls()[0].b, intptr_t(before.size() + 1));
    void* moved = host->CurrentEditData(edPtr);
    ASSERT_NE(moved, edPtr);
    TestEditData::Block expected = EditableBlock();
    expected.entries[1].value = TestEditData::Text("abc");
    expected.capacity = uint32_t(before.size()); // the host's reallocation sets only the size
    EXPECT_EQ(Hex(BytesOf(moved)), Hex(expected.Build()));
    EXPECT_EQ(Value(moved, kName), "\"abc\"");
    // The checkbox state lies apart from the value, so it has to survive the move to the new
    // block.
    EXPECT_EQ(1, exports.GetPropCheck(host->Record(), moved, kName));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(Editing, AComboStoresTheItemTextAndReadsBackItsIndex) {
    EXPECT_EQ(Value(edPtr, kTarget), "0");
    SimHostValue one = SimHostValue::Dword(1);
    exports.SetPropValue(host->Record(), edPtr, kTarget, one.Object());
    void* moved = host->CurrentEditData(edPtr);
    const Bytes bytes = BytesOf(moved);
    const size_t value = ValueAt(bytes, 2);
    // Stepping back over the 6 bytes of the title "Target" and the 7-byte head reaches the entry's
    // size field. It holds 7 + 6 + 13 = 26, which leaves 13 for the value.
    EXPECT_EQ(Kestrune::LoadU32(&bytes[value - 7 - 6]) - 7 - 6, 13u) << "the item's 13 bytes";
    EXPECT_EQ(std::string(bytes.begin() + value, bytes.begin() + value + 13), "Element by ID");
    EXPECT_EQ(Value(moved, kTarget), "1");

    // An index past the items stores an empty text, which no item matches.
    SimHostValue nine = SimHostValue::Dword(9);
    exports.SetPropValue(host->Record(), moved, kTarget, nine.Object());
    moved = host->CurrentEditData(moved);
    // Cleared after the store, so the box checked below can only come from the read.
    Sim::ClearBoxes();
    EXPECT_EQ(Value(moved, kTarget), "<none>");
    EXPECT_EQ(Boxes(), std::vector<std::string>{
                           "Property error | GetProperty error: JSON Items does not contain given "
                           "value  (Combo Box property \"Target\", ID 2, JSON language UK "
                           "English)."});
}

TEST_F(Editing, ARefusedReallocationLeavesTheEditDataAlone) {
    const Bytes before = BytesOf(edPtr);
    // A host whose code 5 answers null: the same object in a second host.
    exports.Free(host->Record());
    // The module is freed first, while the record it is given still exists. From here edPtr
    // belongs to a host that is gone, so the test goes on with a block of its own, filled from the
    // saved bytes.
    host.reset();
    SimHostOptions options;
    options.failEditDataRealloc = true;
    Start(kEditable, options);
    // The block has exactly the saved length, as Put insists on equal sizes.
    void* block = host->NewEditData(uint32_t(before.size()));
    Put(block, before);
    SimHostValue text = SimHostValue::Wide(u"longer text");
    exports.SetPropValue(host->Record(), block, kName, text.Object());
    EXPECT_EQ(Boxes(), std::vector<std::string>{
                           "Property Error | NULL returned from EDITDATA reallocation. Property "
                           "changed cancelled."});
    EXPECT_EQ(host->CurrentEditData(block), block);
    EXPECT_EQ(Hex(BytesOf(block)), Hex(before));
}

TEST_F(Editing, StaticTextsShowTheirDefinitionText) {
    // The entry in the block is empty, so this text can only come from the definition.
    EXPECT_EQ(Value(edPtr, kAbout), "\"Static text\"");
    EXPECT_EQ(Value(edPtr, kFloat), "0.5");
    EXPECT_EQ(Value(edPtr, kSize), "3 x 4");
}

TEST_F(Editing, TheHostsOwnClasses) {
    // The cases run in order on one object, and Name is edited three times. Stored numbers are
    // little-endian: -2 becomes FE FF FF FF, and 640 is 0x280, so 80 02 00 00. The three ANSI
    // bytes become five in UTF-8, since each E9 turns into C3 A9.
    struct Case {
        uint32_t id;
        SimHostValue value;
        std::string shown; // what GetPropValue shows after
        Bytes stored;      // the value bytes after
    } cases[] = {
        {kNumber, SimHostValue::Int(-2), "-2", {0xFE, 0xFF, 0xFF, 0xFF}},
        {kFloat, SimHostValue::Float(2.0f), "2", {0, 0, 0, 0x40}},
        {kSize, SimHostValue::Size(640, 480), "640 x 480", {0x80, 2, 0, 0, 0xE0, 1, 0, 0}},
        {kName,
         SimHostValue::Ansi("\xE9t\xE9"),
         "\"\xC3\xA9t\xC3\xA9\"",
         {0xC3, 0xA9, 't', 0xC3, 0xA9}},
        {kName, SimHostValue::Data(u"xy"), "\"xy\"", {'x', 'y'}},
        {kName, SimHostValue::Wide(u""), "\"\"", {}},
    };
    for (Case& c : cases) {
        exports.SetPropValue(host->Record(), edPtr, c.id, c.value.Object());
        // Renewed in every round, because the texts change length and the next case must not write
        // through an old pointer.
        edPtr = host->CurrentEditData(edPtr);
        EXPECT_EQ(Value(edPtr, c.id), c.shown) << c.shown;
        const Bytes bytes = BytesOf(edPtr);
        const int index = int(c.id - 0x80000);
        const size_t at = ValueAt(bytes, index);
        EXPECT_EQ(Hex(Bytes(bytes.begin() + at, bytes.begin() + at + c.stored.size())),
                  Hex(c.stored))
            << c.shown;
    }
    EXPECT_TRUE(Boxes().empty());

    // INT2 and DBLE carry 8 bytes, whatever the property held.
    SimHostValue wide = SimHostValue::Int64(0x0102030405060708LL);
    // The low half is stored first, so it reads back as the first number of the size: 0x05060708,
    // then 0x01020304.
    exports.SetPropValue(host->Record(), edPtr, kSize, wide.Object());
    edPtr = host->CurrentEditData(edPtr);
    EXPECT_EQ(Value(edPtr, kSize), std::to_string(0x05060708) + " x " + std::to_string(0x01020304));
    // 1.0 as a double is 0x3FF0000000000000. Its low half is 0 and its high half 0x3FF00000, which
    // is 1072693248.
    SimHostValue dbl = SimHostValue::Double(1.0);
    exports.SetPropValue(host->Record(), edPtr, kSize, dbl.Object());
    edPtr = host->CurrentEditData(edPtr);
    EXPECT_EQ(Value(edPtr, kSize), "0 x 1072693248");
}

TEST_F(Editing, RefusedTags) {
    const Bytes before = BytesOf(edPtr);
    // The same class is accepted for the text property Name in the test above; it is the numeric
    // property that makes it refused here.
    SimHostValue data = SimHostValue::Data(u"7");
    exports.SetPropValue(host->Record(), edPtr, kNumber, data.Object());
    // 0x41424344 is 1094861636 in decimal, the number the box shows.
    SimHostValue other = SimHostValue::Other(0x41424344);
    exports.SetPropValue(host->Record(), edPtr, kNumber, other.Object());
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           "Kestrune property error | Got Buff type for non-string property \"N\".",
                           "Custom property | Assuming class ID 1094861636 is custom - but no "
                           "custom code yet written."}));
    EXPECT_EQ(Hex(BytesOf(edPtr)), Hex(before));
}

TEST_F(Editing, AnEmptyNumberIsReportedAndStillStored) {
    SimHostValue empty = SimHostValue::Wide(u"");
    exports.SetPropValue(host->Record(), edPtr, kNumber, empty.Object());
    EXPECT_EQ(Boxes(), std::vector<std::string>{
                           "Kestrune property error | Property size of property N (JSON type "
                           "Editbox Number) is 0!"});
    // The reallocation shows that the edit went on after the report, with a value of no bytes in
    // place of the four of the number.
    EXPECT_EQ(host->CallCount(Host::kCallReallocEditData), 1);
}

TEST_F(Editing, TheSizeQuestionWhenTheBlockDisagreesWithTheHost) {
    Bytes bytes = BytesOf(edPtr);
    const size_t totalAt = Kestrune::kPropertiesBlockOffset + Kestrune::kBlockTotalSizeBytesAt;
    // Only the field inside the block is changed. The block keeps its length, so the host's size
    // and the block's own total now differ by 50.
    Kestrune::StoreU32(&bytes[totalAt], uint32_t(bytes.size() + 50)); // totalSizeBytes lies
    Put(edPtr, bytes);
    SimHostValue text = SimHostValue::Wide(u"abc");

    // The answer has to be queued before the call, since the question is asked inside
    // SetPropValue.
    Sim::QueueBoxAnswers({7}); // No
    exports.SetPropValue(host->Record(), edPtr, kName, text.Object());
    // The comparison is with the altered bytes, so the wrong total must still be there: No does
    // not repair it either.
    EXPECT_EQ(Hex(BytesOf(edPtr)), Hex(bytes)) << "No: nothing changed";
    EXPECT_EQ(host->CallCount(Host::kCallReallocEditData), 0);

    Sim::QueueBoxAnswers({6}); // Yes: the host's size wins
    exports.SetPropValue(host->Record(), edPtr, kName, text.Object());
    void* moved = host->CurrentEditData(edPtr);
    const Bytes after = BytesOf(moved);
    // The new length is the host's size plus the one added byte, not the false total plus one, and
    // the field is set to match it.
    ASSERT_EQ(after.size(), bytes.size() + 1);
    EXPECT_EQ(Kestrune::LoadU32(&after[totalAt]), after.size());
    EXPECT_EQ(Value(moved, kName), "\"abc\"");
    // One question for each attempt; the boxes are not cleared in between.
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0], "Kestrune property warning | Change to property \"Name\" (JSON type "
                          "\"Editbox String\") caused reserved size to be different to actual "
                          "size. Press Yes to set it to Fusion's size (may corrupt "
                          "properties).\nPress No to cancel property change.");
}

TEST_F(Editing, LyingSizesNeverTakeAnExportOutsideTheBlock) {
    // Each case spoils one field; every export of the sheet is then called for every
    // property. Under AddressSanitizer a read or write past the host's block fails the test.
    const Bytes good = BytesOf(edPtr);
    // The offsets follow from the layout: the first entry is at 41, its title length at 47, and,
    // as that entry is 7 bytes long, the second is at 48. A block cut to 45 bytes ends right after
    // the first entry's size field, inside its head.
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
        int width;
    } cases[] = {
        {"propCount", 32, 0xFFFF, 2},
        {"first entrySize", 41, 0xFFFFFFF0, 4},
        {"second entrySize", 41 + 7, 0x7FFFFFFF, 4},
        {"an entrySize below its head", 41, 3, 4},
        {"a titleLength past its entry", 41 + 6, 0xFF, 1},
        {"totalSizeBytes", 36, 0xFFFFFFFF, 4},
        {"extSizeBytes smaller than the block", 0, 45, 4},
    };
    for (const Case& c : cases) {
        // Each case starts from the undamaged bytes, so only one field is wrong at a time.
        Bytes bytes = good;
        if (c.width == 4)
            Kestrune::StoreU32(&bytes[c.at], c.value);
        else if (c.width == 2)
            Kestrune::StoreU16(&bytes[c.at], uint16_t(c.value));
        else
            bytes[c.at] = uint8_t(c.value);
        // The host's block is exactly as long as extSizeBytes says.
        const uint32_t size = Kestrune::LoadU32(&bytes[0]);
        // The size may only stay the same or shrink, as the copy below reads that many bytes from
        // the vector. The one case that changes it lowers it to 45.
        void* block = host->NewEditData(size);
        std::memcpy(block, bytes.data(), size);
        SimHostValue text = SimHostValue::Wide(u"a much longer text than before");
        SimHostValue number = SimHostValue::Int(3);
        // Yes lets an edit go ahead when the size question comes up, so the code behind the
        // question runs on the damaged block too.
        Sim::QueueBoxAnswers({6, 6, 6, 6, 6, 6, 6, 6});
        // The list has seven properties, 0x80000 to 0x80006, so the last round asks for an ID one
        // past the end.
        for (uint32_t id = 0x80000; id < 0x80008; ++id) {
            // The answer does not matter here, only that the read stays inside the block; Value
            // also releases what it gets.
            Value(block, id);
            // Both values go to every property whatever its type. The long text tends to need more
            // room and the number less, so the block is renewed after each.
            exports.SetPropValue(host->Record(), block, id, text.Object());
            block = host->CurrentEditData(block);
            exports.SetPropValue(host->Record(), block, id, number.Object());
            block = host->CurrentEditData(block);
            exports.GetPropCheck(host->Record(), block, id);
            exports.SetPropCheck(host->Record(), block, id, 1);
        }
        EXPECT_FALSE(Boxes().empty()) << c.what << ": the damage is reported";
        // Without this, the boxes of one case would satisfy the check of the next.
        Sim::ClearBoxes();
        host->FreeEditData(block);
    }
}

} // namespace
