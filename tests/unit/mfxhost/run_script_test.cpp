// mfxhost run for authors, on the example extension (mfxhost-Sample): the saved
// properties reach the object, and a script's calls are made with their values, each
// printed with its result and flags.
#include "tests/unit/mfxhost/mfxhost_process.h"
#include "tools/mfxhost/run_script.h"

#include <string>

namespace {

using MfxhostTest::Result;

class RunScript : public MfxhostTest::CommandTest {
  protected:
    // A saved object whose Initial Value is 41 and Initial Label "start".
    std::string Saved() {
        const std::string file = Path("saved.bin");
        // These are EXPECT and not ASSERT because a fatal assertion needs a function returning
        // void, and this one returns the path. The single quotes are for the shell, which would
        // otherwise split the titles at their spaces.
        EXPECT_EQ(RunTool("mfxhost-Sample", "create " + file).exitCode, 0);
        EXPECT_EQ(RunTool("mfxhost-Sample", "set " + file + " 'Initial Value' 41").exitCode, 0);
        EXPECT_EQ(RunTool("mfxhost-Sample", "set " + file + " 'Initial Label' start").exitCode, 0);
        return file;
    }
};

bool Has(const std::string& out, const std::string& line) {
    return out.find(line) != std::string::npos;
}

// The object keeps its state from call to call, which is what shows the order: Value starts at 41
// from the file, so "> 40" holds and "> 41" does not, and adding 2 makes the later reading 43. The
// label likewise changes from "start" to "two words" before it is compared and read.
TEST_F(RunScript, CallsInOrderWithTheirValuesFromTheSavedProperties) {
    const std::string script = Write("calls.txt", R"(# the saved value first
expression 0
condition 0 40
condition 0 41
action 1 2
expression 0
action 3 "two words"   # a quoted text keeps its space
condition 1 "two words"
expression 1
expression 2 2 -5
action 2 0.5
expression 3
handle
debug tree
debug edit 0 5
)");
    const Result result = RunTool("mfxhost-Sample", "run " + Saved() + " --script " + script);
    EXPECT_EQ(result.exitCode, 0) << result.err << result.out;
    EXPECT_EQ(result.err, "");
    const std::string& out = result.out;
    EXPECT_TRUE(Has(out, "its properties from " + Path("saved.bin") + "\n")) << out;
    for (const char* line : {
             "   2  expression 0 Value() -> 41   flags 0x0000\n",
             "   3  condition 0 %o : Value > %0 (40) -> true (1)",
             "   4  condition 0 %o : Value > %0 (41) -> false (0)",
             "   5  action 1 Add %0 to value (2) -> done",
             "   6  expression 0 Value() -> 43   flags 0x0000\n",
             "   8  condition 1 %o : Label is %0 (\"two words\") -> true (1)",
             "   9  expression 1 Label$() -> \"two words\"   flags 0x8000 text\n",
             "  10  expression 2 Sum(2, -5) -> -3   flags 0x0000\n",
             "  12  expression 3 Half() -> 10.500000   flags 0x4000 float\n",
             "  13  handle -> 1\n",
             "  14  debug tree -> no items\n",
             "  15  debug edit 0 -> no dialog; item now \"\"\n",
         })
        EXPECT_TRUE(Has(out, line)) << line << "\n" << out;
}

TEST_F(RunScript, WithoutSavedPropertiesTheObjectStartsFromNothing) {
    const Result result = RunTool(
        "mfxhost-Sample", "run --script " + Write("one.txt", "expression 0\nexpression 1\n"));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The space after the value ends the match, so 0 cannot pass as the start of a longer number
    // such as 0.5.
    EXPECT_TRUE(Has(result.out, "expression 0 Value() -> 0 ")) << result.out;
    EXPECT_TRUE(Has(result.out, "expression 1 Label$() -> \"\" ")) << result.out;
}

// A line the module's tables cannot take stops the run with exit 2 at its line.
TEST_F(RunScript, LinesTheTablesCannotTakeAreRefusedAtTheirLine) {
    const struct {
        const char* script;
        const char* message; // after "SCRIPT:"
    } cases[] = {
        {"expression 0\nfly 3\n", "2: unknown call \"fly\""},
        {"action 3 \"open\n", "1: a text without its closing quote"},
        {"action\n", "1: action needs its ID (0 to 32767)"},
        {"debug stack\n", "1: debug is followed by tree, item or edit, not \"stack\""},
        {"action 9 1\n", "1: action 9: the module has 4 actions"},
        {"expression 2 1\n", "1: expression 2 takes 2 parameters, 1 given"},
        {"\ncondition 0 many\n", "2: parameter 1 is a number (Integer (22)), not many"},
        {"action 2 \"1.5\"\n", "1: parameter 1 is a float, not \"1.5\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string script = Write("bad.txt", c.script);
        const Result result = RunTool("mfxhost-Sample", "run --script " + script);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(Has(result.err, "mfxhost: " + script + ":" + c.message)) << result.err;
    }
}

TEST_F(RunScript, UsageErrors) {
    for (const char* arguments : {"run a.bin b.bin", "run --script", "run --fast"}) {
        SCOPED_TRACE(arguments);
        EXPECT_EQ(Run(arguments).exitCode, 2);
    }
    // A missing saved object gives 2 here, unlike props, which answers 1 for a file it cannot
    // read.
    EXPECT_EQ(Run("run " + Path("missing.bin")).exitCode, 2);
}

} // namespace
