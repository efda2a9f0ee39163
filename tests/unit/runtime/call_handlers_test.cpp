// The calls made for each linked function's signature and record: what each parameter
// code is read as, where a null text stops the reads, which results keep 32 bits, and the
// tables the entries read. The entries below mix codes so that a handler that settled a
// mask from the wrong code, or read past a null text, gives another call or other reads.
#include "framework/runtime/extension_base.h"
#include "framework/runtime/link.h"
#include "tests/unit/runtime/runtime_fixture.h"

#include <cstring>

namespace {

using namespace RuntimeTest;

// An entry's place in its array is its ID, which the Link calls in the constructor below repeat;
// inserting an entry in the middle shifts every later ID. The numbered marks are inside the raw
// string, so the JSON parser receives them and has to accept comments.
const char kDefinition[] = R"({
  "Identifier": "QMTH",
  "UK English": {
    "About": { "Name": "Quillmoth" },
    "Actions": [
      /* 0 */ { "Title": "Raw direct", "Parameters": [["Colour", "c"], ["Text", "t"]] },
      /* 1 */ { "Title": "Raw read", "Parameters": [["Colour", "c"], ["Integer", "n"], ["Text", "t"]] },
      /* 2 */ { "Title": "Null between", "Parameters": [["Integer", "a"], ["Text", "t"], ["Integer", "b"]] },
      /* 3 */ { "Title": "Null second", "Parameters": [["Integer", "a"], ["Text", "t"]] },
      /* 4 */ { "Title": "Time read", "Parameters": [["Time", "t"], ["Integer", "a"], ["Float", "f"]] },
      /* 5 */ { "Title": "Time direct", "Parameters": [["Time", "t"]] },
      /* 6 */ { "Title": "Object and raw", "Parameters": [["Object", "o"], ["Colour", "c"], ["File", "f"]] }
    ],
    "Conditions": [
      /* 0 */ { "Title": "Compared text", "Parameters": [["StringComparison", "s"]] },
      /* 1 */ { "Title": "Compared text read", "Parameters": [["StringComparison", "s"], ["Integer", "a"], ["Integer", "b"]] },
      /* 2 */ { "Title": "Text read", "Parameters": [["Text", "s"], ["Integer", "a"], ["Integer", "b"]] },
      /* 3 */ { "Title": "Raw text direct", "Parameters": [["Colour", "c"]] }
    ],
    "Expressions": [
      /* 0 */ { "Title": "Mixed(", "Returns": "Float", "Parameters": [["Text", "t"], ["Integer", "a"], ["Float", "f"]] },
      /* 1 */ { "Title": "Null second$(", "Returns": "Text", "Parameters": [["Integer", "a"], ["Text", "t"], ["Integer", "b"]] }
    ]
  }
})";

class HandlerExtension : public Tarn::ExtensionBase {
  public:
    explicit HandlerExtension(Host::RunData* rd) : ExtensionBase(rd) {}
    static const Tarn::LinkList Links;

    // Writes a null pointer as the word null, so that a raw value of zero is visible in the
    // recorded call and cannot be mistaken for an empty text.
    static std::string Text(const char16_t* text) { return text ? Utf8(text) : "null"; }

