// mfxhost run, as its own process: a frame with one object on the embedded definition,
// and on a definition whose entry the Extension cannot link.
#include "tests/unit/mfxhost/mfxhost_process.h"

#include <fstream>
#include <string>

namespace {

using MfxhostTest::ReadAll;

// The search moves on by one character after each match, so overlapping matches count: "aa" is
// found twice in "aaa".
size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class RunCommand : public MfxhostTest::CommandTest {
  protected:
    // Hides the base's Run to return just the exit code and keep the printed text in out and err,
    // which hold the latest run only. A failure message may stream err after the call, since it is
    // built once the comparison is done.
    int Run(const std::string& arguments) {
        const MfxhostTest::Result result = CommandTest::Run(arguments);
        out = result.out;
        err = result.err;
        return result.exitCode;
    }

    std::string out, err;
};

TEST_F(RunCommand, PrintsEveryResultWithItsFlags) {
    EXPECT_EQ(Run("run --mode app"), 0) << err;
    EXPECT_EQ(err, "");
    EXPECT_NE(out.find("extension created"), std::string::npos);
    EXPECT_EQ(Count(out, "false (0)"), 13u) << "every condition";
    EXPECT_EQ(Count(out, "0x8000 text"), 20u) << "every text expression";
    EXPECT_EQ(Count(out, "\"unsupported\""), 3u);
    EXPECT_NE(out.find("Debugger items: none"), std::string::npos);
    EXPECT_EQ(out.find("[message box"), std::string::npos);
}

TEST_F(RunCommand, BoxesComeUnderTheCallThatShowedThem) {
    std::string definition = ReadAll(QUILLMOTH_SOURCE_DIR "/extensions/quillmoth/Quillmoth.json");
    // Only this entry's return type is changed, so the definition still parses and the trouble
    // comes at linking. The assertion below stops the test if the entry is ever reworded, before
    // replace is given npos.
    const std::string text = "\"PermissionReadState$(\", \"Returns\": \"Text\"";
    const size_t at = definition.find(text);
    ASSERT_NE(at, std::string::npos);
    definition.replace(at, text.size(), "\"PermissionReadState$(\", \"Returns\": \"Integer\"");
    std::ofstream(folder_ + "/changed.json", std::ios::binary) << definition;

    EXPECT_EQ(Run("run --mode app --definition " + folder_ + "/changed.json"), 1);
    const size_t created = out.find("extension created\n");
    ASSERT_NE(created, std::string::npos);
    // An exact position, not just a later one: the box has to be the first thing printed after the
    // "extension created" line.
    EXPECT_EQ(out.find("Expression linking error - Quillmoth"),
              created + std::string("extension created\n").size() +
                  std::string("         [message box, error icon] ").size());
    const size_t row = out.find("    6  PermissionReadState$(");
    ASSERT_NE(row, std::string::npos);
    const size_t fallback = out.find("Extension::UnlinkedExpression() called - Quillmoth");
    // The fallback's box has to lie between rows 6 and 7. If it is missing, npos passes this check
    // but fails the next.
    EXPECT_GT(fallback, row);
    EXPECT_LT(fallback, out.find("    7  PermissionReadStateCode("));
}

} // namespace
