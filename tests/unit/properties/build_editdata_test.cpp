// A new object's EDITDATA built from the defaults: the bytes, the size limit, and what the
// chain does with properties nothing can answer.
#include "properties_fixture.h"

#include "framework/properties/build_editdata.h"
#include "framework/properties/editdata_format.h"
#include "platform/os.h"

namespace {

using namespace PropertiesTest;

// Builds EDITDATA from whatever list Define last set and compares it byte for byte with
// hand-assembled blocks, mostly as hex text so that a mismatch is readable. Messages the framework
// shows are collected and read through Boxes(), which is how the tests tell a clean build from one
// that reported something.
class NewEditData : public DefinitionTest {
  protected:
    // The built EDITDATA's bytes; empty when BuildEditData answers null.
    Bytes Build() {
        // Counted before the build, so that the null path can show that a refused object leaves no
        // global block behind.
        const int32_t before = Sim::LiveGlobalBlocks();
        void* handle = Kestrune::Properties::BuildEditData(nullptr);
        if (!handle) {
            EXPECT_EQ(Sim::LiveGlobalBlocks(), before) << "nothing is left allocated";
            return {};
        }
        const uint8_t* block = static_cast<const uint8_t*>(Os::GlobalLockBlock(handle));
        // The first 32-bit field of the block is its total size. The copy relies on it, so the
        // size checks in the tests check this field too.
        const uint32_t size = Kestrune::LoadU32(block);
        // The bytes are copied out before the unlock and free, after which the block pointer is no
        // longer valid.
        Bytes bytes(block, block + size);
        Os::GlobalUnlockBlock(handle);
        Os::GlobalFreeBlock(handle);
        return bytes;
    }
};

TEST_F(NewEditData, ASmallListsObjectIsThe166BytesOfTheFormat) {
    Define(TestEditData::kSampleProperties);
    EXPECT_EQ(Hex(Build()), Hex(TestEditData::SampleBlock().Build()));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(NewEditData, NoPropertiesGiveTheFortyByteHead) {
    for (const char* properties : {"", "[]"}) {
        Define(properties);
        const Bytes bytes = Build();
        ASSERT_EQ(bytes.size(), 40u) << properties;
        // After the tag come the two hashes: ~0x811C9DC5 is 0x7EE3623A, stored low byte first as
        // 3A 62 E3 7E. Then follow a count of 0 and the total size 0x28, which is 40.
        EXPECT_EQ(Hex(bytes.data() + 20, 20),
                  "31 54 53 4B 3A 62 E3 7E 3A 62 E3 7E 00 00 00 00 28 00 00 00")
            << "the hashes of no properties are the complement of the offset basis";
    }
}

TEST_F(NewEditData, ValuesTitlesAndCheckboxBits) {
    Define(R"([{"Type": "Text", "Title": "Static", "DefaultState": "hello"},
               {"Type": "Editbox String", "Title": "Name", "DefaultState": "ab",
                "CheckboxDefaultState": true},
               {"Type": "Combo Box", "Title": "Mode", "Items": ["Document", "Element by ID"],
                "DefaultState": "Element by ID"},
               {"Type": "Size", "Title": "S", "DefaultState": [640, 480]},
               {"Type": "Image List", "Title": "I"},
               {"Type": "Checkbox", "Title": "Off", "DefaultState": false},
               {"Type": "Editbox Float", "Title": "F", "DefaultState": 0.5},
               {"Type": "Checkbox", "Title": "On", "DefaultState": true},
               {"Type": "Folder", "Title": "Fo"}, {"Type": "FolderEnd"}])");
    Bytes expected;
    Append32(expected, 0); // sizes filled below
    Append32(expected, 0);
    Append32(expected, 2);
    Append32(expected, 0);
    Append32(expected, 20);
    expected.insert(expected.end(), {'1', 'T', 'S', 'K'});
    // Both hashes are stored complemented, the one over titles and types first.
    Append32(expected, ~sdk_->hashTitlesAndTypes);
    Append32(expected, ~sdk_->hashTypes);
    // The count covers every entry, FolderEnd included.
    Append16(expected, 10);
    Append16(expected, 0);
    Append32(expected, 0);
    // One bit per property, lowest bit first, so ten properties need two bytes. Off (5) leaves its
    // bit clear, and the second byte covers the two folder rows.
    expected.push_back(0x82); // Name (1) and On (7)
    expected.push_back(0x00);
    // A static row stores neither its title nor its text, only a bare entry that keeps the
    // position.
    AppendEntry(expected, 1, "", {});
    AppendEntry(expected, 5, "Name", {'a', 'b'});
    // A combo box stores the text of the chosen item and not its index.
    AppendEntry(expected, 7, "Mode",
                Bytes{'E', 'l', 'e', 'm', 'e', 'n', 't', ' ', 'b', 'y', ' ', 'I', 'D'});
    // 640 is 0x280 and 480 is 0x1E0, each as a 32-bit little-endian number.
    AppendEntry(expected, 8, "S", {0x80, 0x02, 0, 0, 0xE0, 0x01, 0, 0});
    AppendEntry(expected, 23, "I", {0, 0});
    // A checkbox entry carries no data, on or off; the state is found only in the checkbox bytes.
    AppendEntry(expected, 10, "Off", {});
    // 0.5 as a 32-bit float is 0x3F000000.
    AppendEntry(expected, 21, "F", {0, 0, 0, 0x3F});
    AppendEntry(expected, 10, "On", {});
    AppendEntry(expected, 2, "", {});
    AppendEntry(expected, 3, "", {});
    // The total size stands at offsets 0, 4 and 36 and is known only once all entries are
    // appended.
    for (int at : {0, 4, 36})
        for (int i = 0; i < 4; ++i)
            expected[at + i] = uint8_t(expected.size() >> (8 * i));
    EXPECT_EQ(Hex(Build()), Hex(expected));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(NewEditData, TheSizeLimitIs65534Bytes) {
    // 40 + 1 checkbox byte + a 7-byte head and a 1-byte title: 49 bytes besides the text.
    auto withText = [](size_t length) {
        return R"([{"Type": "Editbox String", "Title": "t", "DefaultState": ")" +
               std::string(length, 'x') + R"("}])";
    };
    // 65485 characters of text and 49 other bytes make exactly 65534, the largest block that is
    // built.
    Define(withText(65534 - 49));
    EXPECT_EQ(Build().size(), 65534u);
    EXPECT_TRUE(Boxes().empty());

    // One character more makes 65535, which is already refused.
    Define(withText(65535 - 49));
    EXPECT_TRUE(Build().empty());
    EXPECT_EQ(Boxes(), std::vector<std::string>{
                           "Properties too big | New EDITDATA was too big to store all the initial "
                           "properties; needed 65535 bytes, but 65535 is the maximum possible."});
}

