// Dispatch from the host's tables to linked functions, with a test-only extension whose
// functions write down what they received. The definition below gives each rule of the
// dispatcher an entry of its own.
#include "framework/runtime/extension_base.h"
#include "framework/runtime/link.h"
#include "framework/runtime/run_context.h"
#include "tests/unit/runtime/runtime_fixture.h"

#include <cstring>

namespace {

using namespace RuntimeTest;

// IDs are positions in these arrays, and the constructor below and the expected messages rely on
// them. Some entries are left unlinked on purpose: action 10, condition 4 and expressions 1 and 7.
// The title "Null %0" contains a percent sign, so a message that used the title as a format string
// would come out garbled.
const char kDefinition[] = R"({
  "Identifier": "QMTH",
  "UK English": {
    "About": { "Name": "Quillmoth" },
    "Actions": [
      /* 0 */ { "Title": "Text and number", "Parameters": [["Text", "t"], ["Integer", "n"]] },
      /* 1 */ { "Title": "Three", "Parameters": [["Integer", "a"], ["Integer", "b"], ["Integer", "c"]] },
      /* 2 */ { "Title": "Float first", "Parameters": [["Float", "f"], ["Integer", "n"]] },
      /* 3 */ { "Title": "Float second", "Parameters": [["Integer", "n"], ["Float", "f"]] },
      /* 4 */ { "Title": "Direction", "Parameters": [["NewDirection", "d"], ["Integer", "a"], ["Integer", "b"]] },
      /* 5 */ { "Title": "Object", "Parameters": [["Object", "o"]] },
      /* 6 */ { "Title": "Null %0", "Parameters": [["Text", "t"]] },
      /* 7 */ { "Title": "Auto none", "NumAutoProps": 0, "Parameters": [["Integer", "a"], ["Integer", "b"], ["Integer", "c"]] },
      /* 8 */ { "Title": "Auto too many", "NumAutoProps": 17, "Parameters": [["Integer", "a"]] },
      /* 9 */ { "Title": "Auto above count", "NumAutoProps": 2, "Parameters": [["Integer", "a"]] },
      /* 10 */ { "Title": "Unlinked" },
      /* 11 */ { "Title": "Wrong kind", "Parameters": [["Integer", "a"]] },
      /* 12 */ { "Title": "Object read", "Parameters": [["Object", "o"], ["Integer", "a"], ["Integer", "b"]] },
      /* 13 */ { "Title": "Wrong arity", "Parameters": [["Integer", "a"]] }
    ],
    "Conditions": [
      /* 0 */ { "Title": "256", "Triggered": false },
      /* 1 */ { "Title": "256 compared", "Parameters": [["Comparison", "c"]] },
      /* 2 */ { "Title": "Object direct", "Parameters": [["Object", "o"]] },
      /* 3 */ { "Title": "Object read", "Parameters": [["Object", "o"], ["Integer", "a"], ["Integer", "b"]] },
      /* 4 */ { "Title": "Unlinked" },
      /* 5 */ { "Title": "Null text", "Parameters": [["Text", "t"], ["Integer", "a"], ["Integer", "b"]] },
      /* 6 */ { "Title": "Second object direct", "Parameters": [["Integer", "a"], ["Object", "o"]] }
    ],
    "Expressions": [
      /* 0 */ { "Title": "Sum(", "Returns": "Integer", "Parameters": [["Integer", "a"], ["Float", "f"]] },
      /* 1 */ { "Title": "Unlinked$(", "Returns": "Text" },
      /* 2 */ { "Title": "Half(", "Returns": "Float" },
      /* 3 */ { "Title": "NullText(", "Returns": "Integer", "Parameters": [["Text", "t"]] },
      /* 4 */ { "Title": "Echo$(", "Returns": "Text", "Parameters": [["Text", "t"]] },
      /* 5 */ { "Title": "Bogus(", "Returns": "Integer", "Parameters": [["Bogus", "x"]] },
      /* 6 */ { "Title": "Wrong result$(", "Returns": "Text" },
      /* 7 */ { "Title": "Unlinked float(", "Returns": "Float" }
    ]
  }
})";

