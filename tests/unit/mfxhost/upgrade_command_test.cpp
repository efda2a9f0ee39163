// mfxhost upgrade OLD NEW, run as its own process on old EDITDATA files written here.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string MfxhostPath() {
    char self[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path(self, length > 0 ? size_t(length) : 0);
    return path.substr(0, path.rfind('/') + 1) + "mfxhost";
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct Result {
    int exitCode;
    std::string out, err;
};

const char kDefinition[] = R"json({"Identifier": "QMTH", "UK English": {"About": {"Name": "Q"},
  "Properties": [
    {"Type": "Editbox String", "Title": "Name", "DefaultState": "x"},
    {"Type": "Combo Box", "Title": "Kind", "Items": ["p", "q"], "DefaultState": "p"},
    {"Type": "Checkbox", "Title": "Flag", "DefaultState": false}]}})json";

// Pre-smart: "Bob", Kind's item 7 (gone), Flag's bit set.
const std::string kOld("\x21\0\0\0\x21\0\0\0\x01\0\0\0\0\0\0\0\0\0\0\0"
                       "\x21\0\0\0"
                       "\x04"
                       "Bob\0"
                       "\x07\0\0\0",
                       33);

class UpgradeCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/mfxhost_upgrade_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        definition_ = Write("definition.json", kDefinition);
    }
    void TearDown() override { std::system(("rm -rf '" + folder_ + "'").c_str()); }

    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = folder_ + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    Result Run(const std::string& arguments) {
        const std::string out = folder_ + "/out", err = folder_ + "/err";
        const int status = std::system((MfxhostPath() + " upgrade " + arguments +
                                        " --definition '" + definition_ + "' >" + out + " 2>" +
                                        err)
                                           .c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(out), ReadAll(err)};
    }
    bool Exists(const std::string& path) { return std::ifstream(path).good(); }

    std::string folder_, definition_;
};

TEST_F(UpgradeCommand, ConvertsWritesAndListsWhatWasCopiedAndReset) {
    const std::string old = Write("old.bin", kOld);
    const std::string converted = folder_ + "/new.bin";
    const Result r = Run("'" + old + "' '" + converted + "'");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::string bytes = ReadAll(converted);
    // 40 + 1 checkbox byte + Name (14) + Kind (12) + Flag (11).
    ASSERT_EQ(bytes.size(), 78u);
    EXPECT_EQ(bytes.substr(40, 1), "\x04");
    EXPECT_EQ(bytes.substr(41, 14), std::string("\x0E\0\0\0\x05\0\x04NameBob", 14));
    EXPECT_NE(r.out.find("copied (2):"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Flag"), std::string::npos);
    EXPECT_NE(r.out.find("checked"), std::string::npos);
    const size_t reset = r.out.find("reset to the default (1):");
    ASSERT_NE(reset, std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Kind", reset), std::string::npos);
}

TEST_F(UpgradeCommand, WritesNothingAndFailsWhenTheModuleKeepsTheOldData) {
    std::string current = kOld;
    current[8] = 2;
    const std::string old = Write("current.bin", current);
    const std::string converted = folder_ + "/new.bin";
    const Result r = Run("'" + old + "' '" + converted + "'");
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    EXPECT_FALSE(Exists(converted));
    EXPECT_NE(r.out.find("answered null"), std::string::npos) << r.out;
}

TEST_F(UpgradeCommand, RefusesBadArgumentsAndFilesThatAreNotEditData) {
    const std::string old = Write("old.bin", kOld);
    EXPECT_EQ(Run("'" + old + "'").exitCode, 2);
    const std::string shortFile = Write("short.bin", kOld.substr(0, 30));
    const Result r = Run("'" + shortFile + "' '" + folder_ + "/new.bin'");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("extSizeBytes says 33"), std::string::npos) << r.err;
    EXPECT_FALSE(Exists(folder_ + "/new.bin"));
}

} // namespace