TEST_F(NewEditData, ALongTextDefaultBeforeOtherPropertiesStillMakesAnObject) {
    Define(R"([{"Type": "Editbox String", "Title": "t", "DefaultState": ")" +
           std::string(5000, 'y') +
           R"("}, {"Type": "Edit spin", "Title": "s", "DefaultState": 9}])");
    const Bytes bytes = Build();
    // The head and one checkbox byte, then two entries, each with a 7-byte head and a 1-byte
    // title, holding 5000 and 4 bytes of data.
    ASSERT_EQ(bytes.size(), 40u + 1 + 7 + 1 + 5000 + 7 + 1 + 4);
    // The last entry is 12 bytes long and Edit spin is type 12, hence the two equal numbers. Then
    // come title length 1, 's' and the value 9.
    EXPECT_EQ(Hex(bytes.data() + bytes.size() - 12, 12), "0C 00 00 00 0C 00 01 73 09 00 00 00");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(NewEditData, APropertyNoReaderAnswersKeepsAnEmptyEntry) {
    Define(R"([{"Type": "Editbox Number", "Title": "n"}, {"Type": "Font", "Title": "f"},
               {"Type": "Edit spin", "Title": "s", "DefaultState": 1}])");
    const Bytes bytes = Build();
    // The number without a default is an error of the reader and is reported twice, once by the
    // reader and once for the whole chain. The reader passes the Font on without an error, so only
    // the chain's message appears for it.
    EXPECT_EQ(Boxes(),
              (std::vector<std::string>{
                  "Property conversion error | JSONPropertyReader converter encountered a "
                  "failure: JSONPropertyReader: JSON item n, ID 0, language UK English has "
                  "no default value.. Delegating.",
                  "Property conversion error | All converters have failed for property 0 "
                  "(n). Your property data is corrupt beyond recovery or reset. Please "
                  "re-add the object to frame.",
                  "Property conversion error | All converters have failed for property 1 "
                  "(f). Your property data is corrupt beyond recovery or reset. Please "
                  "re-add the object to frame."}));
    // Empty entries hold the places of the first two properties, so the third is still found at
    // its own index.
    Bytes entries;
    AppendEntry(entries, 6, "n", {});
    AppendEntry(entries, 17, "f", {});
    AppendEntry(entries, 12, "s", {1, 0, 0, 0});
    ASSERT_EQ(bytes.size(), 41u + entries.size());
    EXPECT_EQ(Hex(bytes.data() + 41, entries.size()), Hex(entries))
        << "propCount 3 promises three entries";
}

