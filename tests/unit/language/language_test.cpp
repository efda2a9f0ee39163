// Choosing the definition's language block: by the "Languages" setting in the editor and
// quiet modes, by the About name otherwise, and when the choice is kept.
#include "framework/base/module_state.h"
#include "framework/definition/sdk.h"
#include "framework/json/json.h"
#include "framework/definition/language.h"
#include "framework/definition/language_testing.h"
#include "framework/base/settings.h"
#include "framework/base/settings_testing.h"
#include "platform/sim/sim_control.h"
#include "tests/unit/support/framework_definition.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using Kestrune::CurrentLanguage;
using Kestrune::CurrentLanguageName;
using Kestrune::DefaultLanguageIndex;
using Kestrune::json_value;
using Kestrune::RunModes;

// The tests put a parsed definition behind Tarn::SDKPointer, set the run mode and a simulated
// settings file, then ask CurrentLanguage() or DefaultLanguageIndex() for a block. They judge the
// answer by address, so it must be the very node of the loaded tree, and by CurrentLanguageName,
// which a successful choice rewrites. All of this is global state: the pointer, the mode, the
// settings cache, the language cache and the name outlive a single lookup. Loops therefore put
// back what the next case depends on, while some tests leave the language cache alone to show what
// a later call still remembers.
const char kIniPath[] = "C:\\Fusion\\Extensions\\Kestrune.ini";

// The shape of this extension's own definition.
const char kOwnDefinition[] = R"({
    "Identifier": "QMTH",
    "Dependencies": "",
    "UK English": { "About": { "Name": "Quillmoth" } }
})";

// Two named blocks: the default is French, so a choice of UK English shows the setting.
const char kTwoBlocks[] = R"({
    "Identifier": "QMTH",
    "French": { "About": { "Name": "Quillmoth" } },
    "UK English": { "About": { "Name": "Quillmoth" } }
})";

// The sdk_ member is inherited and owns the tree under test; Tarn::SDKPointer merely borrows it.
// Helpers that replace one must keep the other in step.
class LanguageTest : public TestSupport::FrameworkTest {
  protected:
    // Editor mode is the starting point because the setting counts there. "<default>" is the key
    // of no block in these definitions, so finding it afterwards proves that no choice wrote a
    // name.
    void SetUp() override {
        FrameworkTest::SetUp();
        // What DllMain would have recorded.
        Kestrune::ModuleHandle = Sim::kModule;
        Kestrune::ResetSettingsCache();
        Kestrune::RunMode = RunModes::Editor;
        CurrentLanguageName = u"<default>";
    }

    // Replaces the current tree, so references obtained from Member() or CurrentLanguage() before
    // the call must not be used after it. The language cache is left alone; a test that needs a
    // fresh choice resets it itself. A failed ASSERT leaves this helper but not the calling test.
    void LoadDefinition(const char* text) {
        char error[256] = {};
        json_value* root = Kestrune::ParseJSON(text, std::strlen(text), error, sizeof error);
        ASSERT_NE(root, nullptr) << error;
        // Cleared first because the assignment below destroys the previous SDK object, and the
        // global must not point at it meanwhile.
        Tarn::SDKPointer = nullptr;
        sdk_ = std::make_unique<Tarn::SDK>(root);
        Tarn::SDKPointer = sdk_.get();
    }
    // Resetting the settings cache makes the next lookup read the new text. A language choice
    // already kept is not dropped by this, which EditorReadsTheSettingAgainAfterAFallback depends
    // on.
    void SetLanguages(const std::string& value) {
        Sim::SetFile(kIniPath, "Languages=" + value + "\r\n");
        Kestrune::ResetSettingsCache();
    }
    // Returns a reference into the tree itself, so comparing addresses tells apart two blocks with
    // identical contents, as in kTwoBlocks.
    const json_value& Member(const char* key) const { return (*sdk_->Json)[key]; }
};

// A null setting and an empty one are different cases: null leaves the ini file out, while ""
// writes a line "Languages=" with nothing after it.
struct ChoiceCase {
    const char* name;
    const char* definition;
    const char* setting;  // null: no settings file
    const char* expected; // key of the chosen member; null: json_none_value
};

