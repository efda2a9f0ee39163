// mfxhost lint, run as its own process on definitions written for each case: the linked
// module loads each file as its Quillmoth.json, so every case gets a fresh module.
#include "tests/unit/mfxhost/mfxhost_process.h"

#include <string>

namespace {

using MfxhostTest::ReadAll;
using MfxhostTest::Result;

class Lint : public MfxhostTest::CommandTest {};

// One language block with these members.
std::string Block(const std::string& members) {
    return "{\"Identifier\": \"TEST\", \"Dependencies\": \"\", \"UK English\": {"
           "\"About\": {\"Name\": \"Test\"}" +
           (members.empty() ? "" : ", " + members) + "}}";
}

TEST_F(Lint, CleanDefinitionsGiveOneLineOfCounts) {
    const struct {
        const char* name;
        std::string text;
        std::string counts;
    } cases[] = {
        {"the module's own", ReadAll(QUILLMOTH_SOURCE_DIR "/extensions/quillmoth/Quillmoth.json"),
         "12 actions, 13 conditions, 42 expressions, 65 menu items"},
        {"a small one", Block(R"("Actions": [{"Title": "Act %0", "Parameters": [["Text", "What"]]},
                              {"Title": "Act 2"}],
                  "Conditions": [{"Title": "Cond"}],
                  "Expressions": [{"Title": "Exp$(", "Returns": "Text", "Unlisted": true}],
                  "ActionMenu": [[0, "a"], "---", ["Sub", [1, "b"]]],
                  "ConditionMenu": [[0, "c"]], "ExpressionMenu": [])"),
         "2 actions, 1 conditions, 1 expressions, 3 menu items"},
        {"nothing in it", Block(""), "0 actions, 0 conditions, 0 expressions, 0 menu items"},
        // Each usable property type with the keys it reads and a default it takes.
        {"every property type",
         ReadAll(QUILLMOTH_SOURCE_DIR "/tests/fixtures/lint/every_property_type.json"),
         "0 actions, 0 conditions, 0 expressions, 0 menu items"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = Write("clean.json", c.text);
        const Result result = Run("lint " + file);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, file + ": no problems: " + c.counts + "\n");
        EXPECT_EQ(result.err, "");
    }
}

// Each case's first line points an editor at the fault; the box follows as the user
// would see it, under the request that brought it.
TEST_F(Lint, ProblemsAreListedWithWhereTheyCameFrom) {
    const struct {
        const char* name;
        std::string text;
        std::string first;    // the first line, after "FILE"
        std::string contains; // somewhere in the listing
        std::string last;     // the last line, after "FILE"
    } cases[] = {
        {"a missing comma on line 3",
         "{\"Identifier\": \"TEST\",\n  \"Dependencies\": \"\"\n  \"UK English\": {}}",
         ":3:3: error: Expected , before \"",
         "at load (Initialize):\n  [message box, error icon] Error parsing JSON - Quillmoth\n"
         "      JSON file for Quillmoth couldn't be parsed:\n"
         "      Line 3, char 3: Expected , before \"\n      [OK]  → OK\n",
         ": 1 error; 1 box; the module refused to load"},
        // The reader counts line 1 from 0; the editor's column is one more.
        {"a stray comma on line 1", "{\"a\": [,]}", ":1:8: error: Unexpected , when seeking value",
         "Line 1, char 7: Unexpected , when seeking value",
         ": 1 error; 1 box; the module refused to load"},
        {"a string cut short", "{\"a\": \"abc", ":1:11: error: Unexpected EOF in string",
         "Unexpected EOF in string (at line 1, char 10)",
         ": 1 error; 1 box; the module refused to load"},
        {"a bad escape", "{\"a\": \"\\u12x4\"}", ":1:12: error: Invalid character value `u`",
         "(at line 1, char 11)", ": 1 error; 1 box; the module refused to load"},
        {"an empty file", "",
         ":1:1: error: Unrecognised start; not a UTF-8 BOM or brace. Is the JSON not in UTF-8 "
         "encoding?",
         "Line 1, char 0:", ": 1 error; 1 box; the module refused to load"},
        // Valid JSON the framework cannot use: the module loads and says why per entry;
        // each box comes first at the element it is about.
        {"unknown types",
         Block(R"("Actions": [{"Title": "A", "Parameters": [["Textt", "What"]], "Unlisted": true}],
                  "Expressions": [{"Title": "E$(", "Returns": "Strin", "Unlisted": true}])"),
         ":1:129: error: Actions[0].Parameters[0][0]: unknown parameter type \"Textt\"; did you "
         "mean \"Text\"? [the module shows \"Kestrune Params error - Quillmoth\"]",
         "  [message box, error icon] Kestrune Params error - Quillmoth\n"
         "      Error reading parameter type \"Textt\", couldn't match it to a Params value.\n"
         "      [OK]  → OK\n"
         "  [message box, error icon] Kestrune ExpReturnType error - Quillmoth\n",
         ": 2 errors; 2 boxes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = Write("broken.json", c.text);
        const Result result = Run("lint " + file);
        EXPECT_EQ(result.exitCode, 1) << result.err;
        const std::string& out = result.out;
        const std::string firstLine = out.substr(0, out.find('\n'));
        const std::string expectedFirst =
            c.first.compare(0, 3, "at ") == 0 ? c.first : file + c.first;
        EXPECT_EQ(firstLine, expectedFirst) << out;
        EXPECT_NE(out.find(c.contains), std::string::npos) << out;
        ASSERT_GE(out.size(), 2u);
        const size_t lastStart = out.rfind('\n', out.size() - 2);
        EXPECT_EQ(out.substr(lastStart == std::string::npos ? 0 : lastStart + 1),
                  file + c.last + "\n")
            << out;
    }
}

TEST_F(Lint, BadUsageExitsTwo) {
    const std::string file = Write("clean.json", Block(""));
    for (const std::string& arguments :
         {std::string("lint"), "lint " + file + " " + file, "lint " + folder_ + "/missing.json",
          "lint " + file + " --definition " + folder_ + "/other.json",
          "lint --answer maybe " + file}) {
        SCOPED_TRACE(arguments);
        const Result result = Run(arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err.compare(0, 9, "mfxhost: "), 0) << result.err;
    }
}

} // namespace
