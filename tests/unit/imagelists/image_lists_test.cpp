// EditProp with the simulated host's image editors, and EnumElts with its callbacks.
#include "framework/properties/build_editdata.h"
#include "host/exports.h"
#include "platform/os.h"
#include "simhost/sim_editor_services.h"
#include "tests/unit/upgrade/upgrade_fixture.h"

namespace {

using namespace UpgradeTest;

// Tests follow one path: Define sets the current definition, NewObject or HostCopy puts an object
// in a host block, and EditProp or EnumElts runs on it. The simulated services record the calls,
// which the tests then compare with the stored bytes.
class ImageLists : public DefinitionFixture {
  protected:
    // A new object of the current definition in a block the host owns.
    void* NewObject() {
        void* handle = Kestrune::Properties::BuildEditData(host_.Record());
        EXPECT_NE(handle, nullptr);
        const uint8_t* p = static_cast<const uint8_t*>(Os::GlobalLockBlock(handle));
        // The object begins with its own total size, which tells how much to allocate and copy.
        const uint32_t size = Kestrune::LoadU32(p);
        void* edPtr = host_.NewEditData(size);
        std::memcpy(edPtr, p, size);
        // The copy is complete here, and p must not be used any more: the block is unlocked and
        // then freed, leaving the host's copy as the only one.
        Os::GlobalUnlockBlock(handle);
        Os::GlobalFreeBlock(handle);
        return edPtr;
    }
    // Puts hand-written bytes into a host block, for objects the current definition would not
    // produce itself.
    void* HostCopy(const Bytes& bytes) {
        void* edPtr = host_.NewEditData(uint32_t(bytes.size()));
        std::memcpy(edPtr, bytes.data(), bytes.size());
        return edPtr;
    }
    // The stored value of property 0 (the first entry, after one checkbox byte).
    std::string Value0(void* edPtr) {
        const uint8_t* p = static_cast<const uint8_t*>(edPtr);
        // Two 20-byte headers and one checkbox byte come first: 20 + 20 + 1 = 41.
        const uint32_t entry = 41;
        const uint32_t size = Kestrune::LoadU32(p + entry);
        const uint32_t title = p[entry + 6];
        // An entry is a 4-byte size that counts itself, a 2-byte type, a title length byte, the
        // title and then the value. An entry of size 14 with a one-letter title thus has 14 - 7 -
        // 1 = 6 value bytes.
        return Hex(p + entry + 7 + title, size - 7 - title);
    }
    // Identifiers start at 0x80000 for property 0. edPtr is taken by reference because storing a
    // longer value can move the object; the caller must go on with the new address.
    int32_t Edit(void*& edPtr, uint32_t id = 0x80000) {
        const int32_t answer = EditProp(host_.Record(), edPtr, id);
        if (services_.LastReallocatedEditData()) edPtr = services_.LastReallocatedEditData();
        return answer;
    }

