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
    // A saved object whose Start Value is 41 and Label "start" (never below zero, as
    // by default).
    std::string Saved() {
        const std::string file = Path("saved.bin");
        EXPECT_EQ(RunTool("mfxhost-Sample", "create " + file).exitCode, 0);
        EXPECT_EQ(RunTool("mfxhost-Sample", "set " + file + " 'Start Value' 41").exitCode, 0);
        EXPECT_EQ(RunTool("mfxhost-Sample", "set " + file + " Label start").exitCode, 0);
        return file;
    }
};

bool Has(const std::string& out, const std::string& line) {
    return out.find(line) != std::string::npos;
}

TEST_F(RunScript, CallsInOrderWithTheirValuesFromTheSavedProperties) {
    const std::string script = Write("calls.txt", R"(# the saved value first
expression 0
condition 0 40
condition 0 41
action 0 2
expression 0
action 2 "two words"   # a quoted text keeps its space
expression 2
expression 1 0.5
action 1 -5
expression 0
handle
debug tree
debug edit 0 5
expression 0
)");
    const Result result = RunTool("mfxhost-Sample", "run " + Saved() + " --script " + script);
    EXPECT_EQ(result.exitCode, 0) << result.err << result.out;
    EXPECT_EQ(result.err, "");
    const std::string& out = result.out;
    EXPECT_TRUE(Has(out, "its properties from " + Path("saved.bin") + "\n")) << out;
    for (const char* line : {
             "   2  expression 0 Value() -> 41   flags 0x0000\n",
             "   3  condition 0 %o : Value greater than %0 (40) -> true (1)",
             "   4  condition 0 %o : Value greater than %0 (41) -> false (0)",
             "   5  action 0 Add %0 to the value (2) -> done",
             "   6  expression 0 Value() -> 43   flags 0x0000\n",
             "   7  action 2 Set the label to %0 (\"two words\") -> done",
             "   8  expression 2 LabelledValue$() -> \"two words: 43\"   flags 0x8000 text\n",
             "   9  expression 1 ScaledValue(0.5) -> 21.500000   flags 0x4000 float\n",
             // Never Below Zero, checked by default, reaches the object.
             "  10  action 1 Set the value to %0 (-5) -> done",
             "  11  expression 0 Value() -> 0   flags 0x0000\n",
             "  12  handle -> 1\n",
             "  13  debug tree -> 1 items\n        item 0  \"0\"\n",
             "  14  debug edit 0 -> number dialog showed 0, answered 5; item now \"5\"\n",
             "  15  expression 0 Value() -> 5   flags 0x0000\n",
         })
        EXPECT_TRUE(Has(out, line)) << line << "\n" << out;
}

TEST_F(RunScript, WithoutSavedPropertiesTheObjectStartsFromTheDefaults) {
    const Result result = RunTool(
        "mfxhost-Sample", "run --script " + Write("one.txt", "expression 0\nexpression 2\n"));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(Has(result.out, "expression 0 Value() -> 10 ")) << result.out;
    EXPECT_TRUE(Has(result.out, "expression 2 LabelledValue$() -> \"Count: 10\" ")) << result.out;
}

// A line the module's tables cannot take stops the run with exit 2 at its line.
TEST_F(RunScript, LinesTheTablesCannotTakeAreRefusedAtTheirLine) {
    const struct {
        const char* script;
        const char* message; // after "SCRIPT:"
    } cases[] = {
        {"expression 0\nfly 3\n", "2: unknown call \"fly\""},
        {"action 2 \"open\n", "1: a text without its closing quote"},
        {"action\n", "1: action needs its ID (0 to 32767)"},
        {"debug stack\n", "1: debug is followed by tree, item or edit, not \"stack\""},
        {"action 9 1\n", "1: action 9: the module has 3 actions"},
        {"expression 1\n", "1: expression 1 takes 1 parameter, 0 given"},
        {"\ncondition 0 many\n", "2: parameter 1 is a number (Integer (22)), not many"},
        {"expression 1 \"1.5\"\n", "1: parameter 1 is a float, not \"1.5\""},
        {"wait\n", "1: wait needs the milliseconds to let pass (0 to 4294967295)"},
        {"wait -5\n", "1: wait needs the milliseconds to let pass (0 to 4294967295)"},
        {"wait 4294967296\n", "1: wait needs the milliseconds to let pass (0 to 4294967295)"},
        {"wait 1.5\n", "1: wait needs the milliseconds to let pass (0 to 4294967295)"},
        {"wait 10 20\n", "1: wait needs the milliseconds to let pass (0 to 4294967295)"},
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
