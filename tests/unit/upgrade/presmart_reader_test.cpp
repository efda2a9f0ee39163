// The pre-smart reader on old EDITDATA written by hand from the old layout: eHeader with
// extPrivateOffset 0, preSmartSize at 20, checkbox bytes at 24, then the bare values.
#include "framework/properties/presmart_reader.h"
#include "tests/unit/upgrade/upgrade_fixture.h"

namespace {

using namespace UpgradeTest;
using Kestrune::Properties::ReaderResult;
using Kestrune::Properties::ThePreSmartPropertyReader;

const char* const kDefinition = kPreSmartDefinition;
// 53 bytes: 24 of header and preSmartSize, one checkbox byte at 24, then the values. Name starts
// at 25, Count at 29, Mode at 33, Kind at 37, Area at 41 and Speed at 49. The cut sizes in the
// tests below are chosen from these offsets.
const Bytes kOld = PreSmartSample().Build();

// Runs old blocks through the one shared reader, which keeps its state between calls. ReadAll
// initialises it and asks for each property in order. Checkboxes does not initialise, so what it
// returns depends on the reading done before it, and it must follow a ReadAll.
class PreSmartReader : public DefinitionFixture {
  protected:
    // context_ points into old without copying it, so old has to outlive later calls that use the
    // same context, such as Checkboxes. Pass a named Bytes, not a temporary.
    std::vector<Answer> ReadAll(const Bytes& old, Answer* init = nullptr) {
        context_ = ContextFor(old);
        auto& reader = ThePreSmartPropertyReader();
        ReaderResult result;
        reader.Initialise(context_, result);
        // Flatten also releases the result's data, so the answer is copied out before the loop
        // reuses the result.
        if (init) *init = Flatten(result);
        std::vector<Answer> answers;
        for (uint32_t i = 0; i < Kestrune::CurrentPropertyCount(); ++i) {
            // Without the reset, a field that ReadProperty leaves alone would still show the
            // previous property's answer.
            result.Reset();
            reader.ReadProperty(i, result);
            answers.push_back(Flatten(result));
        }
        return answers;
    }
    std::vector<Answer> Checkboxes() {
        std::vector<Answer> answers;
        for (uint32_t i = 0; i < Kestrune::CurrentPropertyCount(); ++i) {
            ReaderResult result;
            ThePreSmartPropertyReader().ReadPropertyCheckbox(i, result);
            answers.push_back(Flatten(result));
        }
        return answers;
    }
    Kestrune::Properties::UpgradeContext context_;
};

TEST_F(PreSmartReader, ReadsEveryValueAndStepsOverAComboItemThatIsGone) {
    Define(kDefinition);
    Answer init{};
    // Kind holds item 7 of a two-item list, so it is passed on, but its four bytes must still be
    // consumed. Otherwise Area would start at 37 instead of 41 and every later value would be
    // wrong.
    EXPECT_EQ(ReadAll(kOld, &init), (std::vector<Answer>{
                                        {kFound, "42 6F 62", 1},
                                        {kFound, "2A 00 00 00", 0},
                                        {kFound, "63 65 65", 0}, // "cee", a copy
                                        {kPassOn, "", -1},
                                        {kFound, "80 02 00 00 E0 01 00 00", 0},
                                        {kFound, "63 00 00 00", 0},
                                        {kFound, "", 1}, // the checkbox after the last value
                                    }));
    EXPECT_EQ(init.kind, kFound);
    EXPECT_EQ(Checkboxes()[6], (Answer{kFound, "", 1}));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(PreSmartReader, AskingOnlyLaterIndexesStepsOverTheValuesBetween) {
    Define(kDefinition);
    context_ = ContextFor(kOld);
    auto& reader = ThePreSmartPropertyReader();
    ReaderResult result;
    reader.Initialise(context_, result);
    result.Reset();
    // Index 5 is the first one asked for. The reader has to walk over 4 + 4 + 4 + 4 + 8 = 24 bytes
    // of earlier values, from offset 25 to 49, using the definition to know each width.
    reader.ReadProperty(5, result);
    EXPECT_EQ(Flatten(result), (Answer{kFound, "63 00 00 00", 0}));
}

TEST_F(PreSmartReader, DataEndingInsideTheFourthValueKeepsTheFirstThree) {
    Define(kDefinition);
    // 24 + 1 + 4 + 4 + 4 + 2: two bytes of Kind's four.
    const Bytes old = PreSmartCutTo(39);
    const std::vector<Answer> answers = ReadAll(old);
    EXPECT_EQ(answers[0], (Answer{kFound, "42 6F 62", 1}));
    EXPECT_EQ(answers[2], (Answer{kFound, "63 65 65", 0}));
    for (size_t i = 3; i < answers.size(); ++i)
        EXPECT_EQ(answers[i].kind, kExcluded) << i;
    // The checkbox byte 0x41 is inside the block and has bit 6 set, yet Flag is excluded here.
    // Once a value cannot be read, the bits of that property and the later ones are refused too,
    // while the earlier ones stay readable.
    const std::vector<Answer> boxes = Checkboxes();
    EXPECT_EQ(boxes[0], (Answer{kFound, "", 1}));
    EXPECT_EQ(boxes[2], (Answer{kFound, "", 0}));
    for (size_t i = 3; i < boxes.size(); ++i)
        EXPECT_EQ(boxes[i].kind, kExcluded) << "old bit " << i << " is not taken";
}

TEST_F(PreSmartReader, ATextWithoutItsZeroByteSpendsTheReaderAtOnce) {
    Define(kDefinition);
    // The text fills offsets 25 to 27 and its end byte would be at 28. With no known end there is
    // no start for the next value, so all seven are excluded.
    const Bytes old = PreSmartCutTo(28); // "Bob" and no 0
    const std::vector<Answer> answers = ReadAll(old);
    for (const Answer& a : answers)
        EXPECT_EQ(a.kind, kExcluded);
    EXPECT_EQ(Checkboxes()[0].kind, kExcluded);
}

struct InitCase {
    const char* name;
    Bytes old;
};

TEST_F(PreSmartReader, IsExcludedWithoutPreSmartData) {
    Define(kDefinition);
    TestEditData::PreSmartBlock smart = PreSmartSample();
    smart.privateOffset = 20; // smart data
    TestEditData::PreSmartBlock small = PreSmartSample();
    // 19 is less than the offset of the size field itself, so it cannot describe a block with
    // values.
    small.preSmartSize = 19;
    TestEditData::PreSmartBlock negative = PreSmartSample();
    // 0x35 is the true size, 53, with the sign bit added. Read as a signed number it is
    // -2147483595; the low bits alone would look valid.
    negative.preSmartSize = 0x80000035;
    // An empty Bytes becomes a null pointer with size 0 in ContextFor. The last case stops at 22
    // bytes, halfway through the size field at 20 to 23.
    const InitCase cases[] = {
        {"no old EDITDATA", {}},
        {"smart data", smart.Build()},
        {"preSmartSize 19", small.Build()},
        {"negative preSmartSize", negative.Build()},
        {"no room for preSmartSize", Bytes(kOld.begin(), kOld.begin() + 22)},
    };
    // ReadAll keeps calling ReadProperty after a refused Initialise, so this also checks that the
    // reader stays excluded when a caller goes on asking.
    for (const InitCase& c : cases) {
        Answer init{};
        const std::vector<Answer> answers = ReadAll(c.old, &init);
        EXPECT_EQ(init.kind, kExcluded) << c.name;
        EXPECT_EQ(answers[0].kind, kExcluded) << c.name;
    }
}

TEST_F(PreSmartReader, NeverReadsPastTheHostBlockWhateverPreSmartSizeClaims) {
    Define(kDefinition);
    // preSmartSize says 53, the host block (extSizeBytes and the view) holds 30 bytes,
    // the heap copy exactly 30 so that AddressSanitizer sees any read beyond.
    TestEditData::PreSmartBlock cut = PreSmartSample();
    cut.cutTo = 30;
    // Cutting alone would make both sizes agree. Setting this one back to 53 makes them differ,
    // and the smaller host size has to win.
    cut.preSmartSize = 53;
    Bytes old = cut.Build();
    const std::vector<Answer> answers = ReadAll(old);
    EXPECT_EQ(answers[0], (Answer{kFound, "42 6F 62", 1}));
    EXPECT_EQ(answers[1].kind, kExcluded); // two of Count's four bytes are inside
}

TEST_F(PreSmartReader, CheckboxBitsBeyondTheBlockAreNotRead) {
    // 17 properties need 3 checkbox bytes; the block ends after the first.
    std::string definition = "[";
    for (int i = 0; i < 17; ++i)
        definition += std::string(i ? "," : "") +
                      R"({"Type": "Checkbox", "Title": "C)" + std::to_string(i) +
                      R"(", "DefaultState": false})";
    Define(definition + "]");
    // The host size is 25, so the only checkbox byte is at offset 24. It holds the bits of
    // properties 0 to 7; property 8 would need offset 25, which only the claimed 40 covers.
    const Bytes old = {25, 0, 0, 0, 25, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                       40, 0, 0, 0, // preSmartSize claims 40
                       0xFF};
    const std::vector<Answer> answers = ReadAll(old);
    EXPECT_EQ(answers[7], (Answer{kFound, "", 1}));
    EXPECT_EQ(answers[8].kind, kExcluded);
    EXPECT_EQ(Checkboxes()[8].kind, kExcluded);
}