TEST_F(NewEditData, AReaderThatCannotStartMeansNoObject) {
    std::string many = "[";
    // 1001 entries are more than the reader accepts. It drops out at initialisation, and with no
    // other reader left there is no object.
    for (int i = 0; i < 1001; ++i)
        many += std::string(i ? "," : "") + R"({"Type": "Group"})";
    Define(many + "]");
    EXPECT_TRUE(Build().empty());
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           "Property error | JSONPropertyReader: Properties is the wrong type, "
                           "expected an array.\n",
                           "Property conversion error | All Quillmoth property readers have "
                           "failed. Your property data is corrupt beyond recovery or reset. Please "
                           "re-add the object to frame."}));
}

TEST_F(NewEditData, AFailedAllocationIsShown) {
    Define(TestEditData::kSampleProperties);
    // The sample needs a block of 166 bytes, the size that the message reports.
    Sim::FailGlobalAllocs(1);
    EXPECT_TRUE(Build().empty());
    EXPECT_EQ(Boxes(),
              std::vector<std::string>{
                  "GlobalAlloc failed | Failed to allocate 166 bytes for data during upgrade."});
}

} // namespace

namespace {

using namespace Kestrune::Properties;

// A stored-data reader that answers every property with one byte and a set checkbox, as a
// reader copying checkbox bits by position would.
class EveryBitReader final : public PropertyReader {
  public:
    void Initialise(UpgradeContext&, ReaderResult& result) override {
        // -1 stands for no checkbox state, as opposed to 0 for clear and 1 for set.
        result.SetFound(nullptr, 0, nullptr, -1);
    }
    void ReadProperty(uint32_t, ReaderResult& result) override {
        // Static, so that the address given to the result stays valid after the call returns.
        static const uint8_t value = 0x5A;
        result.SetFound(&value, 1, nullptr, 1);
    }
    void ReadPropertyCheckbox(uint32_t, ReaderResult& result) override {
        result.SetFound(nullptr, 0, nullptr, 1);
    }
};

TEST_F(NewEditData, OnlyPropertiesWithACheckboxGetABit) {
    // b has a bit by its type. c has one because the CheckboxDefaultState key is there, even
    // though it says false. a and d have none, so the reader's set state must be dropped for them.
    Define(R"([{"Type": "Editbox Number", "Title": "a"}, {"Type": "Checkbox", "Title": "b"},
               {"Type": "Editbox Number", "Title": "c", "CheckboxDefaultState": false},
               {"Type": "Group", "Title": "d"}])");
    EveryBitReader reader;
    UpgradeContext context;
    context.jsonProperties = &Kestrune::CurrentProperties();
    ConvertedData data;
    // Only this reader is in the chain, so no value or state can come from the JSON defaults.
    ASSERT_TRUE(ConvertProperties(context, {{&reader, "EveryBitReader", u""}}, data));
    EXPECT_EQ(Hex(data.checkboxBytes), "06") << "bits 1 and 2 only";
}

TEST_F(NewEditData, ACustomPropertyIsStoredAsCustom) {
    Define(R"([{"Type": "Checkbox", "Title": "k", "DefaultState": false},
               {"Type": "Custom widget", "Title": "w"}])");
    // 27 plus the JSON index 1. This number is for the host table and must not reach the stored
    // data, where it would change with the property's position.
    EXPECT_EQ(sdk_->EdittimeProperties[1].hostType, 28u);
    const Bytes bytes = Build();
    ASSERT_EQ(bytes.size(), 40u + 1 + 8 + 8);
    // Offset 49 is past the head, the checkbox byte and the 8-byte entry of k. The entry reads
    // length 8, type 0x12, title length 1 and 'w', with no value.
    EXPECT_EQ(Hex(bytes.data() + 49, 8), "08 00 00 00 12 00 01 77") << "typeId 18, not 28";
}

} // namespace
