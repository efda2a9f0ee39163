// mfxhost lint on small definitions with one mistake each: the finding comes at the
// line and column of the element it is about, names that element, and gives exit 1 for
// an error (0 for a warning). "@@" in a case marks where its finding must point; the
// marker is taken out before the file is written.
#include "tests/unit/mfxhost/mfxhost_process.h"

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using MfxhostTest::Result;

// Each test derives a definition from kBase by text replacement, writes it to a file, runs the
// lint command on it as a process and compares the printed findings. Edited() makes the text,
// TakeMarker() turns the marker into the expected position and removes it, and FindingLines()
// reduces the output to lines that carry a position. The order matters: the marker has to be taken
// out before Write(), or it would become part of the JSON. Since the base has no findings of its
// own, the number of lines can be checked exactly.
class LintMistakes : public MfxhostTest::CommandTest {};

// Clean as it stands: every entry offered, every default fits.
const char kBase[] = R"({
  "Identifier": "TEST",
  "UK English": {
    "About": {"Name": "Test"},
    "ActionMenu": [[0, "Act"]],
    "ConditionMenu": [[0, "Cond"]],
    "ExpressionMenu": [[0, "Exp"]],
    "Actions": [{"Title": "Act %0", "Parameters": [["Text", "What"]]}],
    "Conditions": [{"Title": "Cond", "Triggered": true}],
    "Expressions": [{"Title": "Exp$(", "Returns": "Text"}],
    "Properties": [{"Type": "Edit spin", "Title": "Speed", "DefaultState": 5, "Minimum": 0, "Maximum": 10}]
  }
})";

using Edit = std::pair<std::string, std::string>;

// Applies the edits in order, each to the first match in the text as the earlier edits left it. An
// inserted block can therefore capture a later search: the French block is put before the UK
// English one, and the edit after it finds the right entry because it looks for "Act %0" where the
// French title is "A %0". A search text that is missing fails the test but does not stop the
// remaining edits.
std::string Edited(const std::vector<Edit>& edits) {
    std::string text = kBase;
    for (const Edit& edit : edits) {
        const size_t at = text.find(edit.first);
        EXPECT_NE(at, std::string::npos) << edit.first;
        if (at != std::string::npos) text.replace(at, edit.first.size(), edit.second);
    }
    return text;
}

// "LINE:COLUMN" of the marker, and the text without it.
std::string TakeMarker(std::string& text) {
    // Lines and columns count from 1, and columns count bytes. In the five-character identifier
    // case the marker follows two spaces, the key with its colon and one more space, 16 bytes in
    // all, so the result is "2:17".
    const size_t at = text.find("@@");
    if (at == std::string::npos) return "";
    const size_t lineStart = text.rfind('\n', at);
    // On a later line the distance to the preceding line break is already a column counted from 1.
    // The first line has no such break, so 1 is added instead.
    const size_t column = lineStart == std::string::npos ? at + 1 : at - lineStart;
    size_t line = 1;
    for (size_t i = 0; i < at; ++i)
        line += text[i] == '\n';
    // Erasing the marker moves the element to the place the marker had, so the position computed
    // above is the element's own.
    text.erase(at, 2);
    return std::to_string(line) + ":" + std::to_string(column);
}

// Keeps lines of the form "FILE:LINE:COLUMN: ..." and cuts off the file name with its colon. A
// line where a space follows that colon speaks of the whole file, such as the "no problems"
// summary, and is dropped, as is output that does not start with the file name. The first
// comparison also ensures the line is long enough for the second, which would throw at a start
// position past the end.
std::vector<std::string> FindingLines(const std::string& out, const std::string& file) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, file.size() + 1, file + ":") == 0 &&
            line.compare(file.size(), 2, ": ") != 0)
            lines.push_back(line.substr(file.size() + 1));
    return lines;
}