// The cast to unsigned gives %x the type it requires and prints bit 31 as "80000000", although the
// same value is negative as an int32_t.
std::string Hex(int32_t value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%x", uint32_t(value));
    return buffer;
}

class TestExtension : public Tarn::ExtensionBase {
  public:
    explicit TestExtension(Host::RunData* rd) : ExtensionBase(rd) {}
    static const Tarn::LinkList Links;

    void TextAndNumber(const char16_t* text, int32_t number) {
        calls.push_back("TextAndNumber(" + Utf8(text) + ", " + std::to_string(number) + ")");
    }
    void Three(int32_t a, int32_t b, int32_t c) {
        calls.push_back("Three(" + std::to_string(a) + ", " + std::to_string(b) + ", " +
                        std::to_string(c) + ")");
    }
    void FloatFirst(float f, int32_t n) {
        calls.push_back("FloatFirst(" + std::to_string(f) + ", " + std::to_string(n) + ")");
    }
    void FloatSecond(int32_t n, float f) {
        calls.push_back("FloatSecond(" + std::to_string(n) + ", " + std::to_string(f) + ")");
    }
    // The two integers are there to bring the entry to three parameters, which makes the
    // dispatcher read them. Just the mask is recorded, in hexadecimal so that single bits can be
    // seen.
    void Direction(int32_t mask, int32_t, int32_t) { calls.push_back("Direction " + Hex(mask)); }
    // Objects go to values as plain numbers, so the tests can compare them with an address or an
    // index.
    void Object(int32_t value) { values.push_back(value); }
    void ObjectRead(int32_t value, int32_t, int32_t) { values.push_back(value); }
    void NullText(const char16_t*) { calls.push_back("NullText"); }
    void NoArguments() { calls.push_back("NoArguments()"); }
    void Two(int32_t, int32_t) { calls.push_back("Two"); }

    // Shares its result with Compared256 below. The low eight bits of 256 are zero, so the value
    // survives only if all 32 bits are kept.
    int32_t Answer256() { return 256; }
    int32_t Compared256(int32_t) { return 256; }
    bool ObjectCondition(int32_t oiList) {
        values.push_back(oiList);
        return true;
    }
    bool ObjectReadCondition(int32_t oiList, int32_t, int32_t) {
        values.push_back(oiList);
        return true;
    }
    bool NullTextCondition(const char16_t*, int32_t, int32_t) {
        calls.push_back("NullTextCondition");
        return true;
    }
    bool SecondObjectCondition(int32_t, int32_t oiList) {
        values.push_back(oiList);
        return true;
    }

    // Uses both arguments: 3 and 0.5 give 3 + int(5.0) = 8, so a missing or misread float changes
    // the result.
    int32_t Sum(int32_t a, float f) { return a + int32_t(f * 10); }
    int32_t Zero() { return 0; }
    float Half() { return 0.5f; }
    int32_t NullTextExpression(const char16_t*) {
        calls.push_back("NullTextExpression");
        return 1;
    }
    // The joined string is a temporary that dies at the end of the statement. The text is
    // therefore copied into host memory first, and the copy's address is returned.
    const char16_t* Echo(const char16_t* text) {
        return Runtime.CopyTextToHost(u"<" + std::u16string(text) + u">");
    }
    int32_t Bogus(int32_t) {
        calls.push_back("Bogus");
        return 1;
    }

    std::vector<std::string> calls;
    std::vector<int32_t> values;
};