// Entries are split at semicolons and tried in order. "Klingon; UK English" fails on Klingon,
// drops one space and matches the second block. With two spaces the entry is still " UK English",
// which matches no key, so the default French answers.
TEST_F(LanguageTest, ChoosesTheBlockInTheEditor) {
    // The last rows trace the default rule. A block whose About holds a text Name wins, so "Named"
    // is taken over "Plain". When no member qualifies, the last one is returned whatever its type:
    // "B" with its numeric About, or the plain text "Dependencies". An empty object has no last
    // member and gives json_none_value.
    const ChoiceCase cases[] = {
        {"own definition, no setting", kOwnDefinition, nullptr, "UK English"},
        {"second entry in other letter case", kTwoBlocks, "Klingon;uk english", "UK English"},
        {"first entry wins", kTwoBlocks, "UK English;French", "UK English"},
        {"one leading space dropped", kTwoBlocks, "Klingon; UK English", "UK English"},
        {"trailing space kept", kTwoBlocks, "UK English ", "French"},
        {"second leading space kept", kTwoBlocks, "Klingon;  UK English", "French"},
        {"empty setting", kTwoBlocks, "", "French"},
        {"texts are never taken by name", kTwoBlocks, "Identifier", "French"},
        {"only the second block is named",
         R"({"Plain": {"Actions": []}, "Named": {"About": {"Name": "x"}}})", nullptr, "Named"},
        {"About name must be a text", R"({"A": {"About": {"Name": 1}}, "B": {"About": 2}})",
         nullptr, "B"},
        {"only texts: the last one", R"({"Identifier": "QMTH", "Dependencies": "none"})", nullptr,
         "Dependencies"},
        {"no members", "{}", nullptr, nullptr},
        {"no members, with a setting", "{}", "UK English", nullptr},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the ini file and the boxes of the previous case; otherwise a row with a null
        // setting would still find a file.
        Sim::Reset();
        if (c.setting)
            SetLanguages(c.setting);
        else
            Kestrune::ResetSettingsCache();
        // A choice kept from the previous row belongs to a tree that LoadDefinition is about to
        // replace.
        Kestrune::ResetLanguageCache();
        CurrentLanguageName = u"<default>";
        LoadDefinition(c.definition);

        const json_value& chosen = CurrentLanguage();
        if (c.expected) {
            EXPECT_EQ(&chosen, &Member(c.expected));
            // Widens the key one char to one UTF-16 unit, which is correct because the expected
            // keys are plain ASCII.
            EXPECT_EQ(CurrentLanguageName,
                      std::u16string(c.expected, c.expected + std::strlen(c.expected)));
        } else {
            EXPECT_EQ(&chosen, &Kestrune::json_none_value);
            // Finding nothing must leave the name as it was, not empty it.
            EXPECT_EQ(CurrentLanguageName, u"<default>");
        }
        // An unmatched setting or an empty definition is an ordinary outcome, so the user is not
        // shown a message.
        EXPECT_TRUE(Sim::Boxes().empty());
    }
}

// The same file and definition would give UK English in the editor. Here the first block with an
// About name, French, must win, and a run started from the editor counts as a built application.
TEST_F(LanguageTest, BuiltApplicationsIgnoreTheSetting) {
    for (RunModes mode : {RunModes::BuiltApp, RunModes::RunFromEditor}) {
        Kestrune::RunMode = mode;
        Kestrune::ResetLanguageCache();
        SetLanguages("UK English");
        LoadDefinition(kTwoBlocks);
        EXPECT_EQ(&CurrentLanguage(), &Member("French"));
        EXPECT_EQ(CurrentLanguageName, u"French");
    }
}