    void RawDirect(const char16_t* raw, const char16_t* text) {
        calls.push_back("RawDirect(" + Text(raw) + ", " + Text(text) + ")");
    }
    // Just whether raw is nonzero is recorded. The number itself is whatever the host's read
    // answers, and the test should not depend on it.
    void RawRead(int32_t raw, int32_t number, const char16_t* text) {
        calls.push_back("RawRead(" + std::to_string(raw != 0) + ", " + std::to_string(number) +
                        ", " + Text(text) + ")");
    }
    // This function and IntegerText are given a null text in every case that uses them, so neither
    // name may turn up in calls. They record one so that a call made in spite of the null is
    // noticed.
    void IntegerTextInteger(int32_t, const char16_t*, int32_t) { calls.push_back("ITI"); }
    void IntegerText(int32_t, const char16_t*) { calls.push_back("IT"); }
    void TimeRead(int32_t time, int32_t a, float f) {
        calls.push_back("TimeRead(" + std::to_string(time) + ", " + std::to_string(a) + ", " +
                        std::to_string(f) + ")");
    }
    void TimeDirect(int32_t time) { calls.push_back("TimeDirect(" + std::to_string(time) + ")"); }
    void ObjectAndRaw(int32_t object, const char16_t* raw, const char16_t* file) {
        calls.push_back("ObjectAndRaw(" + std::to_string(object != 0) + ", " + Text(raw) + ", " +
                        Text(file) + ")");
    }
    // 256 has its low eight bits clear, so a result cut down to eight bits becomes 0 while a full
    // 32-bit result stays 256. That makes the two treatments distinguishable.
    int32_t Compared(const char16_t*) { return 256; }
    int32_t ComparedRead(const char16_t*, int32_t, int32_t) { return 256; }
    int32_t RawCondition(const char16_t* raw) {
        calls.push_back("RawCondition(" + Text(raw) + ")");
        return 1;
    }
    // Every argument adds a different share to the sum, so a swapped or skipped one changes it:
    // "abc", 2 and 0.5 give 3 + 2 + 0.5 = 5.5. The length call needs a non-null text, which the
    // dispatcher has to ensure before calling.
    float Mixed(const char16_t* text, int32_t a, float f) {
        return float(std::char_traits<char16_t>::length(text)) + float(a) + f;
    }
    // The null-text test expects an empty result and no recorded call, so both the "x" and the
    // entry in calls would reveal that this function ran.
    const char16_t* NullSecond(int32_t, const char16_t*, int32_t) {
        calls.push_back("NullSecond");
        return Runtime.CopyTextToHost(u"x");
    }

    std::vector<std::string> calls;
};

// By ID alone: the definition here has no generated header, so each link is checked when
// the module loads.
const Tarn::LinkList HandlerExtension::Links = {
    Link<Tarn::ActionId(0), &HandlerExtension::RawDirect>(),
    Link<Tarn::ActionId(1), &HandlerExtension::RawRead>(),
    Link<Tarn::ActionId(2), &HandlerExtension::IntegerTextInteger>(),
    Link<Tarn::ActionId(3), &HandlerExtension::IntegerText>(),
    Link<Tarn::ActionId(4), &HandlerExtension::TimeRead>(),
    Link<Tarn::ActionId(5), &HandlerExtension::TimeDirect>(),
    Link<Tarn::ActionId(6), &HandlerExtension::ObjectAndRaw>(),
    Link<Tarn::ConditionId(0), &HandlerExtension::Compared>(),
    Link<Tarn::ConditionId(1), &HandlerExtension::ComparedRead>(),
    Link<Tarn::ConditionId(2), &HandlerExtension::ComparedRead>(),
    Link<Tarn::ConditionId(3), &HandlerExtension::RawCondition>(),
    Link<Tarn::ExpressionId(0), &HandlerExtension::Mixed>(),
    Link<Tarn::ExpressionId(1), &HandlerExtension::NullSecond>(),
};

class Handlers : public RunFixture {
  protected:
    void SetUp() override {
        Start(kDefinition);
        EXPECT_EQ(Tarn::LinkExtension(HandlerExtension::Links), 0);
        extension = std::make_unique<HandlerExtension>(rd);
        rd->Extension = static_cast<Tarn::ExtensionBase*>(extension.get());
        extension->Runtime.Selection.Owner = extension.get();
        EXPECT_TRUE(TakeBoxes().empty()) << "every function fits its entry";
    }
    std::vector<int32_t> ReadCodes() const {
        std::vector<int32_t> codes;
        for (const SimParameterRead& read : run->Reads())
            codes.push_back(read.typeCode);
        return codes;
    }

    std::unique_ptr<HandlerExtension> extension;
};

using Codes = std::vector<int32_t>;
using Texts = std::vector<std::string>;

