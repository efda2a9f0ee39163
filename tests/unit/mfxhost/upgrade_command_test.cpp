// mfxhost upgrade OLD NEW, run as its own process on old EDITDATA files written here.
#include "tests/unit/mfxhost/mfxhost_process.h"

#include "tests/support/editdata_builder.h"

#include <string>

namespace {

using MfxhostTest::ReadAll;
using MfxhostTest::Result;

// Three properties for the three outcomes: a text that can be copied, a combo box whose old item
// no longer exists, and a checkbox. Their order matters, since the old data is matched by
// position.
const char kDefinition[] = R"json({"Identifier": "QMTH", "UK English": {"About": {"Name": "Q"},
  "Properties": [
    {"Type": "Editbox String", "Title": "Name", "DefaultState": "x"},
    {"Type": "Combo Box", "Title": "Kind", "Items": ["p", "q"], "DefaultState": "p"},
    {"Type": "Checkbox", "Title": "Flag", "DefaultState": false}]}})json";

// Pre-smart: "Bob", Kind's item 7 (gone), Flag's bit set.
TestEditData::PreSmartBlock OldBlock() {
    TestEditData::PreSmartBlock b;
    // 0x04 is bit 2, the index of Flag.
    b.checkboxBytes = {0x04};
    // The text ends with a zero byte, then comes 7 as a 32-bit little-endian item index. Items has
    // only two entries.
    b.values = {'B', 'o', 'b', 0, 0x07, 0, 0, 0};
    return b;
}
std::string AsText(const TestEditData::Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}
const std::string kOld = AsText(OldBlock().Build());

class UpgradeCommand : public MfxhostTest::CommandTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CommandTest::SetUp());
        definition_ = Write("definition.json", kDefinition);
    }
    // Hides the base class's Run, so the call inside must stay qualified or it would call itself.
    // Callers quote their own paths.
    Result Run(const std::string& arguments) const {
        return CommandTest::Run("upgrade " + arguments + " --definition '" + definition_ + "'");
    }

    std::string definition_;
};

TEST_F(UpgradeCommand, ConvertsWritesAndListsWhatWasCopiedAndReset) {
    const std::string old = Write("old.bin", kOld);
    const std::string converted = folder_ + "/new.bin";
    const Result r = Run("'" + old + "' '" + converted + "'");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::string bytes = ReadAll(converted);
    // 40 + 1 checkbox byte + Name (14) + Kind (12) + Flag (11).
    ASSERT_EQ(bytes.size(), 78u);
    // The checkbox bytes start right after the 40-byte head.
    EXPECT_EQ(bytes.substr(40, 1), "\x04");
    // The entry holds its own length 14, type 5, title length 4, the title and the text without a
    // terminator: 4 + 2 + 1 + 4 + 3 bytes. The explicit 14 is needed because the literal contains
    // zero bytes.
    EXPECT_EQ(bytes.substr(41, 14), std::string("\x0E\0\0\0\x05\0\x04NameBob", 14));
    EXPECT_NE(r.out.find("copied (2):"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Flag"), std::string::npos);
    EXPECT_NE(r.out.find("checked"), std::string::npos);
    const size_t reset = r.out.find("reset to the default (1):");
    ASSERT_NE(reset, std::string::npos) << r.out;
    // Searching from the reset heading makes sure that Kind is listed below it and not among the
    // copied properties.
    EXPECT_NE(r.out.find("Kind", reset), std::string::npos);
}

TEST_F(UpgradeCommand, WritesNothingAndFailsWhenTheModuleKeepsTheOldData) {
    TestEditData::PreSmartBlock block = OldBlock();
    block.version = 2;
    const std::string current = AsText(block.Build());
    const std::string old = Write("current.bin", current);
    const std::string converted = folder_ + "/new.bin";
    const Result r = Run("'" + old + "' '" + converted + "'");
    // Exit code 1 means that no conversion was made. Bad arguments or unusable files give 2.
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    EXPECT_FALSE(Exists(converted));
    EXPECT_NE(r.out.find("answered null"), std::string::npos) << r.out;
}

TEST_F(UpgradeCommand, RefusesBadArgumentsAndFilesThatAreNotEditData) {
    const std::string old = Write("old.bin", kOld);
    EXPECT_EQ(Run("'" + old + "'").exitCode, 2);
    // The head still claims 33 bytes, but only 30 are in the file.
    const std::string shortFile = Write("short.bin", kOld.substr(0, 30));
    const Result r = Run("'" + shortFile + "' '" + folder_ + "/new.bin'");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("extSizeBytes says 33"), std::string::npos) << r.err;
    EXPECT_FALSE(Exists(folder_ + "/new.bin"));
}

} // namespace
