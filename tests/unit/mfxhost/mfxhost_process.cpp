/*
 * Finds a tool beside the running test binary, runs it through the shell and hands back its exit
 * code and printed text. SetUp makes the temporary folder that Path, Write and RunTool build on,
 * so it has to succeed before they are used; TearDown removes it. RunTool sends the two streams to
 * "out" and "err" in that folder and reads them back, so each run overwrites the last.
 */
#include "tests/unit/mfxhost/mfxhost_process.h"

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace MfxhostTest {

namespace {

// The unit tests and mfxhost share the build's bin folder.
std::string MfxhostPath(const std::string& tool = "mfxhost") {
    char self[PATH_MAX] = {};
    // readlink adds no terminator, so its length bounds the string; on failure the path is empty
    // and the bare tool name is returned.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path(self, length > 0 ? size_t(length) : 0);
    return path.substr(0, path.rfind('/') + 1) + tool;
}

} // namespace

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void CommandTest::SetUp() {
    char pattern[] = "/tmp/mfxhost_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
}

void CommandTest::TearDown() {
    if (!folder_.empty()) std::system(("rm -rf '" + folder_ + "'").c_str());
}

std::string CommandTest::Write(const std::string& name, const std::string& bytes) {
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
}

bool CommandTest::Exists(const std::string& path) const {
    return std::ifstream(path).good();
}

Result CommandTest::Run(const std::string& arguments) const {
    return RunTool("mfxhost", arguments);
}

Result CommandTest::RunTool(const std::string& tool, const std::string& arguments) const {
    const std::string out = Path("out"), err = Path("err");
    const int status =
        std::system((MfxhostPath(tool) + " " + arguments + " >" + out + " 2>" + err).c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(out), ReadAll(err)};
}

} // namespace MfxhostTest
