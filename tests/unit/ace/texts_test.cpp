// The editor's text and record exports: titles, parameter titles, expression titles,
// About texts, the help file, and the info records, with the host's buffers at their
// limits.
#include "ace_fixture.h"

namespace {

using AceTest::AceDefinition;

// A host buffer with guard units after its end.
struct HostBuffer {
    // Room behind the official end, so that a write slightly too long lands in memory the test
    // owns and can inspect.
    static constexpr int16_t kGuard = 8;
    // The '#' fill serves two checks: in the guard it reveals an overrun, at the start it shows
    // that nothing was written. A length of 0 still leaves the guard units, so `units[0]` exists.
    explicit HostBuffer(int16_t length) : length(length), units(length + kGuard, u'#') {}
    // Reads up to the first zero unit, and the fill contains none. Call it only after an export
    // has written its text; for a buffer that should be untouched, look at `units[0]` instead.
    std::u16string Text() const { return std::u16string(units.data()); }
    bool GuardsIntact() const {
        // Starts at `length` itself, the first unit an export may not write, since the terminator
        // has to fit within the length.
        for (size_t i = static_cast<size_t>(length); i < units.size(); ++i)
            if (units[i] != u'#') return false;
        return true;
    }
    char16_t* data() { return units.data(); }
    int16_t length;
    std::vector<char16_t> units;
};

// ---------------------------------------------------------------------------------
// Titles
// ---------------------------------------------------------------------------------

TEST_F(AceDefinition, TitlesOfTheRealDefinition) {
    // The records are not built here, because the title exports read their texts from the loaded
    // definition.
    LoadReal();
    using Get = void(KESTRUNE_STDCALL*)(Host::MainRecord*, int16_t, char16_t*, int16_t);
    using GetParam =
        void(KESTRUNE_STDCALL*)(Host::MainRecord*, int16_t, int16_t, char16_t*, int16_t);
    // The export is part of the case, so one loop covers functions that share a signature.
    struct Case {
        Get get;
        int16_t id;
        const char16_t* expected;
    };
    // There are 12 actions and 13 conditions, so 12 and 13 are the first IDs past the end. The
    // title of expression 0 already ends with its parenthesis and does not get a second one.
    const Case strings[] = {
        {&GetActionString, 0, u"Write Text %0"},
        {&GetActionString, 11, u"Set Operation Timeout to %0"},
        {&GetConditionString, 12, u"%o : Is Visible?"},
        {&GetExpressionString, 41, u"TAG_OpNameWrite$("},
        {&GetExpressionTitle, 0, u"ClipboardText$("},
        // Out of range on either side: an empty text, not a neighbour's.
        {&GetActionString, -1, u""},
        {&GetActionString, 12, u""},
        {&GetConditionString, 13, u""},
        {&GetExpressionString, -32768, u""},
    };
    for (const Case& c : strings) {
        HostBuffer buffer(256);
        c.get(&record_, c.id, buffer.data(), buffer.length);
        EXPECT_EQ(buffer.Text(), c.expected) << c.id;
    }
    struct ParamCase {
        GetParam get;
        int16_t id;
        int16_t param;
        const char16_t* expected;
    };
    // Action 3 has two parameters, so 2 is just past the end and -1 just before the start.
    // Condition 0 and expression 0 have none, so even index 0 is out of range for them.
    const ParamCase params[] = {
        {&GetActionTitle, 0, 0, u"Text to write to clipboard"},
        {&GetActionTitle, 3, 1, u"Capture on Document (0/1)"},
        {&GetActionTitle, 11, 0, u"Operation Timeout"},
        {&GetActionTitle, 3, 2, u""},
        {&GetActionTitle, 3, -1, u""},
        {&GetActionTitle, 1, 0, u""},
        {&GetActionTitle, -1, 0, u""},
        {&GetConditionTitle, 0, 0, u""},
        {&GetExpressionParam, 0, 0, u""},
    };
    for (const ParamCase& c : params) {
        HostBuffer buffer(256);
        c.get(&record_, c.id, c.param, buffer.data(), buffer.length);
        EXPECT_EQ(buffer.Text(), c.expected) << c.id << "/" << c.param;
    }
    // An ID or index out of range is answered quietly; asking for one is no error worth a box.
    EXPECT_TRUE(Sim::Boxes().empty());
}

TEST_F(AceDefinition, ExpressionTitlesEndWithAnOpeningParenthesis) {
    // The raw string needs its own delimiter, since the title "Ends)" contains a parenthesis
    // followed by a quote, which would end a plain raw string early.
    LoadBlock(R"js("Expressions": [
        {"Title": "Done("}, {"Title": "Open"}, {"Title": ""}, {}, {"Title": 5},
        {"Title": "Two(("}, {"Title": "Ends)"}
    ], "Conditions": [{"Title": 5}, {"Title": ["x"]}],
       "Actions": [{"Title": "a", "Parameters": [["Text", 7], ["Text"], "Text", ["Text", "ok"]]}])js");
    // A parenthesis is added unless the last character is one already: "Open" becomes "Open(",
    // while "Done(" and "Two((" stay. "Ends)" ends with the closing kind, so it becomes "Ends)(".
    // An empty, missing or numeric title counts as empty and gives just "(".
    const char16_t* const expected[] = {u"Done(", u"Open(", u"(", u"(", u"(", u"Two((", u"Ends)("};
    for (int16_t id = 0; id < 7; ++id) {
        HostBuffer buffer(64);
        GetExpressionTitle(&record_, id, buffer.data(), buffer.length);
        EXPECT_EQ(buffer.Text(), expected[id]) << id;
    }
    // Mistyped titles and parameter descriptions read as empty texts.
    for (int16_t id = 0; id < 2; ++id) {
        HostBuffer buffer(64);
        GetConditionString(&record_, id, buffer.data(), buffer.length);
        EXPECT_EQ(buffer.Text(), u"") << id;
    }
    // In order: a number as description, a pair without one, a bare text, and a proper pair. The
    // last keeps index 3, so the bad ones before it are not skipped.
    const char16_t* const params[] = {u"", u"", u"", u"ok"};
    for (int16_t param = 0; param < 4; ++param) {
        HostBuffer buffer(64);
        GetActionTitle(&record_, 0, param, buffer.data(), buffer.length);
        EXPECT_EQ(buffer.Text(), params[param]) << param;
    }
    EXPECT_TRUE(Sim::Boxes().empty());
}