// The extension's own list: Group, Checkbox, Edit spin, Group, Checkbox, Checkbox. Its
// pre-smart data ends after the Edit spin's value; the Group after it stores nothing, so
// reaching the end there must not cost the two checkboxes after it their states.
TEST_F(PreSmartReader, AGroupAfterTheLastValueKeepsTheLaterCheckboxes) {
    Define(R"json([
      {"Type": "Group", "Title": "General"},
      {"Type": "Checkbox", "Title": "Require User Gesture", "DefaultState": true},
      {"Type": "Edit spin", "Title": "Operation Timeout (MS)", "DefaultState": 5000},
      {"Type": "Group", "Title": "Advanced"},
      {"Type": "Checkbox", "Title": "Debug Mode", "DefaultState": false},
      {"Type": "Checkbox", "Title": "Block When Unfocused/Hidden", "DefaultState": true}
    ])json");
    const Bytes old = {
        29, 0, 0, 0, 29, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // eHeader, pre-smart
        29, 0, 0, 0,                                                  // preSmartSize 29
        0x31,                                                         // bits 0, 4, 5
        0x10, 0x27, 0x00, 0x00,                                       // 10000
    };
    // Stored bits win over the definition's defaults: property 1 reads 0 although it defaults to
    // true, and property 4 reads 1 although it defaults to false. Bit 0 is set for the first
    // Group, but a Group is passed on without a checkbox state.
    EXPECT_EQ(ReadAll(old), (std::vector<Answer>{
                                {kPassOn, "", -1},
                                {kFound, "", 0},
                                {kFound, "10 27 00 00", 0},
                                {kPassOn, "", -1},
                                {kFound, "", 1},
                                {kFound, "", 1},
                            }));
}

} // namespace