    // Must stay declared before services_, which is constructed from it.
    SimHost host_;
    SimEditorServices services_{host_};
};

TEST_F(ImageLists, ANewSingleImageOpensWithIdentifier0AndStoresTheEditedOne) {
    Define(R"json([{"Type": "Image List", "Title": "Icon", "MaxNumImages": 1}])json");
    void* edPtr = NewObject();
    // A new image list stores a 16-bit count of zero and no images.
    EXPECT_EQ(Value0(edPtr), "00 00");
    // The first value is the editor's answer, nonzero for accepted; the list holds the images it
    // hands back.
    services_.QueueImageEdit({1, {5}});
    EXPECT_EQ(Edit(edPtr), 1);
    ASSERT_EQ(services_.ImageEditCalls().size(), 1u);
    const SimImageEditCall& call = services_.ImageEditCalls()[0];
    EXPECT_FALSE(call.list);
    EXPECT_EQ(call.size, 24u);
    EXPECT_FALSE(call.hasWindowTitle);
    EXPECT_EQ(call.image, 0u);
    // The same bit that FixedNumOfImages sets, here caused by MaxNumImages being 1.
    EXPECT_EQ(call.options, 0x10u) << "one image: the count is fixed";
    EXPECT_EQ(call.width, 1);
    EXPECT_EQ(call.height, 1);
    EXPECT_EQ(call.parentWindow, kSimHostEditorWindow);
    // Count 1, then image 5, each as a little-endian 16-bit value.
    EXPECT_EQ(Value0(edPtr), "01 00 05 00");
    EXPECT_TRUE(Boxes().empty()) << ::testing::PrintToString(Boxes());
}

TEST_F(ImageLists, TheListEditorGetsTheStoredImagesAndStoresTheNewList) {
    // The definition includes two odd values on purpose: a width of 0, which reaches the editor as
    // 1, and a number among the titles, which becomes an empty title so that "Down" keeps its
    // position.
    Define(R"json([{"Type": "Image List", "Title": "Frames", "MaxNumImages": 4,
                    "WindowTitle": "Pick frames", "ImageSize": [0, 32],
                    "ImageTitles": ["Up", 5, "Down"]}])json");
    void* edPtr = NewObject();
    // Two results are queued so that the second edit starts from what the first one stored.
    services_.QueueImageEdit({1, {7, 9}});
    services_.QueueImageEdit({1, {7, 9, 11}});
    ASSERT_EQ(Edit(edPtr), 1);
    EXPECT_EQ(Value0(edPtr), "02 00 07 00 09 00");
    ASSERT_EQ(Edit(edPtr), 1);
    EXPECT_EQ(Value0(edPtr), "03 00 07 00 09 00 0B 00") << "8 bytes: count 3 and three images";

    ASSERT_EQ(services_.ImageEditCalls().size(), 2u);
    // The second call is the interesting one: it must receive images 7 and 9 from the first edit,
    // not the new list.
    const SimImageEditCall& call = services_.ImageEditCalls()[1];
    EXPECT_TRUE(call.list);
    EXPECT_EQ(call.size, 40u);
    EXPECT_EQ(Narrow(call.windowTitle), "Pick frames");
    EXPECT_EQ(call.count, 2u);
    EXPECT_EQ(call.maxCount, 4u);
    EXPECT_EQ(call.reserved, 0u);
    EXPECT_EQ(call.images, (std::vector<uint16_t>{7, 9}));
    ASSERT_TRUE(call.hasTitles);
    EXPECT_EQ(call.titles, (std::vector<std::u16string>{u"Up", u"", u"Down"}));
    EXPECT_EQ(call.options, 0u);
    EXPECT_EQ(call.width, 1) << "ImageSize [0, 32]";
    EXPECT_EQ(call.height, 32);
}

// bit is the whole expected option value and may cover several bits, as 0x6 does for
// HotSpotAndActionPoint.
struct OptionCase {
    const char* key;
    uint32_t bit;
};

TEST_F(ImageLists, EachBooleanKeySetsItsOptionBit) {
    const OptionCase cases[] = {
        {"FixedImageSize", 0x1},     {"HotSpotAndActionPoint", 0x6}, {"16Colors", 0x8},
        {"FixedNumOfImages", 0x10},  {"NoTransparentColor", 0x20},   {"NoAlphaChannel", 0x40},
        {"AllowEmpty", 0x80},
    };
    for (const OptionCase& c : cases) {
        // Only a JSON true sets the option; the number 1 counts as unset, just like false.
        for (const char* value : {"true", "false", "1"}) {
            // MaxNumImages is 3 because a maximum of 1 would set 0x10 by itself and disturb the
            // comparison.
            Define(std::string(R"json([{"Type": "Image List", "Title": "L", "MaxNumImages": 3, ")json") +
                   c.key + "\": " + value + "}]");
            void* edPtr = NewObject();
            // Calls accumulate over the rounds, so each round checks for one more than before.
            const size_t before = services_.ImageEditCalls().size();
            Edit(edPtr); // no script: the editor cancels
            ASSERT_EQ(services_.ImageEditCalls().size(), before + 1);
            EXPECT_EQ(services_.ImageEditCalls().back().options,
                      std::string(value) == "true" ? c.bit : 0u)
                << c.key << ": " << value;
        }
    }
}

TEST_F(ImageLists, ACancelledEditorLeavesEditDataAlone) {
    Define(R"json([{"Type": "Image List", "Title": "L", "MaxNumImages": 3}])json");
    void* edPtr = NewObject();
    // The script changes the images but answers 0, so the new list must be dropped and no
    // reallocation requested.
    services_.QueueImageEdit({0, {1, 2}});
    EXPECT_EQ(Edit(edPtr), 0);
    EXPECT_EQ(Value0(edPtr), "00 00");
    EXPECT_EQ(host_.CallCount(Host::kCallReallocEditData), 0);
}