TEST_F(AceDefinition, TextsAreCutToTheHostBuffer) {
    // The `u8` prefix makes the JSON UTF-8 whatever character set the compiler uses for plain
    // strings. In UTF-16 the description takes 9 units: six up to the blank, two for the emoji and
    // one for the exclamation mark.
    LoadBlock(u8R"("Actions": [{"Title": "Write Text %0", "Parameters": [["Text", "héllo 😀!"]]}],
                   "Expressions": [{"Title": "Name"}])");
    struct Case {
        int16_t length;
        const char16_t* expected; // null: the buffer is left untouched
    };
    // The length includes the terminator. "Write Text %0" has 13 units, so 14 holds it whole and
    // 13 loses the last digit. A length of 1 has room for the terminator only, and 0 or less for
    // nothing at all.
    const Case strings[] = {{-1, nullptr},
                            {0, nullptr},
                            {1, u""},
                            {5, u"Writ"},
                            {13, u"Write Text "
                                 u"%"},
                            {14, u"Write Text %0"}};
    for (const Case& c : strings) {
        // A vector can't have a negative size, so the buffer is made with 0 while the export still
        // receives the negative length.
        HostBuffer buffer(c.length < 0 ? 0 : c.length);
        GetActionString(&record_, 0, buffer.data(), c.length);
        // Without a write there is no terminator, so the first unit is compared rather than the
        // text.
        if (c.expected == nullptr)
            EXPECT_EQ(buffer.units[0], u'#') << c.length;
        else
            EXPECT_EQ(buffer.Text(), c.expected) << c.length;
        EXPECT_TRUE(buffer.GuardsIntact()) << c.length;
    }
    // The expression title's added "(" counts against the buffer as well.
    HostBuffer title(5);
    // "Name(" needs 5 units and a terminator, 6 in all. With 5 the parenthesis is what gets cut.
    GetExpressionTitle(&record_, 0, title.data(), title.length);
    EXPECT_EQ(title.Text(), u"Name");
    EXPECT_TRUE(title.GuardsIntact());
    // A character that needs two units is never split.
    const Case params[] = {{7, u"h\u00e9llo "}, {8, u"h\u00e9llo "}, {9, u"h\u00e9llo \U0001F600"}};
    // Length 7 holds the six units before the emoji. Length 8 has one more free unit, but half an
    // emoji would be an invalid text, so the result is the same. Length 9 fits both halves, and
    // the exclamation mark is dropped.
    for (const Case& c : params) {
        HostBuffer buffer(c.length);
        GetActionTitle(&record_, 0, 0, buffer.data(), buffer.length);
        EXPECT_EQ(buffer.Text(), c.expected) << c.length;
        EXPECT_TRUE(buffer.GuardsIntact()) << c.length;
    }
    GetActionString(&record_, 0, nullptr, 10); // a null buffer is ignored
}