// By ID alone: the definition here has no generated header, so each link is checked when
// the module loads.
const Tarn::LinkList TestExtension::Links = {
    Link<Tarn::ActionId(0), &TestExtension::TextAndNumber>(),
    Link<Tarn::ActionId(1), &TestExtension::Three>(),
    Link<Tarn::ActionId(2), &TestExtension::FloatFirst>(),
    Link<Tarn::ActionId(3), &TestExtension::FloatSecond>(),
    Link<Tarn::ActionId(4), &TestExtension::Direction>(),
    Link<Tarn::ActionId(5), &TestExtension::Object>(),
    Link<Tarn::ActionId(6), &TestExtension::NullText>(),
    Link<Tarn::ActionId(7), &TestExtension::NoArguments>(),
    Link<Tarn::ActionId(8), &TestExtension::NoArguments>(),
    Link<Tarn::ActionId(9), &TestExtension::Two>(),
    Link<Tarn::ActionId(11), &TestExtension::NullText>(),
    Link<Tarn::ActionId(12), &TestExtension::ObjectRead>(),
    Link<Tarn::ActionId(13), &TestExtension::Two>(),
    Link<Tarn::ActionId(14), &TestExtension::NoArguments>(),
    Link<Tarn::ConditionId(0), &TestExtension::Answer256>(),
    Link<Tarn::ConditionId(1), &TestExtension::Compared256>(),
    Link<Tarn::ConditionId(2), &TestExtension::ObjectCondition>(),
    Link<Tarn::ConditionId(3), &TestExtension::ObjectReadCondition>(),
    Link<Tarn::ConditionId(5), &TestExtension::NullTextCondition>(),
    Link<Tarn::ConditionId(6), &TestExtension::SecondObjectCondition>(),
    Link<Tarn::ExpressionId(0), &TestExtension::Sum>(),
    Link<Tarn::ExpressionId(2), &TestExtension::Half>(),
    Link<Tarn::ExpressionId(3), &TestExtension::NullTextExpression>(),
    Link<Tarn::ExpressionId(4), &TestExtension::Echo>(),
    Link<Tarn::ExpressionId(5), &TestExtension::Bogus>(),
    Link<Tarn::ExpressionId(6), &TestExtension::Zero>(),
};

class Dispatch : public RunFixture {
  protected:
    void SetUp() override {
        Start(kDefinition);
        refusals = Tarn::LinkExtension(TestExtension::Links);
        linkBoxes = TakeBoxes();
        extension = std::make_unique<TestExtension>(rd);
        rd->Extension = static_cast<Tarn::ExtensionBase*>(extension.get());
        extension->Runtime.Selection.Owner = extension.get();
    }
    std::vector<int32_t> ReadCodes() const {
        std::vector<int32_t> codes;
        for (const SimParameterRead& read : run->Reads())
            codes.push_back(read.typeCode);
        return codes;
    }

    std::unique_ptr<TestExtension> extension;
    int refusals = 0;
    std::vector<std::string> linkBoxes;
};

using Codes = std::vector<int32_t>;
using Calls = std::vector<std::string>;

