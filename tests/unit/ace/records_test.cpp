// ACEInfoRecord construction: the host layout, the type tables, and what broken
// entries do to a kind's list.
#include "ace_fixture.h"

namespace {

using AceTest::AceDefinition;
using AceTest::BoxTexts;
using Kestrune::AddActionInfo;
using Kestrune::AddConditionInfo;
using Kestrune::AddExpressionInfo;

// ---------------------------------------------------------------------------------
// The extension's own definition
// ---------------------------------------------------------------------------------

TEST_F(AceDefinition, RealDefinitionBuildsEveryRecordWithoutABox) {
    // A refused entry would shorten its kind's list and open a box, so the three sizes and the
    // empty box list together show that the whole definition was accepted.
    LoadReal();
    BuildAllRecords();
    EXPECT_EQ(sdk_->ActionInfos.size(), 12u);
    EXPECT_EQ(sdk_->ConditionInfos.size(), 13u);
    EXPECT_EQ(sdk_->ExpressionInfos.size(), 42u);
    EXPECT_TRUE(Sim::Boxes().empty());
    // A record takes its ID from the number of records already built, so ID and list position must
    // agree. The exports that answer by ID depend on this.
    for (size_t id = 0; id < sdk_->ExpressionInfos.size(); ++id)
        EXPECT_EQ(sdk_->ExpressionInfos[id][Kestrune::kRecordIdWord], id);
}

// The host reads these bytes; the fixtures are written out by hand, little-endian.
TEST_F(AceDefinition, RealRecordsByteForByte) {
    LoadReal();
    BuildAllRecords();
    // `record` points at the start of the whole record, the float flags word included, and not at
    // the later address that the host is given.
    struct Case {
        const char* what;
        const uint16_t* record;
        std::vector<uint8_t> bytes;
    };
    // Words are written low byte first. Action 3 reads as float flags 0, ID 3, flags 0, count 2,
    // codes 45 and 22, then two parameter IDs of 0: eight words, 16 bytes. In condition 9 the
    // bytes 0x20, 0x02 are the flags word 0x220.
    const Case cases[] = {
        // float flags, ID, flags, count, codes..., parameter IDs...
        {"action 0 (Text)", sdk_->ActionInfos[0], {0, 0, 0, 0, 0, 0, 1, 0, 45, 0, 0, 0}},
        {"action 3 (Text, Integer)",
         sdk_->ActionInfos[3],
         {0, 0, 3, 0, 0, 0, 2, 0, 45, 0, 22, 0, 0, 0, 0, 0}},
        {"action 11 (Time)", sdk_->ActionInfos[11], {0, 0, 11, 0, 0, 0, 1, 0, 2, 0, 0, 0}},
        {"action 10 (none)", sdk_->ActionInfos[10], {0, 0, 10, 0, 0, 0, 0, 0}},
        {"condition 0 (triggered)", sdk_->ConditionInfos[0], {0, 0, 0, 0, 0, 0, 0, 0}},
        {"condition 9 (not triggered)", sdk_->ConditionInfos[9], {0, 0, 9, 0, 0x20, 0x02, 0, 0}},
        {"expression 0 (Text)", sdk_->ExpressionInfos[0], {0, 0, 0, 0, 1, 0, 0, 0}},
        {"expression 2 (Integer)", sdk_->ExpressionInfos[2], {0, 0, 2, 0, 0, 0, 0, 0}},
    };
    // The fixture decides how many bytes are read, so it must not be longer than the record, which
    // has 8 bytes plus 4 for each parameter.
    for (const Case& c : cases) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(c.record);
        // Reading through `uint8_t` shows the words in memory order, so the comparison holds on a
        // little-endian machine only.
        EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + c.bytes.size()), c.bytes) << c.what;
    }
}

// ---------------------------------------------------------------------------------
// Flags of conditions and expressions
// ---------------------------------------------------------------------------------