TEST_F(AceDefinition, ExpressionTitleWithoutMemoryLeavesTheBuffer) {
    // A short title could be stored inside the string object without an allocation, and the lack
    // of memory would then go unnoticed.
    LoadBlock(R"("Expressions": [{"Title": "A title long enough to need the heap"}])");
    HostBuffer buffer(64);
    GetExpressionTitle(&record_, 0, buffer.data(), buffer.length); // caches the host check
    // Wipes the title that the first call wrote; otherwise the check after the failed call could
    // not tell old text from new.
    buffer.units.assign(buffer.units.size(), u'#');
    bool threw = false;
    {
        // Memory is short only while this object lives. The inner braces end that before the
        // checks, which may allocate themselves.
        FailingNew::NoMemory lack;
        // The exception must not get out of the export into the host. The handler only sets a
        // flag, because reporting a failure here would need memory.
        try {
            GetExpressionTitle(&record_, 0, buffer.data(), buffer.length);
        } catch (...) {
            threw = true;
        }
    }
    EXPECT_FALSE(threw);
    EXPECT_EQ(buffer.units[0], u'#');
    // The failure must leave nothing behind: the same call works once memory is back.
    GetExpressionTitle(&record_, 0, buffer.data(), buffer.length);
    EXPECT_EQ(buffer.Text(), u"A title long enough to need the heap(");
}

TEST_F(AceDefinition, IncompatibleHostGetsUntouchedBuffers) {
    LoadReal();
    // The records exist, so the null answers further down come from the version check and not from
    // empty lists.
    BuildAllRecords();
    record_.GetVersion = &AceTest::IncompatibleVersion;
    // One buffer serves all the calls. Even an empty text would put a zero in the first unit, so a
    // single look at the end covers them.
    HostBuffer buffer(64);
    GetActionString(&record_, 0, buffer.data(), buffer.length);
    GetConditionString(&record_, 0, buffer.data(), buffer.length);
    GetExpressionString(&record_, 0, buffer.data(), buffer.length);
    GetActionTitle(&record_, 0, 0, buffer.data(), buffer.length);
    GetConditionTitle(&record_, 0, 0, buffer.data(), buffer.length);
    GetExpressionParam(&record_, 0, 0, buffer.data(), buffer.length);
    GetExpressionTitle(&record_, 0, buffer.data(), buffer.length);
    // A null main record is treated like an unsuitable host: nothing is written.
    GetActionString(nullptr, 0, buffer.data(), buffer.length);
    EXPECT_EQ(buffer.units[0], u'#');
    EXPECT_EQ(GetActionInfos(&record_, 0), nullptr);
    EXPECT_EQ(GetConditionInfos(&record_, 0), nullptr);
    EXPECT_EQ(GetExpressionInfos(&record_, 0), nullptr);
}