// One or two parameters without a float take this short path: the two values that come with the
// call are the arguments.
TEST_F(Dispatch, DirectParamsPassTheHostsTwoValuesWithoutReading) {
    run->CallAction(info, rd, 0, {SimParam::Text(u"hello"), SimParam::Integer(7)});
    EXPECT_EQ(extension->calls, Calls{"TextAndNumber(hello, 7)"});
    EXPECT_TRUE(run->Reads().empty());
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(Dispatch, WithoutDirectParamsEveryParameterIsReadInOrder) {
    // Action 1 is read because it has three parameters. Actions 2 and 3 have just two, but one of
    // them is a float, and that alone forces reading, whichever place it is in. The codes show the
    // order: {2, 0} with the float first, {0, 2} with it second.
    const struct {
        int32_t id;
        std::vector<SimParam> params;
        std::string call;
        Codes reads;
    } cases[] = {
        {1,
         {SimParam::Integer(1), SimParam::Integer(2), SimParam::Integer(3)},
         "Three(1, 2, 3)",
         {0, 0, 0}},
        {2, {SimParam::Float(1.5f), SimParam::Integer(4)}, "FloatFirst(1.500000, 4)", {2, 0}},
        {3, {SimParam::Integer(4), SimParam::Float(2.5f)}, "FloatSecond(4, 2.500000)", {0, 2}},
    };
    for (const auto& c : cases) {
        extension->calls.clear();
        run->CallAction(info, rd, c.id, c.params);
        EXPECT_EQ(extension->calls, Calls{c.call}) << "action " << c.id;
        EXPECT_EQ(ReadCodes(), c.reads) << "action " << c.id;
        EXPECT_EQ(rd->EventParamPosition, run->EventLine())
            << "the host's parameter position is put back after the reads";
    }
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(Dispatch, NewDirectionValuesBecomeMasks) {
    // A number n from 0 to 31 becomes a mask with bit n set: 0 gives 1 and 31 gives 80000000. -1
    // means no direction and gives 0 silently, while 32 also gives 0 but is logged. A direction
    // record already holds a mask, so 0x24 passes unchanged.
    const struct {
        SimParam given;
        std::string call;
        bool logged;
    } cases[] = {
        {SimParam::Integer(-1), "Direction 0", false},
        {SimParam::Integer(0), "Direction 1", false},
        {SimParam::Integer(31), "Direction 80000000", false},
        {SimParam::Integer(32), "Direction 0", true},
        {SimParam::Direction(0x24), "Direction 24", false},
    };
    for (const auto& c : cases) {
        extension->calls.clear();
        run->CallAction(info, rd, 4, {c.given, SimParam::Integer(5), SimParam::Integer(6)});
        EXPECT_EQ(extension->calls, Calls{c.call});
        // Taken in every round, including those that expect no line, so that a message is charged
        // to the case that caused it.
        const std::vector<std::string> lines = TakeLogLines();
        if (c.logged)
            EXPECT_EQ(lines, std::vector<std::string>{
                                 "Invalid New Direction value 32 passed by user, going with "
                                 "none.\n"});
        else
            EXPECT_TRUE(lines.empty()) << c.call;
    }
}

TEST_F(Dispatch, ADirectionRecordIsTakenWithoutAskingTheHost) {
    run->CallAction(info, rd, 4,
                    {SimParam::Direction(0x80), SimParam::Integer(5), SimParam::Integer(6)});
    // The mask comes from the record itself. A host read for it would add a third code to the list
    // below.
    EXPECT_EQ(extension->calls, Calls{"Direction 80"});
    EXPECT_EQ(ReadCodes(), (Codes{0, 0})) << "only the two integers are read";
}

TEST_F(Dispatch, AnActionsObjectParameterIsTheHostsValue) {
    run->CallAction(info, rd, 5, {SimParam::Object(3)});
    ASSERT_EQ(extension->values.size(), 1u);
    // The simulated host passes the address of the parameter record as the value. It is cut to 32
    // bits because that is the width of the function's parameter.
    EXPECT_EQ(extension->values[0], int32_t(reinterpret_cast<intptr_t>(run->EventLine())))
        << "direct: the value the host passed (its record)";
    EXPECT_TRUE(run->Reads().empty());
    // The same object with two more parameters takes the reading path. It must arrive at the same
    // value as the direct call, now through a read with code -1.
    run->CallAction(info, rd, 12,
                    {SimParam::Object(3), SimParam::Integer(1), SimParam::Integer(2)});
    ASSERT_EQ(extension->values.size(), 2u);
    EXPECT_EQ(extension->values[1], int32_t(reinterpret_cast<intptr_t>(run->EventLine())))
        << "read: what the host's read with type code -1 answered";
    EXPECT_EQ(ReadCodes(), (Codes{-1, 0, 0}));
}

TEST_F(Dispatch, AConditionsObjectParameterIsItsOiListIndex) {
    // A condition gets the index stored in the object's record, not the record's address as an
    // action does. Condition 6 has its object second, which must be converted just like a first
    // one. The -2 shows that a negative index arrives unchanged on both the direct and the reading
    // path.
    const struct {
        int32_t id;
        std::vector<SimParam> params;
        int32_t index;
        Codes reads;
    } cases[] = {
        {2, {SimParam::Object(3)}, 3, {}},
        {6, {SimParam::Integer(9), SimParam::Object(-2)}, -2, {}},
        {3, {SimParam::Object(-2), SimParam::Integer(1), SimParam::Integer(2)}, -2, {-1, 0, 0}},
    };
    for (const auto& c : cases) {
        // Emptied for each case, as the functions append and the comparison expects a single
        // value.
        extension->values.clear();
        EXPECT_EQ(run->CallCondition(info, rd, c.id, c.params), 1);
        EXPECT_EQ(extension->values, std::vector<int32_t>{c.index}) << "condition " << c.id;
        EXPECT_EQ(ReadCodes(), c.reads) << "condition " << c.id;
    }
    EXPECT_TRUE(TakeLogLines().empty());
}

TEST_F(Dispatch, ANonObjectRecordWhereAnObjectIsExpectedIsLoggedAndRead) {
    // The record is not an object, yet its number is still used as the index: 4 goes in and 4
    // comes out. The log line is the sole sign of the mismatch, and the condition runs normally.
    run->CallCondition(info, rd, 2, {SimParam::Record(24, 4)});
    EXPECT_EQ(extension->values, std::vector<int32_t>{4});
    EXPECT_EQ(TakeLogLines(), std::vector<std::string>{"GetOIListIndexFromObjectParam: Returning "
                                                       "a OiList index for a non-Object "
                                                       "parameter.\n"});
    // Three parameters lead to the reading path, which has its own message for the same mismatch.
    // values is not cleared in between, so the 5 follows the earlier 4.
    run->CallCondition(info, rd, 3,
                       {SimParam::Record(24, 5), SimParam::Integer(1), SimParam::Integer(2)});
    EXPECT_EQ(extension->values, (std::vector<int32_t>{4, 5}));
    EXPECT_EQ(TakeLogLines(), std::vector<std::string>{"GetOIFromExtParam: Returning a OiList "
                                                       "index for a non-Object parameter.\n"});
}

TEST_F(Dispatch, OnlyAComparisonKeepsMoreThanTheLowEightBits) {
    EXPECT_EQ(run->CallCondition(info, rd, 0), 0) << "256 without a comparison is false";
    // The same 256 as above, returned whole because the entry's parameter is a comparison, whose
    // result the host needs in full.
    EXPECT_EQ(run->CallCondition(info, rd, 1, {SimParam::Integer(0, 23)}), 256);
}

TEST_F(Dispatch, NumAutoPropsZeroCallsWithoutArguments) {
    // The host supplies three values, but NumAutoProps 0 means that none is wanted. Reading them
    // anyway would show up in Reads.
    run->CallAction(info, rd, 7,
                    {SimParam::Integer(1), SimParam::Integer(2), SimParam::Integer(3)});
    EXPECT_EQ(extension->calls, Calls{"NoArguments()"});
    EXPECT_TRUE(run->Reads().empty());
}

TEST_F(Dispatch, FunctionsThatDoNotFitTheirEntryAreRefusedWhenLinked) {
    EXPECT_EQ(refusals, 6);
    EXPECT_EQ(linkBoxes,
              (std::vector<std::string>{
                  "Action linking error|Can't link action ID 8 in extension Quillmoth: its "
                  "\"NumAutoProps\" 17 is outside 0 to 1, the number of its parameters.",
                  "Action linking error|Can't link action ID 9 in extension Quillmoth: its "
                  "\"NumAutoProps\" 2 is outside 0 to 1, the number of its parameters.",
                  "Action linking error|Can't link action ID 11 in extension Quillmoth: "
                  "parameter 0 of the function takes a text, the action passes an integer.",
                  "Action linking error|Can't link action ID 13 in extension Quillmoth: the "
                  "function takes 2 parameters, the action passes 1.",
                  "Action linking error|Can't link action ID 14 in extension Quillmoth: the "
                  "definition has 14 actions.",
                  "Expression linking error|Can't link expression ID 6 in extension Quillmoth: "
                  "the function returns an integer, the expression must return a text.",
              }));
    // A refused entry reaches its fallback; nothing reads past its record.
    run->CallAction(info, rd, 8, {SimParam::Integer(1)});
    EXPECT_TRUE(extension->calls.empty());
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{"Extension::UnlinkedAction() called|Running "
                                                    "a fallback for action ID 8. Make sure you "
                                                    "ran LinkAction()."});
}

TEST_F(Dispatch, ARefusedLinkIsReportedOncePerLoadNotOncePerObject) {
    ASSERT_EQ(linkBoxes.size(), 6u);
    // Links are made once per load: more objects of the frame, or asking again, link
    // nothing and show no box.
    for (int object = 0; object < 3; ++object) {
        TestExtension another(rd);
        EXPECT_EQ(Tarn::LinkExtension(TestExtension::Links), 0);
    }
    EXPECT_TRUE(TakeBoxes().empty());
    // The fallback still answers every call.
    for (int call = 0; call < 2; ++call)
        run->CallAction(info, rd, 8, {SimParam::Integer(1)});
    EXPECT_EQ(TakeBoxes().size(), 2u);
}

TEST_F(Dispatch, ANullTextIsReportedAndTheFunctionNotCalled) {
    // Action 6 has one parameter and goes the direct way, while condition 5 has three and is read.
    // The null text has to be caught on both paths before the function is entered.
    run->CallAction(info, rd, 6, {SimParam::NullText()});
    EXPECT_EQ(run->CallCondition(
                  info, rd, 5, {SimParam::NullText(), SimParam::Integer(1), SimParam::Integer(2)}),
              0);
    // Both functions would record their names, so an empty list proves that neither ran. The
    // condition answers 0, false, although its function returns true.
    EXPECT_TRUE(extension->calls.empty());
    EXPECT_EQ(TakeBoxes(),
              (std::vector<std::string>{
                  "ActionOrCondition() error|Error calling action \"Null %0\" (ID 6); text "
                  "parameter index 0 was given a null string pointer.\nWas the parameter type "
                  "different when the action was created in the MFA?",
                  "ActionOrCondition() error|Error calling condition \"Null text\" (ID 5); text "
                  "parameter index 0 was given a null string pointer.\nWas the parameter type "
                  "different when the condition was created in the MFA?"}));
}

TEST_F(Dispatch, UnlinkedAndOutOfRangeActionsAndConditionsRunTheirFallbacks) {
    // Action 10 has an entry but no function, and 99 lies beyond the definition. Both end in the
    // same fallback with one box each.
    run->CallAction(info, rd, 10);
    run->CallAction(info, rd, 99);
    EXPECT_EQ(run->CallCondition(info, rd, 4), 0);
    // Conditions run from 0 to 6, so 7 is the first ID past the end. Unlike an action, a missing
    // condition shows two boxes, one from the lookup and one from the fallback. The lookup's text
    // tells an empty slot (4) from an ID outside the vector (7).
    EXPECT_EQ(run->CallCondition(info, rd, 7), 0);
    EXPECT_EQ(TakeBoxes(),
              (std::vector<std::string>{
                  "Extension::UnlinkedAction() called|Running a fallback for action ID 10. Make "
                  "sure you ran LinkAction().",
                  "Extension::UnlinkedAction() called|Running a fallback for action ID 99. Make "
                  "sure you ran LinkAction().",
                  "Condition linking error|Missing condition ID 4 in extension Quillmoth. "
                  "Condition existed in vector, but was NULL. Might not be linked.",
                  "Extension::UnlinkedCondition() called|Running a fallback for condition ID 4. "
                  "Make sure you ran LinkCondition().",
                  "Condition linking error|Missing condition ID 7 in extension Quillmoth. This "
                  "ID was not linked in Extension ctor with LinkCondition().",
                  "Extension::UnlinkedCondition() called|Running a fallback for condition ID 7. "
                  "Make sure you ran LinkCondition()."}));
}

TEST_F(Dispatch, ExpressionParametersAreReadFirstThenNext) {
    // Expression arguments are read from the host even when there are just two; the direct path
    // seen for actions does not apply here.
    EXPECT_EQ(run->CallExpression(info, rd, 0, {SimExpParam::Integer(3), SimExpParam::Float(0.5f)}),
              8);
    ASSERT_EQ(run->Reads().size(), 2u);
    EXPECT_EQ(run->Reads()[0].typeCode, 0);
    // The first parameter is fetched with the first-read call and the rest with the next-read
    // call. Swapping the order would hand the arguments over in the wrong places.
    EXPECT_TRUE(run->Reads()[0].first);
    EXPECT_EQ(run->Reads()[1].typeCode, 2);
    EXPECT_FALSE(run->Reads()[1].first);
    EXPECT_EQ(run->Reads()[1].index, 1);
    // An integer result carries no flag, so 0 is expected here, where a text or a float would set
    // theirs.
    EXPECT_EQ(rd->ResultFlags, 0);
}

TEST_F(Dispatch, ExpressionResultsCarryTheirFlags) {
    const int32_t half = run->CallExpression(info, rd, 2);
    float value;
    // The result is a float's bit pattern in an integer. Copying the bytes recovers 0.5 without
    // the undefined behaviour of reading through a cast pointer.
    std::memcpy(&value, &half, sizeof value);
    EXPECT_EQ(value, 0.5f);
    EXPECT_EQ(rd->ResultFlags, Host::kResultFloat);

    const int32_t echo = run->CallExpression(info, rd, 4, {SimExpParam::Text(u"hi")});
    EXPECT_EQ(rd->ResultFlags, Host::kResultText);
    const auto* text = reinterpret_cast<const char16_t*>(intptr_t(echo));
    // The address must be one of the host's strings, which shows that Echo's temporary was copied
    // before it went away.
    EXPECT_TRUE(run->OwnsString(text));
    EXPECT_EQ(Utf8(text), "<hi>");
    EXPECT_EQ(run->Reads()[0].typeCode, 1);
}

TEST_F(Dispatch, UnlinkedExpressionsGiveTheEmptyResultOfTheirType) {
    const int32_t text = run->CallExpression(info, rd, 1);
    EXPECT_EQ(rd->ResultFlags, Host::kResultText);
    // An unlinked text expression must return a real, empty string. The result is flagged as text,
    // so 0 would reach the host as a null pointer.
    ASSERT_NE(text, 0);
    EXPECT_TRUE(run->OwnsString(reinterpret_cast<void*>(intptr_t(text))));
    EXPECT_EQ(Utf8(reinterpret_cast<const char16_t*>(intptr_t(text))), "");

    // 0.0 has all bits clear, so the raw result is 0, and the flag is what tells the host to take
    // it as a float.
    EXPECT_EQ(run->CallExpression(info, rd, 7), 0);
    EXPECT_EQ(rd->ResultFlags, Host::kResultFloat);

    // The ID equal to the table's size: the fallback, no read beyond the table.
    EXPECT_EQ(run->CallExpression(info, rd, int32_t(info.ExpressionCount)), 0);
    // With no entry at that ID there is no return type to go by, so the result is a plain integer
    // 0 without flags.
    EXPECT_EQ(rd->ResultFlags, 0);
    EXPECT_EQ(TakeBoxes(),
              (std::vector<std::string>{
                  "Extension::UnlinkedExpression() called|Running a fallback for expression ID "
                  "1. Make sure you ran LinkExpression().",
                  "Extension::UnlinkedExpression() called|Running a fallback for expression ID "
                  "7. Make sure you ran LinkExpression().",
                  "Extension::UnlinkedExpression() called|Running a fallback for expression ID "
                  "8. Make sure you ran LinkExpression()."}));
}

TEST_F(Dispatch, BadExpressionParametersGiveABoxAndTheEmptyResult) {
    EXPECT_EQ(run->CallExpression(info, rd, 3, {SimExpParam::NullText()}), 0);
    // The entry was linked without complaint; its unrecognised parameter type is detected now,
    // before the function runs. Both calls give 0, the empty value of their integer return type.
    EXPECT_EQ(run->CallExpression(info, rd, 5, {SimExpParam::Integer(1)}), 0);
    EXPECT_TRUE(extension->calls.empty());
    EXPECT_EQ(TakeBoxes(),
              (std::vector<std::string>{
                  "Tarn::Expression() error|Error calling expression \"NullText(\" (ID 3); "
                  "parameter index 0 was given a null string pointer.\nWas the parameter type "
                  "different when the expression was created in the MFA?",
                  "Tarn::Expression() error|Error calling expression \"Bogus(\" (ID 5); "
                  "parameter index 0 has unrecognised ExpParams 0."}));
}

TEST_F(Dispatch, RunContextKeepsTheLatestCallsValues) {
    run->CallAction(info, rd, 0, {SimParam::Text(u"x"), SimParam::Integer(41)});
    // With two direct parameters, the second host value is kept in the context as it was passed,
    // so 41 can be read back after the call.
    EXPECT_EQ(extension->Runtime.param2, 41);
    EXPECT_EQ(extension->Runtime.SavedParamPosition, run->EventLine());
}

// The extension's selection object must hold the same three list pointers as the run header, since
// both work on the host's lists.
TEST_F(Dispatch, ObjectInfoListsByIndex) {
    Host::RunHeader* header = run->Header();
    EXPECT_EQ(Tarn::objectInfoEntrySize, 146) << "call-function code 112 answered 1";
    EXPECT_EQ(extension->Runtime.Selection.FirstObjectInfo, header->ObjectInfoList);
    EXPECT_EQ(extension->Runtime.Selection.ObjectList, header->ObjectList);
    EXPECT_EQ(extension->Runtime.Selection.SecondaryList, header->SecondaryList);
    // An entry is found by multiplying its index by the entry size, so index 3 is 3 * 146 = 438
    // past the start. Index 4 is out of range here and gives null with a log line.
    EXPECT_EQ(header->GetOIListByIndex(3), header->ObjectInfoList + 3 * 146);
    EXPECT_EQ(header->GetOIListByIndex(4), nullptr);
    EXPECT_EQ(TakeLogLines(), std::vector<std::string>{"RunHeader::GetOIListByIndex() was passed "
                                                       "invalid OIList index 4, are you passing "
                                                       "a OI instead?\n"});
}

// Has no SetUp that creates an extension, unlike Dispatch. The test needs to see the entry size
// before the first one is built.
class EntrySize : public RunFixture {};

TEST_F(EntrySize, IsAskedOnceAndIs142WhenTheHostAnswers0) {
    Start(kDefinition, /*answer112=*/0);
    // -1 means that the host has not been asked yet. Start must leave it so, because the first
    // extension's constructor is what triggers the question.
    EXPECT_EQ(Tarn::objectInfoEntrySize, -1);
    // Drops the calls made during Start, so the count below covers the two constructors alone.
    host->ClearCalls();
    TestExtension first(rd);
    TestExtension second(rd);
    EXPECT_EQ(Tarn::objectInfoEntrySize, 142);
    // Two extensions but one query: the first stores the answer in the global and the second
    // reuses it. An answer of 0 selects 142, so the stored size is no longer -1 and the question
    // is not repeated.
    EXPECT_EQ(host->CallCount(Host::kCallRunQuery112), 1);
    EXPECT_EQ(run->Header()->GetOIListByIndex(1), run->Header()->ObjectInfoList + 142);
}

} // namespace