TEST_F(AceDefinition, OnlyBooleanTrueMakesAConditionTriggered) {
    // The number 1 and the text "true" are there to show that nothing is converted: the value has
    // to be a JSON boolean.
    LoadBlock(R"("Conditions": [
        {"Title": "a", "Triggered": true},
        {"Title": "b", "Triggered": false},
        {"Title": "c", "Triggered": 1},
        {"Title": "d"},
        {"Title": "e", "Triggered": "true"}
    ])");
    BuildAllRecords();
    ASSERT_EQ(sdk_->ConditionInfos.size(), 5u);
    // A triggered condition has flags 0. False, a wrong type and a missing key all end in 0x220,
    // the same word that condition 9 of the real definition carries.
    const uint16_t expected[] = {0, 0x220, 0x220, 0x220, 0x220};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(sdk_->ConditionInfos[i][Kestrune::kRecordFlagsWord], expected[i]) << i;
    // A mistyped "Triggered" falls back silently, unlike an unknown return type, which opens a
    // box.
    EXPECT_TRUE(Sim::Boxes().empty());
}

TEST_F(AceDefinition, ExpressionFlagsAreTheReturnTypeCode) {
    // Besides the plain names, the entries cover an alias in lower case ("string" for Text), a
    // name in capitals, a missing key and a name that the table lacks.
    LoadBlock(R"("Expressions": [
        {"Title": "a(", "Returns": "Text"},
        {"Title": "b(", "Returns": "Short"},
        {"Title": "c(", "Returns": "Float"},
        {"Title": "d(", "Returns": "string"},
        {"Title": "e(", "Returns": "UNSIGNED INTEGER"},
        {"Title": "f("},
        {"Title": "g(", "Returns": "Double"}
    ])");
    BuildAllRecords();
    ASSERT_EQ(sdk_->ExpressionInfos.size(), 7u);
    // Text gives 1, Float 2 and the integer names 0. The last two entries also get 0 because they
    // match nothing, so the flags word alone can't tell them from integers; only the boxes do.
    const uint16_t expected[] = {1, 0, 2, 1, 0, 0, 0};
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(sdk_->ExpressionInfos[i][Kestrune::kRecordFlagsWord], expected[i]) << i;
    // A missing "Returns" is reported with an empty name.
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::u16string>{
                  u"Kestrune ExpReturnType error|Error reading expression return type \"\", "
                  u"couldn't match it to a ExpReturnType value.",
                  u"Kestrune ExpReturnType error|Error reading expression return type "
                  u"\"Double\", couldn't match it to a ExpReturnType value."}));
}

// ---------------------------------------------------------------------------------
// Type tables
// ---------------------------------------------------------------------------------