// ---------------------------------------------------------------------------------
// Info records
// ---------------------------------------------------------------------------------

TEST_F(AceDefinition, InfoExportsPointAtTheHostPartOfTheRecord) {
    LoadReal();
    BuildAllRecords();
    // The first word holds the float flags, which the host does not expect, so it gets the address
    // one word further on, where the ID is.
    EXPECT_EQ(GetActionInfos(&record_, 3), sdk_->ActionInfos[3] + 1);
    EXPECT_EQ(GetConditionInfos(&record_, 12), sdk_->ConditionInfos[12] + 1);
    EXPECT_EQ(GetExpressionInfos(&record_, 41), sdk_->ExpressionInfos[41] + 1);
    // The host's view: ID, flags, count, codes.
    const auto* host = static_cast<const uint16_t*>(GetActionInfos(&record_, 3));
    // Seven words remain of the eight in this record: 3 leading ones, 2 codes and 2 parameter IDs.
    EXPECT_EQ((std::vector<uint16_t>(host, host + 7)),
              (std::vector<uint16_t>{3, 0, 2, 45, 22, 0, 0}));
    // The lists hold 12, 13 and 42 records, so these are the first IDs past each end, with a
    // negative one and the largest 16-bit value besides.
    EXPECT_EQ(GetActionInfos(&record_, -1), nullptr);
    EXPECT_EQ(GetActionInfos(&record_, 12), nullptr);
    EXPECT_EQ(GetConditionInfos(&record_, 13), nullptr);
    EXPECT_EQ(GetExpressionInfos(&record_, 42), nullptr);
    EXPECT_EQ(GetExpressionInfos(&record_, 32767), nullptr);
}

TEST_F(AceDefinition, InfoOfAnIdPastAShortListIsNull) {
    // The number in second place stops the list after one record, so the valid third entry has
    // none either, although its ID lies within the JSON array.
    LoadBlock(R"("Actions": [{"Title": "a"}, 5, {"Title": "c"}])");
    BuildAllRecords();
    ASSERT_EQ(sdk_->ActionInfos.size(), 1u);
    EXPECT_NE(GetActionInfos(&record_, 0), nullptr);
    EXPECT_EQ(GetActionInfos(&record_, 1), nullptr);
    EXPECT_EQ(GetActionInfos(&record_, 2), nullptr);
    // Without the SDK object even the ID that worked above gives null. This comes last because the
    // earlier calls need the pointer.
    Tarn::SDKPointer = nullptr;
    EXPECT_EQ(GetActionInfos(&record_, 0), nullptr);
}

// ---------------------------------------------------------------------------------
// About texts and help file
// ---------------------------------------------------------------------------------

TEST_F(AceDefinition, ObjectInfosOfTheRealDefinition) {
    LoadReal();
    std::vector<char16_t> texts[5];
    // Each text gets 260 units, as much as the export may fill. The '#' fill means that a text
    // reads properly only if the export ended it with a zero.
    for (auto& t : texts)
        t.assign(260, u'#');
    GetObjInfos(&record_, nullptr, texts[0].data(), texts[1].data(), texts[2].data(),
                texts[3].data(), texts[4].data());
    EXPECT_EQ(std::u16string(texts[0].data()), u"Quillmoth");
    EXPECT_EQ(std::u16string(texts[1].data()), u"Quillmoth developers");
    EXPECT_FALSE(std::u16string(texts[2].data()).empty());
    const std::u16string comment(texts[3].data());
    EXPECT_EQ(comment.substr(0, 47), u"\"Quillmoth\" - A Clipboard HTML5 extension, prov");
    // At 247 units the comment is below the limit of 259, so this length shows that it arrived
    // uncut.
    EXPECT_EQ(comment.size(), 247u);
    EXPECT_FALSE(std::u16string(texts[4].data()).empty());
    EXPECT_EQ(std::u16string(GetHelpFileName()), u"Help/Quillmoth/README.md");
    EXPECT_TRUE(Sim::Boxes().empty());
}

