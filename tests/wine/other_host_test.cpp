// The module in the two other hosts of tests/wine/CMakeLists.txt (each run from a folder
// of its own, named by QUILLMOTH_OTHER_HOST; elsewhere these tests skip): a host whose
// mmfs2.dll has only the numbered functions, and the module as a default build makes it.
#include "host/surfaces.h"
#include "simhost/dll/winsock_api.h"
#include "tests/wine/harness.h"
#include "tests/wine/win32_api.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>

namespace WineTest {
namespace {

// Runs the module as an editor would and observes it from outside, through its message boxes, its
// debug lines and two network imports replaced by counting functions. Each test first checks which
// host folder it is in and skips elsewhere, then StartEditor installs, patches, initialises and
// draws once. The counters are never reset, so the zero checks rely on the other test skipping
// before it starts the module.
std::atomic<int> lookups{0};
std::atomic<int> sockets{0};

// The replacement must keep the import's stdcall convention, because the callee removes the
// arguments from the stack. The nonzero result reports a failed lookup, so no real query is sent.
int __attribute__((stdcall))
CountGetAddrInfo(const char*, const char*, const Winsock::AddrInfo*, Winsock::AddrInfo** result) {
    ++lookups;
    *result = nullptr;
    return 11001;
}
uintptr_t __attribute__((stdcall)) CountSocket(int, int, int) {
    ++sockets;
    return ~uintptr_t(0);
}

// An unset variable gives false, so an ordinary run skips the test.
bool InHost(const char* name) {
    const char* host = std::getenv("QUILLMOTH_OTHER_HOST");
    return host && std::string(host) == name;
}

int IconLogLines() {
    int count = 0;
    // Both text fields are joined, so the phrase is found whichever of them holds it.
    for (const DebugLine& line : DebugLines())
        if ((line.bytes + Utf8(line.text)).find("surface functions for the icon") !=
            std::string::npos)
            ++count;
    return count;
}

class OtherHost : public ::testing::Test {
  protected:
    // The module installed in an editor's folder and initialised in the editor.
    void StartEditor(bool updateCheckOff) {
        ClearRecords();
        const fs::path folder = tree.Folder(L"Extensions\\Unicode");
        if (updateCheckOff) TurnOffUpdateCheck(folder);
        module = std::make_unique<LoadedModule>(LoadedModule::Install(folder));
        ASSERT_NE(nullptr, module->Handle());
        PatchImport(module->Handle(), "ws2_32.dll", "getaddrinfo",
                    reinterpret_cast<void*>(&CountGetAddrInfo));
        PatchImport(module->Handle(), "ws2_32.dll", "socket",
                    reinterpret_cast<void*>(&CountSocket));
        SimHostOptions options;
        options.mode = SimHostMode::Editor;
        host = std::make_unique<SimHost>(options);
        ASSERT_EQ(0, module->api.Initialize(host->Record(), 0));
        auto display = reinterpret_cast<decltype(&::EditorDisplay)>(
            GetProcAddress(module->Handle(), "EditorDisplay"));
        ASSERT_NE(nullptr, display);
        const Host::SurfaceRect where{10, 20, 42, 52};
        display(host->Record(), nullptr, nullptr, nullptr, &where);
    }
    void TearDown() override {
        if (module && module->api.Free) module->api.Free(host->Record());
        module.reset();
        host.reset();
    }

    TempTree tree;
    std::unique_ptr<LoadedModule> module;
    std::unique_ptr<SimHost> host;
};

TEST_F(OtherHost, WithOnlyTheNumberedFunctionsTheModuleRunsWithoutAnIcon) {
    if (!InHost("numbered-host")) GTEST_SKIP() << "runs in the numbered-host folder";
    ASSERT_EQ(nullptr,
              GetProcAddress(GetModuleHandleW(L"mmfs2.dll"), reinterpret_cast<const char*>(902)))
        << "this host's mmfs2.dll lacks the unnumbered functions";
    StartEditor(true);
    EXPECT_TRUE(Boxes().empty()) << Utf8(Boxes()[0].text);
    EXPECT_EQ(1, IconLogLines());
}

TEST_F(OtherHost, ADefaultBuildChecksForNoUpdatesAndHasNoIconOfItsOwn) {
    if (!InHost("default-build")) GTEST_SKIP() << "runs in the default-build folder";
    // Never read: a build that reads it shows a box for this file.
    tree.Write(L"Extensions\\Unicode\\Quillmoth.png", "not a PNG at all");
    StartEditor(false); // no settings file: nothing turns the check off
    auto makeIcon =
        reinterpret_cast<decltype(&::MakeIconEx)>(GetProcAddress(module->Handle(), "MakeIconEx"));
    ASSERT_NE(nullptr, makeIcon);
    Host::Surface* icon = Mmfs2_NewSurface();
    EXPECT_EQ(0, makeIcon(host->Record(), icon, nullptr, nullptr, nullptr));
    EXPECT_EQ(0, Mmfs2_Width(icon)) << "nothing drawn on the editor's surface";
    EXPECT_EQ(0, Mmfs2_Height(icon));
    Mmfs2_DeleteSurface(icon);
    EXPECT_EQ(0, module->api.Free(host->Record()));
    EXPECT_EQ(0, lookups.load()) << "no update server to look up";
    EXPECT_EQ(0, sockets.load());
    EXPECT_TRUE(Boxes().empty()) << Utf8(Boxes()[0].text);
    EXPECT_EQ(1, IconLogLines()) << "the default build names no host-function ordinals";
}

} // namespace
} // namespace WineTest
