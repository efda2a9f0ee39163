// Linux: the extension's own mfxhost (built beside this test) describes Counter, not the
// extension the framework's tools were first written for.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// Swaps this program's own file name for the tool's, keeping the directory up to the last slash.
// readlink adds no terminator, so its length bounds the string; if it fails, the bare tool name is
// left.
std::string HostTool() {
    char self[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    const std::string path(self, length > 0 ? size_t(length) : 0);
    return path.substr(0, path.rfind('/') + 1) + EXTENSION_HOST_TOOL;
}

TEST(CounterHostTool, DescribesCounterByDefault) {
    // Error output joins the captured text, so a failing run shows its reason in the messages
    // below.
    FILE* pipe = popen((HostTool() + " 2>&1").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << out;
    // Each line is looked for anywhere in the output; their order is not checked.
    for (const char* line : {
             "Counter \xE2\x80\x94 as the editor sees it (editor)\n",
             "  identifier CNTR   version 1   EDITDATA 110 bytes   flags 0x0310",
             "  Name       Counter\n",
             "  │  ├─ Add To Value  25000  → action 0\n",
             "    1  ScaledValue(     Float (2)           0x0001\n",
         })
        EXPECT_NE(out.find(line), std::string::npos) << "no line " << line << " in:\n" << out;
}

} // namespace