// Without an open application the name comes from the file's third top-level value,
// even when another block is the chosen language.
TEST_F(AceDefinition, ObjectNameRule) {
    // The order of the keys matters: the chosen language comes first and the other block third, so
    // the two rules give different names.
    Load(R"({"Chosen": {"About": {"Name": "Chosen name", "Author": "Chosen author"}},
             "Identifier": "TEST",
             "Third": {"About": {"Name": "Third name", "Author": "Third author"}}})");
    struct Case {
        Host::MainRecord* record;
        void* application;
        const char16_t* name;
    };
    // Only the name depends on the application; the author stays the chosen one. A null record
    // counts as having no application.
    const Case cases[] = {{&record_, &record_, u"Chosen name"},
                          {&record_, nullptr, u"Third name"},
                          {nullptr, nullptr, u"Third name"}};
    for (const Case& c : cases) {
        record_.Application = c.application;
        // The "x" shows that missing texts are written as empty ones and not simply left alone.
        char16_t name[260] = u"x", author[260] = u"x", copyright[260] = u"x", comment[260] = u"x",
                 url[260] = u"x";
        GetObjInfos(c.record, nullptr, name, author, copyright, comment, url);
        EXPECT_EQ(std::u16string(name), c.name);
        EXPECT_EQ(std::u16string(author), u"Chosen author");
        EXPECT_EQ(std::u16string(copyright), u"");
        EXPECT_EQ(std::u16string(url), u"");
    }
}

TEST_F(AceDefinition, ObjectInfosOfSmallOrOddDefinitions) {
    // Fewer than three top-level values: no third value to name the object.
    Load(R"({"Identifier": "TEST", "UK English": {"About": {"Name": "N"}}})");
    // With no application the name has to come from the third value, which is the rule under test.
    record_.Application = nullptr;
    char16_t name[260] = u"x";
    // Null outputs are skipped, so a caller may ask for the name alone.
    GetObjInfos(&record_, nullptr, name, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(std::u16string(name), u"");
    // A third value that is not an object.
    Load(R"({"UK English": {"About": {"Name": "N"}}, "Identifier": "TEST", "Dependencies": ""})");
    GetObjInfos(&record_, nullptr, name, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(std::u16string(name), u"");
    // A definition without a help entry gives an empty text and not a null pointer, which could
    // not be turned into a string here.
    EXPECT_EQ(std::u16string(GetHelpFileName()), u"");
}

TEST_F(AceDefinition, AboutTextsAreCutAt260Units) {
    const std::string longText(300, 'c');
    Load("{\"Identifier\": \"TEST\", \"Dependencies\": \"\", \"UK English\": {\"About\": "
         "{\"Name\": \"N\", \"Comment\": \"" +
         longText + "\", \"Help\": \"" + longText + "\"}}}");
    // Ten units more than the limit, to have something to look at behind it. The 259 letters fill
    // 0 to 258, the terminator takes 259, and unit 260 must still be '#'.
    std::vector<char16_t> comment(270, u'#');
    GetObjInfos(&record_, nullptr, nullptr, nullptr, nullptr, comment.data(), nullptr);
    EXPECT_EQ(std::u16string(comment.data()), std::u16string(259, u'c'));
    EXPECT_EQ(comment[260], u'#');
    // The help file name obeys the same limit.
    EXPECT_EQ(std::u16string(GetHelpFileName()), std::u16string(259, u'c'));
}

} // namespace