TEST_F(Handlers, ActionParametersAreReadAsTheirCodesSay) {
    // Code 0 reads an integer or a time, 2 a float, and -1 a text, an object or a raw value. Cases
    // with one or two parameters and no float expect no reads, as the host's two values are passed
    // straight on. In the case for action 2 the integer is read with 0, the text with -1 comes
    // back null, and the third parameter is never requested: {0, -1}.
    const struct {
        int32_t id;
        std::vector<SimParam> params;
        Texts calls;
        Codes reads;
        Texts boxes;
    } cases[] = {
        // Codes without a name of their own arrive as the host's value, never refused.
        {0, {SimParam::Integer(0, 24), SimParam::Text(u"t")}, {"RawDirect(null, t)"}, {}, {}},
        {1,
         {SimParam::Integer(5, 24), SimParam::Integer(3), SimParam::Text(u"t")},
         {"RawRead(1, 3, t)"},
         {-1, 0, -1},
         {}},
        {6,
         {SimParam::Object(2), SimParam::Integer(0, 24), SimParam::Text(u"f", 40)},
         {"ObjectAndRaw(1, null, f)"},
         {-1, -1, -1},
         {}},
        // A null text stops the reads where it is; nothing after it is asked of the host.
        {2,
         {SimParam::Integer(1), SimParam::NullText(), SimParam::Integer(2)},
         {},
         {0, -1},
         {"ActionOrCondition() error|Error calling action \"Null between\" (ID 2); text "
          "parameter index 1 was given a null string pointer.\nWas the parameter type "
          "different when the action was created in the MFA?"}},
        {3,
         {SimParam::Integer(1), SimParam::NullText()},
         {},
         {},
         {"ActionOrCondition() error|Error calling action \"Null second\" (ID 3); text "
          "parameter index 1 was given a null string pointer.\nWas the parameter type "
          "different when the action was created in the MFA?"}},
        {4,
         {SimParam::Integer(250, 2), SimParam::Integer(4), SimParam::Float(0.5f)},
         {"TimeRead(250, 4, 0.500000)"},
         {0, 0, 2},
         {}},
        {5, {SimParam::Integer(250, 2)}, {"TimeDirect(250)"}, {}, {}},
    };
    for (const auto& c : cases) {
        // The extension lives through the whole loop, so calls recorded by the previous case have
        // to go first.
        extension->calls.clear();
        EXPECT_EQ(run->CallAction(info, rd, c.id, c.params), 0) << "action " << c.id;
        EXPECT_EQ(extension->calls, c.calls) << "action " << c.id;
        EXPECT_EQ(ReadCodes(), c.reads) << "action " << c.id;
        EXPECT_EQ(TakeBoxes(), c.boxes) << "action " << c.id;
        if (!c.calls.empty()) { // put back before the function runs
            EXPECT_EQ(rd->EventParamPosition, run->EventLine()) << "action " << c.id;
        }
        // Checked even for the null-text cases, where the function is not called and the check
        // above is skipped: the position is saved before the parameters are looked at.
        EXPECT_EQ(extension->Runtime.SavedParamPosition, run->EventLine()) << "action " << c.id;
    }
}

TEST_F(Handlers, OnlyComparedConditionsKeepAllThirtyTwoBits) {
    // Conditions 0 and 1 take a compared text and return 256 whole, whether passed directly or
    // read. Condition 2 runs the same function as 1 with a plain text, and 256 is cut to its low
    // eight bits, 0. The null cases give 0 and one box; for condition 1 the reads stop after the
    // first -1.
    const struct {
        int32_t id;
        std::vector<SimParam> params;
        int32_t result;
        Codes reads;
        size_t boxes;
    } cases[] = {
        {0, {SimParam::Text(u"a", 46)}, 256, {}, 0},
        {1,
         {SimParam::Text(u"a", 46), SimParam::Integer(1), SimParam::Integer(2)},
         256,
         {-1, 0, 0},
         0},
        {2, {SimParam::Text(u"a"), SimParam::Integer(1), SimParam::Integer(2)}, 0, {-1, 0, 0}, 0},
        {0, {SimParam::NullText(46)}, 0, {}, 1},
        {1, {SimParam::NullText(46), SimParam::Integer(1), SimParam::Integer(2)}, 0, {-1}, 1},
        {3, {SimParam::Integer(0, 24)}, 1, {}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run->CallCondition(info, rd, c.id, c.params), c.result) << "condition " << c.id;
        EXPECT_EQ(ReadCodes(), c.reads) << "condition " << c.id;
        EXPECT_EQ(TakeBoxes().size(), c.boxes) << "condition " << c.id;
    }
    // calls is not cleared between the cases, and the comparing functions record nothing. The
    // single entry shows that the raw condition ran once and received its null without being
    // refused.
    EXPECT_EQ(extension->calls, Texts{"RawCondition(null)"});
}