TEST_F(AceDefinition, ParamTypeCodesOfEveryName) {
    // `isFloat` is a separate output because Float and Integer share code 22; without it the two
    // types could not be told apart.
    struct Case {
        const char* name;
        uint16_t code;
        bool isFloat;
    };
    // Names match in any case, and several are aliases with one code, such as Colour and Color.
    // For the custom types 1000 is added to the number: "Custom 12x" skips the blank, stops at the
    // x and gives 1012, "Customer" has no digits and gives 1000, and "Custom-3" gives 997.
    const Case cases[] = {
        {"Object", 1, false},
        {"Time", 2, false},
        {"Position", 8, false},
        {"Create", 9, false},
        {"Animation", 10, false},
        {"Nop", 11, false},
        {"Player", 12, false},
        {"Every", 13, false},
        {"Key", 14, false},
        {"Speed", 15, false},
        {"JoyDirection", 17, false},
        {"Shoot", 18, false},
        {"Zone", 19, false},
        {"SysCreate", 20, false},
        {"Integer", 22, false},
        {"Unsigned Integer", 22, false},
        {"Float", 22, true},
        {"float", 22, true},
        {"Comparison", 23, false},
        {"Colour", 24, false},
        {"Color", 24, false},
        {"Frame", 26, false},
        {"SampleLoop", 27, false},
        {"MusicLoop", 28, false},
        {"NewDirection", 29, false},
        {"TextNumber", 30, false},
        {"Click", 31, false},
        {"Program", 33, false},
        {"Filename", 40, false},
        {"File", 40, false},
        {"Text", 45, false},
        {"STRING", 45, false},
        {"StringComparison", 46, false},
        // "Custom" is a prefix; the rest is read as a decimal number.
        {"Custom5", 1005, false},
        {"custom", 1000, false},
        {"CUSTOM", 1000, false},
        {"Customer", 1000, false},
        {"Custom 12x", 1012, false},
        {"Custom-3", 997, false},
        {"Custom+7", 1007, false},
    };
    for (const Case& c : cases) {
        // Starting from the opposite value makes the check fail if the function leaves the flag
        // unwritten, for float and non-float names alike.
        bool isFloat = !c.isFloat;
        EXPECT_EQ(Kestrune::ParamTypeCode(c.name, &isFloat), c.code) << c.name;
        EXPECT_EQ(isFloat, c.isFloat) << c.name;
    }
    // A custom type without a number counts as a match too, so it must not open a box.
    EXPECT_TRUE(Sim::Boxes().empty());
}

TEST_F(AceDefinition, NamesMustMatchWhole) {
    // Each name is a near miss: cut short, one letter too many, a leading or trailing blank, a
    // piece of the "Custom" prefix too short to count as it, and the empty text. Blanks are
    // therefore not trimmed before the lookup.
    const char* const unknown[] = {"Tex", "Texts", " Text", "Integer ", "Cust", ""};
    // The flag argument is optional and left out here. An unknown name gives 0, a code that none
    // of the known names above has.
    for (const char* name : unknown)
        EXPECT_EQ(Kestrune::ParamTypeCode(name), 0) << name;
    // Each failed lookup opens its own box. The count is asserted because the next check indexes
    // the list.
    ASSERT_EQ(Sim::Boxes().size(), 6u);
    EXPECT_EQ(BoxTexts()[0], u"Kestrune Params error|Error reading parameter type \"Tex\", "
                             u"couldn't match it to a Params value.");
}

TEST_F(AceDefinition, ExpressionParamAndReturnTables) {
    struct Case {
        const char* name;
        uint16_t code;
        bool isFloat;
    };
    // Expression parameters have codes of their own: Text is 3 here but 45 for actions, and
    // numbers are 1 instead of 22. Float and Integer again differ by the flag alone.
    const Case params[] = {{"Text", 3, false},
                           {"string", 3, false},
                           {"Float", 1, true},
                           {"Integer", 1, false},
                           {"Unsigned Integer", 1, false}};
    for (const Case& c : params) {
        bool isFloat = !c.isFloat;
        EXPECT_EQ(Kestrune::ExpParamTypeCode(c.name, &isFloat), c.code) << c.name;
        EXPECT_EQ(isFloat, c.isFloat) << c.name;
    }
    // This has to come before the failing lookup below, which adds a box.
    EXPECT_TRUE(Sim::Boxes().empty());
    // Action-only names are not expression parameters.
    EXPECT_EQ(Kestrune::ExpParamTypeCode("Object"), 0);
    // The text names the ExpParams table, which tells this failure apart from the same name
    // missing in the action table.
    EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{
                              u"Kestrune ExpParams error|Error reading expression parameter type "
                              u"\"Object\", couldn't match it to a ExpParams value."});
}

// ---------------------------------------------------------------------------------
// Parameters
// ---------------------------------------------------------------------------------