// CurrentLanguageName is rewritten whenever a choice is made, so a name planted after
// the first call shows whether the second call chose again.
TEST_F(LanguageTest, ChoiceIsKeptUnlessTheEditorFellBackToTheDefault) {
    struct CacheCase {
        RunModes mode;
        const char* setting;
        // True when the setting matched, or when the mode does not consult it. An editor or quiet
        // run that fell back, through "Klingon" or an empty list, has to choose again.
        bool keptAfterFirstCall;
    };
    const CacheCase cases[] = {
        {RunModes::Editor, "UK English", true}, {RunModes::Quiet, "UK English", true},
        {RunModes::Editor, "Klingon", false},   {RunModes::Quiet, "Klingon", false},
        {RunModes::Editor, "", false},          {RunModes::Quiet, "", false},
        {RunModes::BuiltApp, "Klingon", true},  {RunModes::RunFromEditor, "", true},
    };
    for (const CacheCase& c : cases) {
        SCOPED_TRACE(std::string("mode ") + std::to_string(static_cast<int>(c.mode)) +
                     ", setting \"" + c.setting + "\"");
        Kestrune::RunMode = c.mode;
        Kestrune::ResetLanguageCache();
        SetLanguages(c.setting);
        LoadDefinition(kTwoBlocks);
        const json_value* first = &CurrentLanguage();
        CurrentLanguageName = u"planted";
        // The block is the same whether it was kept or chosen again, so this line alone cannot
        // tell the two apart; the name can. After a new choice "planted" has become "French".
        EXPECT_EQ(&CurrentLanguage(), first);
        EXPECT_EQ(CurrentLanguageName == u"planted", c.keptAfterFirstCall);
    }
}

// The language cache is deliberately not reset between the three lookups, since what carries over
// from one to the next is the subject.
TEST_F(LanguageTest, EditorReadsTheSettingAgainAfterAFallback) {
    LoadDefinition(kTwoBlocks);
    SetLanguages("Klingon");
    EXPECT_EQ(&CurrentLanguage(), &Member("French"));
    SetLanguages("UK English");
    EXPECT_EQ(&CurrentLanguage(), &Member("UK English"));
    // Now chosen through the setting, the block stays whatever the file says later.
    SetLanguages("French");
    EXPECT_EQ(&CurrentLanguage(), &Member("UK English"));
    EXPECT_EQ(CurrentLanguageName, u"UK English");
}

// The editor's default choice is remembered per tree: a definition of the same shape
// read after the first was freed is searched again, and its own block and name answer.
TEST_F(LanguageTest, EditorChoosesAgainInALaterDefinition) {
    // Both texts have the same length and differ in one letter: "Nome" disqualifies block F, so
    // the later search must pass on to G. The equal shape lets the second tree land where the
    // first one lay.
    const char kFrenchFirst[] = R"({"F": {"About": {"Name": "x"}}, "G": {"About": {"Name": "y"}}})";
    const char kFrenchLater[] = R"({"F": {"About": {"Nome": "x"}}, "G": {"About": {"Name": "y"}}})";
    LoadDefinition(kFrenchFirst);
    EXPECT_EQ(&CurrentLanguage(), &Member("F"));
    EXPECT_EQ(CurrentLanguageName, u"F");
    // Frees the first tree before the second is parsed, so its memory can be reused.
    // LoadDefinition alone would parse while the old tree is still alive.
    sdk_.reset();
    LoadDefinition(kFrenchLater);
    EXPECT_EQ(&CurrentLanguage(), &Member("G"));
    EXPECT_EQ(CurrentLanguageName, u"G");
    EXPECT_EQ(&DefaultLanguageIndex(), &Member("G"));
}

TEST_F(LanguageTest, AskingBeforeTheFrameworkObjectExistsIsReported) {
    struct EarlyCase {
        RunModes mode;
        const char* setting; // null: no settings file
    };
    // The last row has a setting that could match, yet the box still names DefaultLanguageIndex():
    // without a tree the lookup ends in the default path.
    const EarlyCase cases[] = {
        {RunModes::BuiltApp, nullptr},
        {RunModes::Editor, nullptr},
        {RunModes::Editor, "UK English"},
    };
    for (const EarlyCase& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "no setting");
        // Also empties the list of boxes, so the count of one below belongs to this case.
        Sim::Reset();
        CurrentLanguageName = u"<default>";
        Kestrune::RunMode = c.mode;
        Kestrune::ResetLanguageCache();
        if (c.setting)
            SetLanguages(c.setting);
        else
            Kestrune::ResetSettingsCache();
        Tarn::SDKPointer = nullptr;

        EXPECT_EQ(&CurrentLanguage(), &Kestrune::json_none_value);
        const auto boxes = Sim::Boxes();
        // Must be an ASSERT, as the next lines index the first box.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, u"Kestrune error - Quillmoth");
        EXPECT_EQ(boxes[0].text, u"Premature function call!\n  Called DefaultLanguageIndex() "
                                 u"before ::SDK was a valid pointer.");
        EXPECT_EQ(CurrentLanguageName, u"<default>");

        // Nothing was kept: once the object exists the choice is made.
        LoadDefinition(kOwnDefinition);
        // The language cache was not reset since the failed call. The built application row is the
        // telling one, because that mode otherwise keeps its first answer.
        EXPECT_EQ(&CurrentLanguage(), &Member("UK English"));
    }
}