TEST_F(Handlers, ExpressionParametersAreReadInOrderUntilANullText) {
    // The host receives every expression result as 32 bits. For a float these are its bit pattern,
    // so they are copied into a float below; converting the integer by value would give a
    // meaningless number.
    const int32_t bits = run->CallExpression(
        info, rd, 0,
        {SimExpParam::Text(u"abc"), SimExpParam::Integer(2), SimExpParam::Float(0.5f)});
    float value;
    std::memcpy(&value, &bits, sizeof value);
    EXPECT_EQ(value, 5.5f);
    EXPECT_EQ(rd->ResultFlags, Host::kResultFloat);
    ASSERT_EQ(run->Reads().size(), 3u);
    // The first read is flagged as such and the later ones are not, while the index counts up from
    // 0. The codes follow the entry's text, integer and float.
    const struct {
        int32_t typeCode;
        int32_t index;
        bool first;
    } reads[] = {{1, 0, true}, {0, 1, false}, {2, 2, false}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(run->Reads()[i].typeCode, reads[i].typeCode) << "read " << i;
        EXPECT_EQ(run->Reads()[i].index, reads[i].index) << "read " << i;
        EXPECT_EQ(run->Reads()[i].first, reads[i].first) << "read " << i;
    }

    // The integer is read, then the text is found to be null, which makes two reads; the trailing
    // 2 stays unread.
    const int32_t text = run->CallExpression(
        info, rd, 1, {SimExpParam::Integer(1), SimExpParam::NullText(), SimExpParam::Integer(2)});
    EXPECT_EQ(run->Reads().size(), 2u) << "nothing is read after the null text";
    EXPECT_EQ(rd->ResultFlags, Host::kResultText);
    // Even the failed call must return a string that belongs to the host, because the result is
    // still flagged as text and a 0 would be a null pointer. The cast goes through intptr_t to
    // widen the 32-bit result to pointer size.
    EXPECT_TRUE(run->OwnsString(reinterpret_cast<void*>(intptr_t(text))));
    EXPECT_EQ(Utf8(reinterpret_cast<const char16_t*>(intptr_t(text))), "");
    EXPECT_TRUE(extension->calls.empty());
    EXPECT_EQ(TakeBoxes(), Texts{"Tarn::Expression() error|Error calling expression \"Null "
                                 "second$(\" (ID 1); parameter index 1 was given a null string "
                                 "pointer.\nWas the parameter type different when the expression "
                                 "was created in the MFA?"});
}

TEST_F(Handlers, EverySlotHasAHandlerAndTheTablesGoWithTheirOwner) {
    for (const Tarn::LinkTable* table :
         {&Tarn::ActionLinks, &Tarn::ConditionLinks, &Tarn::ExpressionLinks}) {
        EXPECT_EQ(table->owner, Tarn::SDKPointer);
        for (const Tarn::LinkedFunction& slot : *table)
            EXPECT_NE(slot.handler, nullptr) << "an entry tests only the ID";
    }
    // Another SDK going leaves them; the one that owns them takes them along, and a call
    // then finds no slot and reaches the fallback.
    { Tarn::SDK other(nullptr); }
    EXPECT_EQ(Tarn::ActionLinks.size(), 7u);
    Tarn::ReleaseLinkTables(Tarn::SDKPointer);
    EXPECT_EQ(Tarn::ActionLinks.size(), 0u);
    EXPECT_EQ(Tarn::ActionLinks.slots, nullptr);
    run->CallAction(info, rd, 5, {SimParam::Integer(9, 2)});
    EXPECT_TRUE(extension->calls.empty());
    EXPECT_EQ(TakeBoxes(), Texts{"Extension::UnlinkedAction() called|Running a fallback for "
                                 "action ID 5. Make sure you ran LinkAction()."});
}

TEST_F(Handlers, AnIdBeyondTheTableTakesTheGeneralPath) {
    run->CallAction(info, rd, 5, {SimParam::Integer(9, 2)});
    run->CallAction(info, rd, 7);
    run->CallAction(info, rd, 8);
    EXPECT_EQ(extension->calls, Texts{"TimeDirect(9)"});
    EXPECT_EQ(TakeBoxes(), (Texts{"Extension::UnlinkedAction() called|Running a fallback for "
                                  "action ID 7. Make sure you ran LinkAction().",
                                  "Extension::UnlinkedAction() called|Running a fallback for "
                                  "action ID 8. Make sure you ran LinkAction()."}));
}

} // namespace