TEST_F(AceDefinition, FloatFlagsMarkEachFloatParameter) {
    // Parameter i sets bit i of the first word when its type is Float. Action a has floats at 0
    // and 1, giving 1 + 2 = 3; action b has one at 2, giving 4; the expression has one at 1,
    // giving 2.
    LoadBlock(R"("Actions": [
        {"Title": "a", "Parameters": [["float", "x"], ["Float", "y"], ["Text", "z"]]},
        {"Title": "b", "Parameters": [["Text", "x"], ["Integer", "y"], ["FLOAT", "z"]]}
    ], "Expressions": [
        {"Title": "e(", "Returns": "Float", "Parameters": [["Integer", "x"], ["Float", "y"]]}
    ])");
    BuildAllRecords();
    ASSERT_EQ(sdk_->ActionInfos.size(), 2u);
    ASSERT_EQ(sdk_->ExpressionInfos.size(), 1u);
    // Both float and integer parameters show up as 22 in the codes, so the host part of the record
    // does not distinguish them; the word in front does.
    EXPECT_EQ(Words(sdk_->ActionInfos[0]),
              (std::vector<uint16_t>{0x3, 0, 0, 3, 22, 22, 45, 0, 0, 0}));
    EXPECT_EQ(Words(sdk_->ActionInfos[1]),
              (std::vector<uint16_t>{0x4, 1, 0, 3, 45, 22, 22, 0, 0, 0}));
    // The three 2s are unrelated: the float bit of parameter 1, the Float return code in the flags
    // word, and the parameter count.
    EXPECT_EQ(Words(sdk_->ExpressionInfos[0]), (std::vector<uint16_t>{0x2, 0, 2, 2, 1, 1, 0, 0}));
}

// Builds the JSON text of a parameter array with `count` integer pairs. A comma goes before each
// pair but the first, so 2 gives [["Integer", "p0"],["Integer", "p1"]] and 0 gives an empty array.
std::string ParameterList(int count) {
    std::string out = "[";
    for (int i = 0; i < count; ++i)
        out += std::string(i ? "," : "") + "[\"Integer\", \"p" + std::to_string(i) + "\"]";
    return out + "]";
}

TEST_F(AceDefinition, SixteenParametersAreAcceptedSeventeenRefused) {
    // The float flags are a single 16-bit word with one bit for each parameter, so sixteen is the
    // most it can mark. The tests sit on both sides of that limit, and the action list holds a
    // good entry first so that its refusal falls on ID 1.
    LoadBlock("\"Actions\": [{\"Title\": \"a\", \"Parameters\": " + ParameterList(16) +
              "}, {\"Title\": \"b\", \"Parameters\": " + ParameterList(17) +
              "}], \"Conditions\": [{\"Title\": \"c\", \"Parameters\": " + ParameterList(17) +
              "}], \"Expressions\": [{\"Title\": \"e(\", \"Returns\": \"Text\", \"Parameters\": " +
              ParameterList(17) + "}]");
    // One call builds one record, the next in its list, so the second action is not looked at yet.
    EXPECT_TRUE(AddActionInfo(*sdk_));
    ASSERT_EQ(sdk_->ActionInfos.size(), 1u);
    const std::vector<uint16_t> words = Words(sdk_->ActionInfos[0]);
    // Four leading words, sixteen codes and sixteen parameter IDs make 36. The codes therefore sit
    // at 4 to 19 and the IDs at 20 to 35.
    ASSERT_EQ(words.size(), 36u);
    EXPECT_EQ(words[3], 16);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(words[4 + i], 22) << i;
        EXPECT_EQ(words[20 + i], 0) << i;
    }
    // One action exists, so this call tries ID 1. A refusal must append nothing, which the sizes
    // below confirm for the three kinds.
    EXPECT_FALSE(AddActionInfo(*sdk_));
    EXPECT_FALSE(AddConditionInfo(*sdk_));
    EXPECT_FALSE(AddExpressionInfo(*sdk_));
    EXPECT_EQ(sdk_->ActionInfos.size(), 1u);
    EXPECT_TRUE(sdk_->ConditionInfos.empty());
    EXPECT_TRUE(sdk_->ExpressionInfos.empty());
    // The wording is not shared between the kinds: only the expression text says "JSON
    // parameters". That is why the texts are compared in full.
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::u16string>{
                  u"Error reading action JSON|Too many parameters in action ID 1.",
                  u"Error reading condition JSON|Too many parameters in condition ID 0.",
                  u"Error reading expression JSON|Too many JSON parameters in expression ID 0."}));
}