TEST_F(ImageLists, AMaximumBeyondWhatTheCountCanHoldIsRefusedWithABox) {
    // The stored count has 16 bits, so 65535 is the largest maximum. The values are one above it,
    // a negative number, and 2^32 - 1 written as a floating-point number.
    for (const char* max : {"65536", "-1", "4294967295.0"}) {
        Define(std::string(R"json([{"Type": "Image List", "Title": "Huge", "MaxNumImages": )json") +
               max + "}]");
        void* edPtr = NewObject();
        // An accepting result is queued, so the 0 expected from Edit cannot come from a cancelled
        // editor.
        services_.QueueImageEdit({1, {1}});
        EXPECT_EQ(Edit(edPtr), 0) << max;
        EXPECT_TRUE(services_.ImageEditCalls().empty()) << max;
        const std::vector<std::string> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u) << max;
        // The first 50 characters end at the quote that opens the property title.
        EXPECT_EQ(boxes[0].substr(0, 50), "Property error - Quillmoth | Image List property \"") << max;
        EXPECT_NE(boxes[0].find("at most 65535"), std::string::npos) << boxes[0];
    }
    // The limit itself is still allowed and must reach the editor unchanged.
    Define(R"json([{"Type": "Image List", "Title": "Most", "MaxNumImages": 65535}])json");
    void* edPtr = NewObject();
    Edit(edPtr);
    ASSERT_EQ(services_.ImageEditCalls().size(), 1u);
    EXPECT_EQ(services_.ImageEditCalls()[0].maxCount, 65535u);
}

TEST_F(ImageLists, AStoredCountAboveTheMaximumDoesNotOpenTheEditor) {
    Define(R"json([{"Type": "Image List", "Title": "L", "MaxNumImages": 2}])json");
    // Count 3 stored by an older definition that allowed more.
    const Bytes old = {55, 0, 0, 0, 55, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 20, 0, 0, 0,
                       '1', 'T', 'S', 'K', 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 55, 0, 0, 0,
                       0x00, 14, 0, 0, 0, 23, 0, 1, 'L', 3, 0, 1, 0, 2, 0, 3, 0};
    void* edPtr = HostCopy(old);
    // As the queued result would be accepted, an answer of 0 shows that the editor was not
    // reached.
    services_.QueueImageEdit({1, {1}});
    EXPECT_EQ(Edit(edPtr), 0);
    EXPECT_TRUE(services_.ImageEditCalls().empty());
}

TEST_F(ImageLists, OtherPropertiesAndIdentifiersOpenNothing) {
    Define(R"json([{"Type": "Editbox Number", "Title": "N", "DefaultState": 1},
                   {"Type": "Image List", "Title": "L"}])json");
    void* edPtr = NewObject();
    // Property 0 exists but is a number, so its identifier opens no image editor. The next two
    // identifiers lie just below the first property and just past the last, since two properties
    // use 0x80000 and 0x80001.
    EXPECT_EQ(Edit(edPtr, 0x80000), 0);
    EXPECT_EQ(Edit(edPtr, 0x7FFFF), 0);
    EXPECT_EQ(Edit(edPtr, 0x80002), 0);
    EXPECT_TRUE(services_.ImageEditCalls().empty());
    EXPECT_TRUE(Boxes().empty());
}

// ---------------------------------------------------------------------------------
// EnumElts
// ---------------------------------------------------------------------------------

// Two image lists of 2 and 3 images and a font, written by hand.
const Bytes kElements = {
    0x51, 0, 0, 0, 0x51, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 20, 0, 0, 0, // eHeader
    '1', 'T', 'S', 'K', 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0x51, 0, 0, 0, 0x00,
    14, 0, 0, 0, 23, 0, 1, 'A', 2, 0, 0x0A, 0, 0x0B, 0,
    16, 0, 0, 0, 23, 0, 1, 'B', 3, 0, 0x14, 0, 0x15, 0, 0x16, 0,
    10, 0, 0, 0, 17, 0, 1, 'F', 42, 0,
};

// Reduces recorded calls to their identifiers in call order, so order and completeness are checked
// together.
std::vector<uint16_t> Ids(const std::vector<SimElementCall>& calls) {
    std::vector<uint16_t> ids;
    for (const SimElementCall& c : calls)
        ids.push_back(c.id);
    return ids;
}

