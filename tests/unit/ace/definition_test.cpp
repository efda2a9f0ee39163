// The extension's own definition as the editor sees it: every title, parameter
// description, menu and property exactly as the object's documentation gives them.
#include "ace_fixture.h"

#include <iterator>

namespace {

using AceTest::AceDefinition;
using AceTest::DumpMenu;

// Checks the loaded definition against tables written out by hand. Titles and parameter texts are
// read back through the editor exports, flag and count words from the record arrays, menus as
// dumped text, and the top level and properties straight from the parsed JSON. The title tables
// and the two code tables beside them run in ID order, so a position in a table is the ID passed
// to the exports. Each test loads the definition into the fixture first, because sdk_ and record_
// are what the later reads go through.
const char16_t* const kActionTitles[] = {
    u"Write Text %0",
    u"Read Text",
    u"Clear Clipboard",
    u"Enable Paste Capture (Element ID: %0, Capture on Doc: %1)",
    u"Disable Paste Capture",
    u"Arm Next Click -> Read",
    u"Arm Next Click -> Write %0",
    u"Query Read Permission",
    u"Query Write Permission",
    u"Warm-Up Read Permission",
    u"Reset Errors",
    u"Set Operation Timeout to %0",
};
// The %o is expected back literally, since the export returns the title with its placeholder
// unfilled. IDs 0 to 8 are events and 9 to 12 are checks, the same split that kTriggered makes.
const char16_t* const kConditionTitles[] = {
    u"%o : On Read Success",
    u"%o : On Read Failed",
    u"%o : On Write Success",
    u"%o : On Write Failed",
    u"%o : On Timeout",
    u"%o : On Paste",
    u"%o : On Read Permission Result",
    u"%o : On Write Permission Result",
    u"%o : On Armed Gesture Fired",
    u"%o : Is API Supported?",
    u"%o : Has User Activation?",
    u"%o : Has Focus?",
    u"%o : Is Visible?",
};
// Indexed by the same ID as kConditionTitles: true expects a flags word of 0, false expects 0x220.
// ID 8, On Armed Gesture Fired, is the last true entry and ID 9, Is API Supported?, the first
// false one. The array must grow together with the titles, because the loop runs to the number of
// titles and would read past a shorter one.
const bool kTriggered[] = {true, true, true,  true,  true,  true, true,
                           true, true, false, false, false, false};
// A title with $ before its bracket pairs with a 1 in kReturnCodes, one without it with a 0.
// HasError at ID 2 has a record and a title but no line in kExpressionMenu.
const char16_t* const kExpressionTitles[] = {
    u"ClipboardText$(",
    u"PasteText$(",
    u"HasError(",
    u"LastError$(",
    u"LastErrorMessage$(",
    u"LastErrorCode(",
    u"PermissionReadState$(",
    u"PermissionReadStateCode(",
    u"PermissionWriteState$(",
    u"PermissionWriteStateCode(",
    u"IsSupported(",
    u"HasUserActivation(",
    u"HasFocus(",
    u"IsVisible(",
    u"PendingOp$(",
    u"PendingOpCode(",
    u"TAG_ErrOK(",
    u"TAG_ErrNotAllowed(",
    u"TAG_ErrNotFound(",
    u"TAG_ErrSecurity(",
    u"TAG_ErrType(",
    u"TAG_ErrUnknown(",
    u"TAG_ErrNameOK$(",
    u"TAG_ErrNameNotAllowed$(",
    u"TAG_ErrNameNotFound$(",
    u"TAG_ErrNameSecurity$(",
    u"TAG_ErrNameType$(",
    u"TAG_ErrNameUnknown$(",
    u"TAG_PermGranted(",
    u"TAG_PermPrompt(",
    u"TAG_PermDenied(",
    u"TAG_PermUnsupported(",
    u"TAG_PermNameGranted$(",
    u"TAG_PermNamePrompt$(",
    u"TAG_PermNameDenied$(",
    u"TAG_PermNameUnsupported$(",
    u"TAG_OpNone(",
    u"TAG_OpRead(",
    u"TAG_OpWrite(",
    u"TAG_OpNameNone$(",
    u"TAG_OpNameRead$(",
    u"TAG_OpNameWrite$(",
};
// Expected flags word per expression ID, 1 exactly where the title carries a $. For example ID 14,
// PendingOp$, has 1 and ID 15, PendingOpCode, has 0. The second row starts at ID 21,
// TAG_ErrUnknown. Like kTriggered, it needs one entry for every title.
const uint16_t kReturnCodes[] = {1, 1, 0, 1, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0,
                                 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1};

// Written in DumpMenu's notation: --- is a separator, square brackets hold a submenu label, two
// spaces of indent mark each level, and a command shows its ID before its label. Command IDs are
// 25000 plus the action ID, so 25011 is action 11. Action 10, Reset Errors, has a title but no
// entry here.
const char kActionMenu[] = "---\n"
                           "[Clipboard Operations]\n"
                           "  25000 Write Text\n"
                           "  25001 Read Text\n"
                           "  ---\n"
                           "  25002 Clear Clipboard\n"
                           "---\n"
                           "[Paste Capture]\n"
                           "  25003 Enable Paste Capture\n"
                           "  25004 Disable Paste Capture\n"
                           "---\n"
                           "[Armed Operations]\n"
                           "  25005 Arm Next Click -> Read\n"
                           "  25006 Arm Next Click -> Write\n"
                           "---\n"
                           "[Permissions]\n"
                           "  25007 Query Read Permission\n"
                           "  25008 Query Write Permission\n"
                           "  25009 Warm-Up Read Permission\n"
                           "---\n"
                           "[Utilities]\n"
                           "  25011 Set Operation Timeout\n"
                           "---\n";
// Condition commands count from 26000, so 26009 is condition 9. Unlike the other two menus, this
// one offers every ID of its title table.
const char kConditionMenu[] = "---\n"
                              "[Clipboard Events]\n"
                              "  26000 On Read Success\n"
                              "  26001 On Read Failed\n"
                              "  ---\n"
                              "  26002 On Write Success\n"
                              "  26003 On Write Failed\n"
                              "  ---\n"
                              "  26004 On Timeout\n"
                              "  ---\n"
                              "  26005 On Paste\n"
                              "---\n"
                              "[Permission Events]\n"
                              "  26006 On Read Permission Result\n"
                              "  26007 On Write Permission Result\n"
                              "---\n"
                              "[Armed Events]\n"
                              "  26008 On Armed Gesture Fired\n"
                              "---\n"
                              "[Checks]\n"
                              "  26009 Is API Supported?\n"
                              "  26010 Has User Activation?\n"
                              "  26011 Has Focus?\n"
                              "  26012 Is Visible?\n"
                              "---\n";
// Expression commands count from 27000, and the order follows the menu's grouping instead of the
// IDs: 27014 comes before 27003. Labels that themselves begin with [TAG] show up with doubled
// brackets, because the dump adds its own pair around every submenu label.
const char kExpressionMenu[] = "---\n"
                               "[Clipboard Data]\n"
                               "  27000 Clipboard Text\n"
                               "  27001 Paste Text\n"
                               "  ---\n"
                               "  [[TAG] Pending Operation]\n"
                               "    27014 Pending Operation\n"
                               "    27015 Pending Operation Code\n"
                               "    ---\n"
                               "    [[TAG] Operations]\n"
                               "      [[TAG] Operation Codes]\n"
                               "        27036 None\n"
                               "        ---\n"
                               "        27037 Read\n"
                               "        27038 Write\n"
                               "      ---\n"
                               "      [[TAG] Operation Names]\n"
                               "        27039 None\n"
                               "        ---\n"
                               "        27040 Read\n"
                               "        27041 Write\n"
                               "---\n"
                               "[Error Handling]\n"
                               "  27003 Last Error\n"
                               "  27004 Last Error Message\n"
                               "  27005 Last Error Code\n"
                               "  ---\n"
                               "  [[TAG] Errors]\n"
                               "    [[TAG] Error Codes]\n"
                               "      27016 OK\n"
                               "      27017 Not Allowed\n"
                               "      27018 Not Found\n"
                               "      27019 Security\n"
                               "      27020 Type\n"
                               "      ---\n"
                               "      27021 Unknown\n"
                               "    ---\n"
                               "    [[TAG] Error Names]\n"
                               "      27022 OK\n"
                               "      27023 Not Allowed\n"
                               "      27024 No tFound\n"
                               "      27025 Security\n"
                               "      27026 Type\n"
                               "      ---\n"
                               "      27027 Unknown\n"
                               "---\n"
                               "[Permission States]\n"
                               "  27006 Read Permission State\n"
                               "  27007 Read Permission Code\n"
                               "  ---\n"
                               "  27008 Write Permission State\n"
                               "  27009 Write Permission Code\n"
                               "  ---\n"
                               "  [[TAG] Permissions]\n"
                               "    [[TAG] Permission Codes]\n"
                               "      27028 Granted\n"
                               "      27029 Prompt\n"
                               "      27030 Denied\n"
                               "      ---\n"
                               "      27031 Unsupported\n"
                               "    ---\n"
                               "    [[TAG] Permission Names]\n"
                               "      27032 Granted\n"
                               "      27033 Prompt\n"
                               "      27034 Denied\n"
                               "      ---\n"
                               "      27035 Unsupported\n"
                               "---\n"
                               "[Checks]\n"
                               "  27010 Is Supported\n"
                               "  27011 Has User Activation\n"
                               "  27012 Has Focus\n"
                               "  27013 Is Visible\n"
                               "---\n";

// Fetches one title through an export that fills a caller's buffer. The function pointer has to
// carry KESTRUNE_STDCALL, or its type would not match the exports passed in on platforms where
// that convention differs from the default.
std::u16string Read(void(KESTRUNE_STDCALL* get)(Host::MainRecord*, int16_t, char16_t*, int16_t),
                    Host::MainRecord* record, int16_t id) {
    // Zeroed first, so an export that writes nothing yields an empty string and a plain mismatch
    // instead of leftover stack contents.
    char16_t buffer[256] = {};
    get(record, id, buffer, 256);
    // The conversion to std::u16string stops at the first zero unit, so the unused rest of the
    // buffer does not take part in the comparison.
    return buffer;
}

// Records are built for the whole definition before anything is read, because the infos arrays are
// indexed directly below. The exports and the arrays are then checked with the same IDs.
TEST_F(AceDefinition, EveryTitleOfTheDefinition) {
    LoadReal();
    BuildAllRecords();
    // These three are ASSERTs because the loops index the arrays by ID: with a differing size the
    // test has to stop before it reads past an end. They also catch an added entry, which the
    // loops alone would miss.
    ASSERT_EQ(sdk_->ActionInfos.size(), std::size(kActionTitles));
    ASSERT_EQ(sdk_->ConditionInfos.size(), std::size(kConditionTitles));
    ASSERT_EQ(sdk_->ExpressionInfos.size(), std::size(kExpressionTitles));
    for (int16_t id = 0; id < static_cast<int16_t>(std::size(kActionTitles)); ++id)
        EXPECT_EQ(Read(&GetActionString, &record_, id), kActionTitles[id]) << id;
    for (int16_t id = 0; id < static_cast<int16_t>(std::size(kConditionTitles)); ++id) {
        EXPECT_EQ(Read(&GetConditionString, &record_, id), kConditionTitles[id]) << id;
        // An event must have a flags word of 0 and a check 0x220, so condition 5, On Paste,
        // expects 0 and condition 11, Has Focus?, expects 0x220.
        EXPECT_EQ(sdk_->ConditionInfos[id][Kestrune::kRecordFlagsWord], kTriggered[id] ? 0 : 0x220)
            << id;
        // No condition takes parameters, so the count word has to be 0 for each ID. The same holds
        // for the expressions further down.
        EXPECT_EQ(sdk_->ConditionInfos[id][Kestrune::kRecordCountWord], 0) << id;
    }
    for (int16_t id = 0; id < static_cast<int16_t>(std::size(kExpressionTitles)); ++id) {
        EXPECT_EQ(Read(&GetExpressionString, &record_, id), kExpressionTitles[id]) << id;
        // For expressions the title export and the string export must return the same text,
        // including the open bracket, so both are held against one table.
        EXPECT_EQ(Read(&GetExpressionTitle, &record_, id), kExpressionTitles[id]) << id;
        EXPECT_EQ(sdk_->ExpressionInfos[id][Kestrune::kRecordFlagsWord], kReturnCodes[id]) << id;
        EXPECT_EQ(sdk_->ExpressionInfos[id][Kestrune::kRecordCountWord], 0) << id;
    }
    // Only actions 0, 3, 6 and 11 take parameters.
    struct Param {
        // The action ID and the position of the parameter within that action, counted from 0.
        int16_t id;
        int16_t index;
        const char16_t* title;
    };
    // Action 3 has two rows because its title uses both %0 and %1; the other three actions use %0
    // alone.
    const Param params[] = {
        {0, 0, u"Text to write to clipboard"},
        {3, 0, u"Element ID (Can be left as Empty if Capture on Document)"},
        {3, 1, u"Capture on Document (0/1)"},
        {6, 0, u"Text to write"},
        {11, 0, u"Operation Timeout"},
    };
    for (const Param& p : params) {
        // GetActionTitle takes a parameter index as well, so its signature does not fit Read and
        // the buffer handling is repeated here.
        char16_t buffer[256] = {};
        GetActionTitle(&record_, p.id, p.index, buffer, 256);
        EXPECT_EQ(std::u16string(buffer), p.title) << p.id << "/" << p.index;
    }
    for (int16_t id = 0; id < static_cast<int16_t>(std::size(kActionTitles)); ++id) {
        // Only zero against non-zero is compared, so the list of IDs must name every action that
        // has a parameter. Action 7 must have a count word of 0, action 11 any other value.
        const bool hasParameters = id == 0 || id == 3 || id == 6 || id == 11;
        EXPECT_EQ(sdk_->ActionInfos[id][Kestrune::kRecordCountWord] != 0, hasParameters) << id;
    }
    // Nothing done above, from loading to reading the titles, may leave an entry in the simulated
    // message boxes.
    EXPECT_TRUE(Sim::Boxes().empty());
}

// Compares complete dumps, so a changed label, ID, order, nesting level or separator makes the
// test fail.
TEST_F(AceDefinition, EveryMenuOfTheDefinition) {
    LoadReal();
    // Has to come before the exports, which hand out copies of the menus stored by this call.
    Kestrune::BuildEditorMenus(Kestrune::CurrentLanguage());
    Os::Menu* actions = static_cast<Os::Menu*>(GetActionMenu(&record_, nullptr, nullptr));
    Os::Menu* conditions = static_cast<Os::Menu*>(GetConditionMenu(&record_, nullptr, nullptr));
    Os::Menu* expressions = static_cast<Os::Menu*>(GetExpressionMenu(&record_, nullptr, nullptr));
    EXPECT_EQ(DumpMenu(actions), kActionMenu);
    EXPECT_EQ(DumpMenu(conditions), kConditionMenu);
    EXPECT_EQ(DumpMenu(expressions), kExpressionMenu);
    // The exports return copies owned by the caller, so the test destroys them itself; the stored
    // menus are left alone.
    for (Os::Menu* menu : {actions, conditions, expressions})
        Os::DestroyMenu(menu);
}

// Reads the parsed JSON directly and builds no records or menus. Members are checked by position
// as well as by name, which fixes their order in the definition.
TEST_F(AceDefinition, TopLevelAndProperties) {
    LoadReal();
    const Kestrune::json_value& root = *sdk_->Json;
    ASSERT_EQ(root.type, Kestrune::json_object);
    // Must stop the test on a mismatch, since values[0] to values[2] are read without any further
    // bounds check.
    ASSERT_EQ(root.Count(), 3u);
    EXPECT_STREQ(root.u.object.values[0].name, "Identifier");
    EXPECT_STREQ(Kestrune::AsText(root["Identifier"]), "QMTH");
    EXPECT_STREQ(root.u.object.values[1].name, "Dependencies");
    EXPECT_EQ(root["Dependencies"].type, Kestrune::json_string);
    EXPECT_STREQ(Kestrune::AsText(root["Dependencies"]), "");
    EXPECT_STREQ(root.u.object.values[2].name, "UK English");

    const Kestrune::json_value& about = root["UK English"]["About"];
    EXPECT_STREQ(Kestrune::AsText(about["Name"]), "Quillmoth");
    EXPECT_STREQ(Kestrune::AsText(about["Help"]), "Help/Quillmoth/README.md");
    EXPECT_STREQ(Kestrune::AsText(about["Comment"]),
                 "\"Quillmoth\" - A Clipboard HTML5 extension, providing secure read/write access "
                 "to plain text data with async request handling, paste event capture, "
                 "success/failure conditions, and full compliance with browser security "
                 "restrictions. (Ext v1.0.0 (2))");
    // These texts only have to be present and not empty: the first character of an empty C string
    // is its terminator.
    for (const char* key : {"Author", "Copyright", "URL"})
        EXPECT_NE(Kestrune::AsText(about[key])[0], '\0') << key;

    const Kestrune::json_value& properties = root["UK English"]["Properties"];
    // One expected property. Absent members have their own markers, a null defaultState and a
    // bound of -1, which works because the real bounds used here are not negative.
    struct Property {
        const char* type;
        const char* title;
        const char* info;
        const char* defaultState; // JSON text of the value, or null when absent
        int64_t minimum, maximum; // -1: absent
    };
    // In the order of the definition, since entries are matched by index. The timeout row is the
    // only one with bounds, from 1 to 2147483647, the largest signed 32-bit value.
    const Property expected[] = {
        {"Group", "General", "General configuration for clipboard behavior.", nullptr, -1, -1},
        {"Checkbox", "Require User Gesture",
         "If ON, Read/Write should only be attempted inside a user gesture.", "true", -1, -1},
        {"Edit spin", "Operation Timeout (MS)", "Timeout for read/write attempts in milliseconds.",
         "5000", 1, 2147483647},
        {"Group", "Advanced", "Advanced options.", nullptr, -1, -1},
        {"Checkbox", "Debug Mode",
         "Log errors and warnings for debugging. Please don't forget to UNCHECK before Final "
         "Build!",
         "false", -1, -1},
        {"Checkbox", "Block When Unfocused/Hidden",
         "Block clipboard operations if app is unfocused or hidden.", "true", -1, -1},
    };
    // Stops before the loop if a property was added or removed, so that no index goes out of range
    // and later rows are not compared with the wrong entry.
    ASSERT_EQ(properties.Count(), std::size(expected));
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(expected)); ++i) {
        const Property& p = expected[i];
        const Kestrune::json_value& entry = properties[i];
        EXPECT_STREQ(Kestrune::AsText(entry["Type"]), p.type) << i;
        EXPECT_STREQ(Kestrune::AsText(entry["Title"]), p.title) << i;
        EXPECT_STREQ(Kestrune::AsText(entry["Info"]), p.info) << i;
        // Looking up a member that is missing gives a value of type json_none, so an absent
        // DefaultState can be tested without a separate search.
        const Kestrune::json_value& state = entry["DefaultState"];
        // The null case has to come first, because the branches after it build a std::string from
        // the pointer. The text then picks the JSON type: "true" and "false" mean a boolean,
        // anything else an integer, so "5000" is parsed and compared as 5000.
        if (p.defaultState == nullptr) {
            EXPECT_EQ(state.type, Kestrune::json_none) << i;
        } else if (std::string(p.defaultState) == "true" ||
                   std::string(p.defaultState) == "false") {
            EXPECT_EQ(state.type, Kestrune::json_boolean) << i;
            EXPECT_EQ(Kestrune::AsBoolean(state), std::string(p.defaultState) == "true") << i;
        } else {
            // An ASSERT because u is a union: its integer member means something only when the
            // type says integer.
            ASSERT_EQ(state.type, Kestrune::json_integer) << i;
            EXPECT_EQ(state.u.integer, std::stoll(p.defaultState)) << i;
        }
        // Runs the same check for both bounds, with the key serving for the lookup and for the
        // failure message.
        for (auto [key, value] :
             {std::pair{"Minimum", p.minimum}, std::pair{"Maximum", p.maximum}}) {
            const Kestrune::json_value& bound = entry[key];
            if (value < 0) {
                EXPECT_EQ(bound.type, Kestrune::json_none) << i << key;
            } else {
                ASSERT_EQ(bound.type, Kestrune::json_integer) << i << key;
                EXPECT_EQ(bound.u.integer, value) << i << key;
            }
        }
        // Catches members the checks above do not know. Type, Title and Info make 3, a default
        // adds 1 and a pair of bounds adds 2: a Group has 3 members, a Checkbox 4 and the Edit
        // spin 6. Only the minimum is asked, so a row must give both bounds or neither.
        EXPECT_EQ(entry.Count(), 3u + (p.defaultState ? 1 : 0) + (p.minimum >= 0 ? 2 : 0)) << i;
    }
}

} // namespace