TEST_F(AceDefinition, BadParameterShapesStillBuildTheRecord) {
    // A bare text, a pair whose type is a number, an empty pair, and an unknown name.
    LoadBlock(R"("Actions": [
        {"Title": "a", "Parameters": ["Text", [5, "n"], [], ["Vector", "v"], ["Text", "t"]]}
    ])");
    // A bad parameter does not refuse its entry. The call still succeeds, and the trouble shows
    // only in the boxes and the codes.
    EXPECT_TRUE(AddActionInfo(*sdk_));
    ASSERT_EQ(sdk_->ActionInfos.size(), 1u);
    // Bad parameters keep their place with code 0 and still count, giving 5. If they were dropped,
    // "Text" would move from index 4 to 0 and no longer line up with its description.
    EXPECT_EQ(Words(sdk_->ActionInfos[0]),
              (std::vector<uint16_t>{0, 0, 0, 5, 0, 0, 0, 0, 45, 0, 0, 0, 0, 0}));
    // The first three shapes hold no readable type name, so they are looked up as an empty text
    // and reported that way.
    const std::u16string empty = u"Kestrune Params error|Error reading parameter type \"\", "
                                 u"couldn't match it to a Params value.";
    EXPECT_EQ(BoxTexts(), (std::vector<std::u16string>{
                              empty, empty, empty,
                              u"Kestrune Params error|Error reading parameter type \"Vector\", "
                              u"couldn't match it to a Params value."}));
}

TEST_F(AceDefinition, RecordsThatCannotBeAllocatedAreReportedWithTheirId) {
    // The first action is built with memory available, so the failure that follows concerns ID 1
    // and its message can be told from one with a fixed 0.
    LoadBlock(R"("Actions": [{"Title": "a"}, {"Title": "b", "Parameters": [["Text", "t"]]}],
                 "Conditions": [{"Title": "c"}], "Expressions": [{"Title": "e(", "Returns": "Text"}])");
    EXPECT_TRUE(AddActionInfo(*sdk_));
    // The allocator is a global shared by the three builders. It is put back before the results
    // are checked, since later builds would otherwise fail too.
    void* (*const allocator)(size_t) = Kestrune::RecordAllocator;
    Kestrune::RecordAllocator = [](size_t) -> void* { return nullptr; };
    // These must stay EXPECT: an ASSERT would leave the test before the allocator is restored.
    EXPECT_FALSE(AddActionInfo(*sdk_));
    EXPECT_FALSE(AddConditionInfo(*sdk_));
    EXPECT_FALSE(AddExpressionInfo(*sdk_));
    Kestrune::RecordAllocator = allocator;
    // No null pointer may enter a list, because list positions are the IDs and the exports hand
    // out addresses computed from the entries.
    EXPECT_EQ(sdk_->ActionInfos.size(), 1u);
    EXPECT_TRUE(sdk_->ConditionInfos.empty());
    EXPECT_TRUE(sdk_->ExpressionInfos.empty());
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::u16string>{
                  u"Error creating action info|Could not allocate memory for action ID 1 return.",
                  u"Error creating condition info|Could not allocate memory for condition ID 0 "
                  u"return.",
                  u"Error creating expression info|Could not allocate memory for expression ID 0 "
                  u"return."}));
    // The next attempt, with memory, builds the record the failure left out.
    EXPECT_TRUE(AddActionInfo(*sdk_));
    // The failed attempt used up no ID: the record is number 1, with one parameter of code 45, in
    // 4 + 2 = 6 words.
    EXPECT_EQ(Words(sdk_->ActionInfos[1]), (std::vector<uint16_t>{0, 1, 0, 1, 45, 0}));
}