TEST_F(LintMistakes, EachIsFoundAtItsElement) {
    const std::string kSpin = R"({"Type": "Edit spin", "Title": "Speed", "DefaultState": 5, )"
                              R"("Minimum": 0, "Maximum": 10})";
    const struct {
        const char* name;
        std::vector<Edit> edits;
        std::string finding; // after "LINE:COLUMN: "; the line starts with it
        size_t findings = 1; // lines the definition gives in all
    } cases[] = {
        {"a misspelt key",
         {{R"("Title": "Cond")", R"(@@"Tilte": "Cond")"}},
         "error: Conditions[0].Tilte: unknown key \"Tilte\" (the module never reads it); did "
         "you mean \"Title\"?",
         2}, // and the missing title
        {"a key the records need",
         {{R"({"Title": "Exp$(", "Returns": "Text"})", R"(@@{"Title": "Exp$("})"}},
         "error: Expressions[0]: missing key \"Returns\": an expression names the type it "
         "returns [the module shows \"Kestrune ExpReturnType error - Quillmoth\"]"},
        {"a five-character identifier",
         {{R"("TEST")", R"(@@"TESTX")"}},
         "error: Identifier: the identifier \"TESTX\" has 5 characters; the host takes exactly 4 "
         "(the module would cut it to \"TEST\")"},
        {"an identifier beyond ASCII",
         {{R"("TEST")", R"(@@"TE\u00c9T")"}},
         "error: Identifier: the identifier \"TE\xC3\x89T\" holds a byte that is not a printable "
         "ASCII character"},
        {"a menu ID past its table",
         {{R"([[0, "Act"]])", R"([[0, "Act"], [@@3, "More"]])"}},
         "error: ActionMenu[1][0]: the menu offers action 3, but Actions has 1 (IDs 0 to 0)"},
        {"a menu ID given twice",
         {{R"([[0, "Exp"]])", R"([[0, "Exp"], ["Sub", [@@0, "Again"]]])"}},
         "warning: ExpressionMenu[1][1][0]: expression 0 is offered twice; first at "
         "ExpressionMenu[0] (line 7)"},
        {"an entry no menu offers",
         {{R"([[0, "Cond"]])", "[]"}, {R"({"Title": "Cond")", R"(@@{"Title": "Cond")"}},
         "warning: Conditions[0]: no menu offers condition 0 (add \"Unlisted\": true to the "
         "entry when that is on purpose)"},
        {"a parameter the entry lacks",
         {{R"("Act %0")", R"("Act %0 and @@%1")"}},
         "error: Actions[0].Title: \"%1\" names parameter 1, but the action has one (%0)"},
        {"a parameter the entry lacks, after escapes",
         {{R"("Act %0")", R"("Act \"%0\" \u00e9 @@%1")"}},
         "error: Actions[0].Title: \"%1\" names parameter 1, but the action has one (%0)"},
        {"a parameter type by another language's name",
         {{R"(["Text", "What"])", R"([@@"Double", "What"])"}},
         "error: Actions[0].Parameters[0][0]: unknown parameter type \"Double\"; did you mean "
         "\"Float\"?"},
        {"a return type by another language's name",
         {{R"("Returns": "Text")", R"("Returns": @@"Double")"}},
         "error: Expressions[0].Returns: unknown return type \"Double\"; did you mean \"Float\"?"},
        {"a property type by another language's name",
         {{R"("Type": "Edit spin")", R"("Type": @@"Boolean")"}},
         "error: Properties[0].Type: unknown property type \"Boolean\"; did you mean "
         "\"Checkbox\"?"},
        {"seventeen parameters",
         {{R"("Parameters": [["Text", "What"]])",
           [] {
               std::string many = R"("Parameters": @@[["Text", "p"])";
               for (int i = 1; i < 17; ++i)
                   many += R"(, ["Text", "p"])";
               return many + "]";
           }()}},
         "error: Actions[0].Parameters: 17 parameters; an entry may have at most 16 (the module "
         "builds no record for it, nor for any later action) [the module shows \"Error reading "
         "action JSON - Quillmoth\"]"},
        {"a parameter type that does not exist",
         {{R"(["Text", "What"])", R"([@@"Textt", "What"])"}},
         "error: Actions[0].Parameters[0][0]: unknown parameter type \"Textt\"; did you mean "
         "\"Text\"? [the module shows \"Kestrune Params error - Quillmoth\"]"},
        {"an expression parameter type that does not exist",
         {{R"("Returns": "Text"})", R"("Returns": "Text", "Parameters": [[@@"Integr", "n"]]})"}},
         "error: Expressions[0].Parameters[0][0]: unknown expression parameter type \"Integr\"; "
         "did you mean \"Integer\"? [the module shows \"Kestrune ExpParams error - Quillmoth\"]"},
        {"a return type that does not exist",
         {{R"("Returns": "Text")", R"("Returns": @@"Txt")"}},
         "error: Expressions[0].Returns: unknown return type \"Txt\"; did you mean \"Text\"? [the "
         "module shows \"Kestrune ExpReturnType error - Quillmoth\"]"},
        {"a property type that does not exist",
         {{R"("Type": "Edit spin")", R"("Type": @@"Edit spinn")"}},
         "error: Properties[0].Type: unknown property type \"Edit spinn\"; did you mean \"Edit "
         "spin\"? (the module leaves the property out) [the module shows \"Kestrune JSON property "
         "parser - Quillmoth\""},
        {"a key of the wrong type",
         {{R"("Triggered": true)", R"("Triggered": @@1)"}},
         "error: Conditions[0].Triggered: \"Triggered\" must be true or false; an integer counts "
         "as false"},
        {"a default of the wrong JSON type",
         {{R"("DefaultState": 5)", R"("DefaultState": @@"5")"}},
         "error: Properties[0].DefaultState: the default must be an integer, not a text [the "
         "module shows \"Property conversion error - Quillmoth\""},
        {"a float default written as an integer",
         {{kSpin, R"({"Type": "Editbox Float", "Title": "Ratio", "DefaultState": @@2})"}},
         "error: Properties[0].DefaultState: the default must be written with a fraction (2.0): "
         "an integer is not taken for a float"},
        {"a default above Maximum",
         {{R"("DefaultState": 5)", R"("DefaultState": @@50)"}},
         "error: Properties[0].DefaultState: the default 50 is above \"Maximum\" 10"},
        {"a default below Minimum",
         {{R"("DefaultState": 5)", R"("DefaultState": @@-1)"}},
         "error: Properties[0].DefaultState: the default -1 is below \"Minimum\" 0"},
        {"a combo default not among the Items",
         {{kSpin,
           R"({"Type": "Combo Box", "Title": "Mode", "Items": ["Fast", "Slow"], "DefaultState": @@"Slwo"})"}},
         "error: Properties[0].DefaultState: the default \"Slwo\" is not among the \"Items\"; did "
         "you mean \"Slow\"?"},
        {"a property title given twice",
         {{kSpin, kSpin + R"(, {"Type": "Checkbox", "Title": @@"SPEED", "DefaultState": true})"}},
         "error: Properties[1].Title: the title \"SPEED\" is also Properties[0]'s: saved objects "
         "are matched by title"},
        {"an old title that is another property's title",
         {{kSpin, kSpin + R"(, {"Type": "Checkbox", "Title": "On", "OldTitle": @@"Speed", )"
                          R"("DefaultState": true})"}},
         "error: Properties[1].OldTitle: the old title \"Speed\" is Properties[0]'s title: a "
         "saved \"Speed\" would go to both"},
        {"an old title given twice",
         {{kSpin, kSpin + R"(, {"Type": "Checkbox", "Title": "On", "OldTitle": "Was", )"
                          R"("DefaultState": true}, {"Type": "Checkbox", "Title": "Off", )"
                          R"("OldTitle": @@"was", "DefaultState": true})"}},
         "error: Properties[2].OldTitle: the old title \"was\" is also Properties[1]'s old title"},
        {"a Folder without its FolderEnd",
         {{R"("Properties": [)", R"("Properties": [@@{"Type": "Folder", "Title": "More"}, )"}},
         "error: Properties[0]: the \"Folder\" \"More\" has no \"FolderEnd\" [the module shows "
         "\"JSON verification error - Quillmoth\"]"},
        {"a FolderEnd without its Folder",
         {{kSpin, kSpin + R"(, @@{"Type": "FolderEnd"})"}},
         "error: Properties[1]: a \"FolderEnd\" with no \"Folder\" open [the module shows "
         "\"Kestrune JSON property parser - Quillmoth\"]"},
        {"an entry that is not an object",
         {{R"({"Title": "Cond", "Triggered": true})", "@@\"Cond\""}},
         "error: Conditions[0]: an entry must be an object, not a text (the module builds no "
         "record for it, nor for any later condition) [the module shows \"Error reading "
         "condition JSON - Quillmoth\"]"},
        {"a language block that lacks an entry",
         {{R"("UK English": {)",
           R"("French": {"About": {"Name": "Test"}, "ActionMenu": [], "Actions": @@[],
    "ConditionMenu": [[0, "C"]], "ExpressionMenu": [[0, "E"]],
    "Conditions": [{"Title": "C", "Triggered": true}],
    "Expressions": [{"Title": "E$(", "Returns": "Text"}],
    "Properties": [{"Type": "Edit spin", "Title": "Vitesse", "DefaultState": 5}]},
  "UK English": {)"}},
         "error: French.Actions[0]: missing: UK English has Actions[0] (at line 13), this "
         "language does not"},
        {"a language block that types an entry otherwise",
         {{R"("UK English": {)",
           R"("French": {"About": {"Name": "Test"}, "ActionMenu": [[0, "A"]],
    "Actions": [{"Title": "A %0", "Parameters": [["Integer", "Quoi"]]}],
    "ConditionMenu": [[0, "C"]], "ExpressionMenu": [[0, "E"]],
    "Conditions": [{"Title": "C", "Triggered": true}],
    "Expressions": [{"Title": "E$(", "Returns": "Text"}],
    "Properties": [{"Type": "Edit spin", "Title": "Vitesse", "DefaultState": 5}]},
  "UK English": {)"},
          {R"("Actions": [{"Title": "Act %0")", R"("Actions": [@@{"Title": "Act %0")"}},
         // The block the module reads (French, the first) is the one the others must follow.
         "error: UK English.Actions[0]: is (Text) here but (Integer) in French: every language "
         "must give the same types"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = Edited(c.edits);
        const std::string at = TakeMarker(text);
        const std::string file = Write("mistake.json", text);
        const Result result = Run("lint " + file);
        const std::vector<std::string> lines = FindingLines(result.out, file);
        const std::string expected = at + ": " + c.finding;
        bool found = false;
        for (const std::string& line : lines)
            found = found || line.compare(0, expected.size(), expected) == 0;
        EXPECT_TRUE(found) << "expected " << expected << "\n" << result.out;
        EXPECT_EQ(lines.size(), c.findings) << result.out;
        const bool error = c.finding.compare(0, 6, "error:") == 0;
        EXPECT_EQ(result.exitCode, error ? 1 : 0) << result.out << result.err;
    }
}

// The positions come from a second scan of the text: comments (also holding quotes and
// comment marks), strings holding comment marks and escaped quotes, a BOM and CRLF line
// ends must not move them.
TEST_F(LintMistakes, PositionsSurviveCommentsStringsBomAndCrlf) {
    std::string text = Edited(
        {{R"("Actions": [{"Title": "Act %0", "Parameters": [["Text", "What"]]}],)",
          "/* a \"comment\" // with marks\n */ \"Actions\": [{\"Title\": \"Act \\\"%0\\\" // /*\", "
          "\"Parameters\": [[\"Text\", \"What\"]]}, // \"x\" [{\n"
          "{\"Title\": \"B\", \"Unlisted\": true, \"Parameters\": [[@@\"Txt\", \"n\"]]}],"}});
    // Taken while the text still has plain line breaks and no BOM, so the expected position is the
    // one an editor would show.
    const std::string at = TakeMarker(text);
    std::string crlf = "\xEF\xBB\xBF";
    for (const char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const std::string file = Write("mistake.json", crlf);
    const Result result = Run("lint " + file);
    const std::vector<std::string> lines = FindingLines(result.out, file);
    // Must be an ASSERT, as the next check reads the first line.
    ASSERT_EQ(lines.size(), 1u) << result.out;
    // Cuts the line at the bracket that introduces the box titles, leaving them out of the
    // comparison. The space in the search text matters: the path also contains brackets, but none
    // of them follows a space.
    EXPECT_EQ(lines[0].substr(0, lines[0].find(" [")),
              at + ": error: Actions[1].Parameters[0][0]: unknown parameter type \"Txt\"; did you "
                   "mean \"Text\"?");
}

// Every box the module shows lands at a finding: none is left at the top of the file.
TEST_F(LintMistakes, BoxesOfABadDefaultGoWithIt) {
    // A fraction in an integer property makes the module show two boxes, one for the conversion
    // and one for the size mismatch that goes with it. Both have to be listed on the one line
    // about DefaultState, in that order, and must not add lines of their own.
    std::string text = Edited({{R"("DefaultState": 5)", R"("DefaultState": @@5.5)"}});
    const std::string at = TakeMarker(text);
    const std::string file = Write("mistake.json", text);
    const Result result = Run("lint " + file);
    const std::vector<std::string> lines = FindingLines(result.out, file);
    ASSERT_EQ(lines.size(), 1u) << result.out;
    // Compares the whole line, closing bracket included, so an additional box title would fail
    // here where the table's prefix check would let it pass.
    EXPECT_EQ(lines[0], at + ": error: Properties[0].DefaultState: the default must be an "
                             "integer, not a number with a fraction [the module shows \"Property "
                             "conversion error - Quillmoth\", \"EDITDATA size mismatch - "
                             "Quillmoth\"]");
    // This text is not part of a finding line, so it is looked for in the raw output.
    EXPECT_NE(result.out.find("at a new object (CreateObject):"), std::string::npos);
}

// Emptying the condition menu alone gives the warning seen in the table. With the flag set the
// same definition has no findings; the condition is still counted as an entry, while the menu
// items fall from three to two.
TEST_F(LintMistakes, UnlistedSaysAnEntryIsLeftOutOfTheMenusOnPurpose) {
    const std::string file = Write(
        "clean.json", Edited({{R"([[0, "Cond"]])", "[]"},
                              {R"("Triggered": true)", R"("Triggered": true, "Unlisted": true)"}}));
    // The output is compared as a whole, so a clean file must print this one summary line and
    // nothing else.
    const Result result = Run("lint " + file);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, file + ": no problems: 1 actions, 1 conditions, 1 expressions, "
                                 "2 menu items\n");
}

} // namespace