// The reader only hands out object roots; a tree from elsewhere may hold anything.
TEST_F(LanguageTest, RootThatIsNotAnObjectHasNoMembers) {
    // Each root holds something tempting: the array has an object as its element, and the text
    // equals the language named in the setting. Neither may be taken for a member.
    char name[] = "UK English";
    json_value about{};
    about.type = Kestrune::json_object;
    json_value* elements[] = {&about};
    json_value arrayRoot{};
    arrayRoot.type = Kestrune::json_array;
    arrayRoot.u.array.length = 1;
    arrayRoot.u.array.values = elements;
    json_value textRoot{};
    textRoot.type = Kestrune::json_string;
    textRoot.u.string.length = sizeof name - 1;
    textRoot.u.string.ptr = name;

    for (json_value* root : {&arrayRoot, &textRoot}) {
        // The empty setting goes through the default choice, the other through the search by name,
        // so both paths meet both roots.
        for (const char* setting : {"", "UK English"}) {
            SCOPED_TRACE(std::to_string(root->type) + " root, setting \"" + setting + "\"");
            SetLanguages(setting);
            Kestrune::ResetLanguageCache();
            Tarn::SDK sdk(root);
            Tarn::SDKPointer = &sdk;
            EXPECT_EQ(&CurrentLanguage(), &Kestrune::json_none_value);
            EXPECT_EQ(CurrentLanguageName, u"<default>");
            // The SDK object is local to this pass, so the global has to let go of it before the
            // scope ends.
            Tarn::SDKPointer = nullptr;
            sdk.Json = nullptr; // not the reader's tree: nothing to free
        }
    }
    EXPECT_TRUE(Sim::Boxes().empty());
}

// Calls the default choice directly in editor mode, where CurrentLanguage() would follow the
// setting to UK English. It also shows that this function writes the name itself.
TEST_F(LanguageTest, DefaultIgnoresTheSetting) {
    SetLanguages("UK English");
    LoadDefinition(kTwoBlocks);
    EXPECT_EQ(&DefaultLanguageIndex(), &Member("French"));
    EXPECT_EQ(CurrentLanguageName, u"French");
}

} // namespace

namespace {

// In the editor the default choice is made again at every lookup; each definition in turn
// must name its own block, even one parsed where the last one lay.
TEST_F(LanguageTest, EveryDefaultChoiceNamesItsOwnBlock) {
    // French and Frenck differ in the last letter at equal length, and Fr is shorter, so a name
    // left from the previous row would show. The escape in the last text is decoded by the parser,
    // and the accented letter must arrive as one UTF-16 unit.
    const struct {
        const char* definition;
        const char16_t* name;
    } cases[] = {
        {R"({"Identifier": "QMTH", "French": { "About": { "Name": "Q" } }})", u"French"},
        {R"({"Identifier": "QMTH", "Frenck": { "About": { "Name": "Q" } }})", u"Frenck"},
        {R"({"Identifier": "QMTH", "French": { "About": { "Name": "Q" } }})", u"French"},
        {R"({"Identifier": "QMTH", "Fr": { "About": { "Name": "Q" } }})", u"Fr"},
        {R"({"Identifier": "QMTH", "Fr\u00e9nch": { "About": { "Name": "Q" } }})", u"Fr\u00e9nch"},
    };
    for (const auto& c : cases) {
        LoadDefinition(c.definition);
        // The second call repeats the choice in an unchanged tree, which must give the same node
        // and name.
        for (int call = 0; call < 2; ++call) {
            // Index 1 is the language block, after Identifier. Its key is read from the tree
            // because the parsed form of an escaped key differs from the source text.
            EXPECT_EQ(&CurrentLanguage(), &Member(sdk_->Json->u.object.values[1].name));
            EXPECT_EQ(CurrentLanguageName, c.name) << c.definition << ", call " << call;
        }
    }
}

} // namespace