TEST_F(ImageLists, EnumerationReportsEveryImageAndFontInPlace) {
    // The definition is empty, yet the elements are found: enumeration goes by the types stored in
    // the entries.
    Define("[]");
    // A mutable copy, since EnumElts takes a writable pointer and other tests share kElements.
    Bytes ed = kElements;
    // 41 bytes before the entries, then 14 + 16 + 10 for A, B and F make 81, which is 0x51.
    ASSERT_EQ(ed.size(), 0x51u);
    EXPECT_EQ(EnumElts(host_.Record(), ed.data(), SimEditorServices::EnumerateFunction(),
                       SimEditorServices::UndoFunction(), 11, 22),
              0);
    const std::vector<SimElementCall>& calls = services_.Enumerated();
    EXPECT_EQ(Ids(calls), (std::vector<uint16_t>{0x0A, 0x0B, 0x14, 0x15, 0x16, 42}));
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].kind, 0);
    EXPECT_EQ(calls[5].kind, 1);
    // F starts at 41 + 14 + 16 = 71; its 7 fixed bytes and one-letter title put the font
    // identifier at 79. The callback gets the address inside the object, not that of a copy.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(calls[5].pointer), ed.data() + 79) << "inside EDITDATA";
    EXPECT_EQ(calls[2].a, 11);
    EXPECT_EQ(calls[2].b, 22);
    EXPECT_TRUE(services_.Undone().empty());
}

TEST_F(ImageLists, ARefusedImageUndoesTheAcceptedOnesInReverseOrder) {
    Define("[]");
    Bytes ed = kElements;
    // Calls are counted from 1. The fourth is 0x15, the second image of B, which the box reports
    // as ID 21; 9 becomes the result of EnumElts.
    services_.RefuseEnumerationAt(4, 9);
    EXPECT_EQ(EnumElts(host_.Record(), ed.data(), SimEditorServices::EnumerateFunction(),
                       SimEditorServices::UndoFunction(), 0, 0),
              9);
    // The refused image itself is not undone, only the three accepted before it, last one first.
    EXPECT_EQ(Ids(services_.Undone()), (std::vector<uint16_t>{0x14, 0x0B, 0x0A}));
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           "EnumElts - Quillmoth | Adding image of property B, ID 21 failed! Error "
                           "9.\n"}));
}

TEST_F(ImageLists, ARefusedFontUndoesEveryImage) {
    Define("[]");
    Bytes ed = kElements;
    // The sixth call is the font, after both lists, so all five images have to be undone across
    // two properties.
    services_.RefuseEnumerationAt(6, 3);
    EXPECT_EQ(EnumElts(host_.Record(), ed.data(), SimEditorServices::EnumerateFunction(),
                       SimEditorServices::UndoFunction(), 0, 0),
              3);
    EXPECT_EQ(Ids(services_.Undone()), (std::vector<uint16_t>{0x16, 0x15, 0x14, 0x0B, 0x0A}));
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           "EnumElts - Quillmoth | Adding font property F, font ID 42 failed! Error "
                           "3.\n"}));
}

TEST_F(ImageLists, NothingToEnumerateCallsNeitherFunction) {
    Define(R"json([{"Type": "Editbox Number", "Title": "N", "DefaultState": 1}])json");
    void* edPtr = NewObject();
    EXPECT_EQ(EnumElts(host_.Record(), edPtr, SimEditorServices::EnumerateFunction(),
                       SimEditorServices::UndoFunction(), 0, 0),
              0);
    EXPECT_TRUE(services_.Enumerated().empty());
}

TEST_F(ImageLists, AnImageCountBeyondTheEntryIsNotFollowedOutOfIt) {
    Define("[]");
    Bytes ed = kElements;
    // Offset 8 in the entry is the low byte of the image count, after the size, type, title length
    // and title. 255 images would need 510 bytes, but the entry has room for two.
    ed[41 + 8] = 0xFF; // A claims 255 images but holds 2
    EnumElts(host_.Record(), ed.data(), SimEditorServices::EnumerateFunction(),
             SimEditorServices::UndoFunction(), 0, 0);
    // The reading of A stops at the end of its entry, and B and F are still found where they
    // belong.
    EXPECT_EQ(Ids(services_.Enumerated()), (std::vector<uint16_t>{0x0A, 0x0B, 0x14, 0x15, 0x16, 42}));
}

} // namespace