// ---------------------------------------------------------------------------------
// Broken entries
// ---------------------------------------------------------------------------------

// The ID is the count already built, so a broken entry stops its kind's list there:
// every later entry is looked up under the same ID and fails the same way.
TEST_F(AceDefinition, ABrokenEntryLeavesTheListEndingBeforeIt) {
    // The break sits at a different place in each kind: in the middle, at the end, and at the very
    // start, where it hides a valid expression behind it.
    LoadBlock(R"("Actions": [{"Title": "a"}, "not an object", {"Title": "c"}],
                 "Conditions": [{"Title": "a"}, 7],
                 "Expressions": [[], {"Title": "b(", "Returns": "Text"}])");
    // Only this action succeeds. The next two calls both ask for ID 1, so the valid third entry is
    // never reached.
    EXPECT_TRUE(AddActionInfo(*sdk_));
    EXPECT_FALSE(AddActionInfo(*sdk_));
    EXPECT_FALSE(AddActionInfo(*sdk_));
    EXPECT_TRUE(AddConditionInfo(*sdk_));
    EXPECT_FALSE(AddConditionInfo(*sdk_));
    EXPECT_FALSE(AddExpressionInfo(*sdk_));
    EXPECT_FALSE(AddExpressionInfo(*sdk_));
    EXPECT_EQ(sdk_->ActionInfos.size(), 1u);
    EXPECT_EQ(sdk_->ConditionInfos.size(), 1u);
    EXPECT_EQ(sdk_->ExpressionInfos.size(), 0u);
    // The same text is expected twice, which shows that the ID did not move on after the first
    // failure. The action wording lacks the "a JSON" of the other two kinds.
    const std::u16string action =
        u"Error reading action JSON|Invalid JSON reference for action ID 1, expected object.";
    const std::u16string expression = u"Error reading expression JSON|Invalid JSON reference for "
                                      u"expression ID 0, expected a JSON object.";
    EXPECT_EQ(BoxTexts(), (std::vector<std::u16string>{
                              action, action,
                              u"Error reading condition JSON|Invalid JSON reference for "
                              u"condition ID 1, expected a JSON object.",
                              expression, expression}));
}

TEST_F(AceDefinition, MissingOrMistypedArraysBuildNothing) {
    // The object has the key "0" to show that a lookup by position does not accept a matching key
    // instead.
    const char* const blocks[] = {
        R"("Other": 1)",                       // no arrays at all
        R"("Actions": {"0": {"Title": "a"}})", // an object instead of an array
        R"("Actions": "Write")",               // a text
    };
    // Each round expects exactly one box and empty lists, so it relies on `LoadBlock` starting
    // afresh.
    for (const char* block : blocks) {
        LoadBlock(block);
        EXPECT_FALSE(AddActionInfo(*sdk_)) << block;
        EXPECT_TRUE(sdk_->ActionInfos.empty()) << block;
        EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{u"Error reading action JSON|Invalid JSON "
                                                          u"reference for action ID 0, expected "
                                                          u"object."})
            << block;
    }
}

TEST_F(AceDefinition, NoLanguageBlockAtAll) {
    // `Load` takes the whole document, not the inside of a language block. Both top-level values
    // are texts, so no block can be chosen and each builder fails with one box.
    Load(R"({"Identifier": "TEST", "Dependencies": ""})");
    EXPECT_FALSE(AddActionInfo(*sdk_));
    EXPECT_FALSE(AddConditionInfo(*sdk_));
    EXPECT_FALSE(AddExpressionInfo(*sdk_));
    EXPECT_EQ(Sim::Boxes().size(), 3u);
}

} // namespace
