// The update check and its notices in the real Quillmoth.mfx under Wine: the module's own
// Winsock code talks to a loopback server of the test. Its imports of getaddrinfo and
// connect are hooked only to point the update server's name at 127.0.0.1 and its port 80
// at the test server's port; ShellExecuteW is hooked so nothing is opened.
#include "tests/wine/harness.h"
#include "tests/wine/loopback_server.h"
#include "tests/wine/win32_api.h"
#include "simhost/dll/winsock_api.h"

#include "host/surfaces.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>

namespace WineTest {
namespace {

// ---------------------------------------------------------------------------------
// The hooked imports
// ---------------------------------------------------------------------------------

std::mutex hookLock;
// The three lists are filled by hooks that can run on the module's update thread, so both the
// hooks and the tests take hookLock to touch them.
std::vector<std::string> lookups;
// Ports as the module asked for them, in host byte order, noted before the redirection.
std::vector<uint16_t> connectPorts;
std::vector<std::wstring> shellOpens; // "verb|file"
// Atomic because the test sets it and HookConnect reads it outside the lock, possibly on another
// thread.
std::atomic<uint16_t> serverPort{0};
// When not 0, HookGetAddrInfo returns this as its error code and resolves nothing.
std::atomic<int> lookupFailure{0};

int __attribute__((stdcall))
HookGetAddrInfo(const char* node, const char* service, const Winsock::AddrInfo* hints,
                Winsock::AddrInfo** result) {
    {
        // The lock covers only the note, so it is not held during the lookup itself.
        std::lock_guard<std::mutex> hold(hookLock);
        // A std::string cannot be built from a null pointer, so a null name is noted as an empty
        // one.
        lookups.push_back(node ? node : "");
    }
    // Comes after the note, so a lookup made to fail still counts as a lookup.
    if (lookupFailure) return lookupFailure;
    return getaddrinfo("127.0.0.1", service, hints, result);
}

// Keeps the address the module resolved and swaps in the test server's port before the real
// connect. The original port is noted first, so a test can still check what the module wanted.
int __attribute__((stdcall)) HookConnect(Winsock::Socket s, const void* address, int length) {
    Winsock::SockAddrIn target{};
    // Copies at most the size of target: a longer address is cut to it, and a shorter one leaves
    // the remaining bytes zero.
    std::memcpy(&target, address, length < int(sizeof target) ? size_t(length) : sizeof target);
    {
        std::lock_guard<std::mutex> hold(hookLock);
        // The port is stored in network order: 80 lies in memory as 00 50, reads as 0x5000 on this
        // little-endian machine, and swaps to 0x0050, which is 80.
        connectPorts.push_back(Winsock::Swap16(target.port));
    }
    target.port = Winsock::Swap16(serverPort);
    return connect(s, &target, sizeof target);
}

// Folds the call into one string to compare. Parameters, a folder or a show value other than 1 add
// a suffix, so an unexpected argument fails the comparison without a check of its own.
void* __attribute__((stdcall))
HookShellExecute(void*, const wchar_t* verb, const wchar_t* file, const wchar_t* parameters,
                 const wchar_t* folder, int show) {
    std::lock_guard<std::mutex> hold(hookLock);
    shellOpens.push_back(std::wstring(verb ? verb : L"") + L"|" + (file ? file : L"") +
                         (parameters || folder || show != 1 ? L"|unexpected arguments" : L""));
    // ShellExecuteW reports success with a value above 32, so 42 tells the module that the address
    // was opened.
    return reinterpret_cast<void*>(42);
}

using EditorDisplayFn = decltype(&::EditorDisplay);
using MakeIconExFn = decltype(&::MakeIconEx);

// Gives no Content-Length, so by HTTP's rules the body runs until the connection closes.
std::string Ok(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n" + body;
}

// The log that error boxes repeat when the failure lies in the answer itself; the cases append the
// final line. Failures before that point, such as a refused connection, show a shorter text
// without it.
const char* const kLogBeforeAnswer =
    "Connecting...\n"
    "Connected to update server.\n"
    "Sent update request for ext \"Quillmoth\", encoded as \"Quillmoth\", build 2, SDK build 19, "
    "config Edittime%20Unicode, tagging res \"disabled\", reg \"disabled\".\n"
    "Result follows:\n";

// ---------------------------------------------------------------------------------
// The fixture: the module in an editor installation, hooked, in the editor mode
// ---------------------------------------------------------------------------------

class WineUpdate : public ::testing::Test {
  protected:
    // The lists and lookupFailure are globals that outlive a fixture, so each test starts by
    // emptying them. Otherwise the 11001 set by one test would make the lookups of the next one
    // fail.
    void SetUp() override {
        ClearRecords();
        std::lock_guard<std::mutex> hold(hookLock);
        lookups.clear();
        connectPorts.clear();
        shellOpens.clear();
        lookupFailure = 0;
    }
    void TearDown() override {
        // Free has often run already through WaitForTheCheck, so the module must accept a second
        // call. The host is null when StartEditor stopped before creating it.
        if (module && module->api.Free) module->api.Free(host ? host->Record() : nullptr);
        // The module goes before the host, since it was given the host's record.
        module.reset();
        host.reset();
    }

    // The file lies one folder above Unicode, where the module is installed. Write it before
    // StartEditor, which starts the check.
    void Settings(const std::string& text) { tree.Write(L"Extensions\\Kestrune.ini", text); }

    // Loads the module, hooks it and initialises it in the editor: the check starts.
    void StartEditor(uint16_t port) {
        // Set before Initialize, because the check may reach HookConnect at any moment after that.
        serverPort = port;
        const fs::path folder = tree.Folder(L"Extensions\\Unicode");
        if (!iconPng.empty()) WriteBytes(folder / L"Quillmoth.png", iconPng);
        module = std::make_unique<LoadedModule>(LoadedModule::Install(folder));
        ASSERT_NE(nullptr, module->Handle());
        void* handle = module->Handle();
        // The imports are patched after loading and before Initialize. Any later, the check could
        // already have looked up or contacted the real server. Only this module's imports change,
        // so the hooks' own calls to getaddrinfo and connect reach the real functions. A null
        // result would mean that the import was not replaced.
        ASSERT_NE(nullptr, PatchImport(handle, "ws2_32.dll", "getaddrinfo",
                                       reinterpret_cast<void*>(&HookGetAddrInfo)));
        ASSERT_NE(nullptr, PatchImport(handle, "ws2_32.dll", "connect",
                                       reinterpret_cast<void*>(&HookConnect)));
        ASSERT_NE(nullptr, PatchImport(handle, "shell32.dll", "ShellExecuteW",
                                       reinterpret_cast<void*>(&HookShellExecute)));
        // Both pointers are checked before the check starts, so Draw and the icon tests can call
        // them without testing them again.
        editorDisplay = reinterpret_cast<EditorDisplayFn>(GetProcAddress(handle, "EditorDisplay"));
        makeIconEx = reinterpret_cast<MakeIconExFn>(GetProcAddress(handle, "MakeIconEx"));
        ASSERT_NE(nullptr, editorDisplay);
        ASSERT_NE(nullptr, makeIconEx);
        SimHostOptions options;
        options.mode = SimHostMode::Editor;
        host = std::make_unique<SimHost>(options);
        ASSERT_EQ(0, module->api.Initialize(host->Record(), 0));
    }

    // Free waits for the update thread: afterwards the result is there.
    void WaitForTheCheck() { EXPECT_EQ(0, module->api.Free(host->Record())); }

    // Stands for the editor drawing one instance, the moment when a finished check shows its
    // notice. The rectangle from (10, 20) to (42, 52) is 32 by 32, the size of the icon, and its
    // corner is the offset used when the editor surface is read.
    void Draw() {
        const Host::SurfaceRect where{10, 20, 42, 52};
        editorDisplay(host->Record(), nullptr, nullptr, nullptr, &where);
    }

    // "title | text" of every box.
    std::vector<std::string> BoxTexts() {
        std::vector<std::string> out;
        for (const Box& box : Boxes())
            out.push_back(Utf8(box.title) + " | " + Utf8(box.text));
        return out;
    }

    TempTree tree;
    std::string iconPng; // when set: the icon file beside the module
    std::unique_ptr<LoadedModule> module;
    std::unique_ptr<SimHost> host;
    EditorDisplayFn editorDisplay = nullptr;
    MakeIconExFn makeIconEx = nullptr;
};

TEST_F(WineUpdate, RequestReachesTheServerByteForByte) {
    LoopbackServer server(Ok("None"));
    StartEditor(server.Port());
    EXPECT_EQ("GET /storage/kestrune_vercheck.php?ext=Quillmoth&build=2&sdkBuild=19"
              "&projConfig=Edittime%20Unicode&tagRes=disabled&tagReg=disabled HTTP/1.1\r\n"
              "Host: " QUILLMOTH_UPDATE_HOST "\r\nConnection: close\r\n\r\n",
              server.Request());
    WaitForTheCheck();
    Draw();
    // The answer "None" means no update, so the drawing stays quiet.
    EXPECT_TRUE(Boxes().empty());
    std::lock_guard<std::mutex> hold(hookLock);
    // The whole lists are compared, so a second lookup or connection would fail as well. They hold
    // the real name and port, from before the hooks redirected them.
    EXPECT_EQ(std::vector<std::string>{QUILLMOTH_UPDATE_HOST}, lookups);
    EXPECT_EQ(std::vector<uint16_t>{QUILLMOTH_UPDATE_PORT}, connectPorts);
}

// One row: what the server sends back, the settings in force, and the boxes that must follow, in
// order, in the "title | text" form of BoxTexts.
struct NoticeCase {
    const char* name;
    std::string answer; // "!refused" for a port that refuses
    // Lines for Kestrune.ini; an empty text leaves the module to its defaults.
    std::string settings;
    std::vector<std::string> boxes;
};

// GoogleTest finds this by argument type and prints the row's name in messages instead of the raw
// bytes of the struct.
void PrintTo(const NoticeCase& c, std::ostream* out) {
    *out << c.name;
}

// Several rows come in pairs that differ in one setting, so together they show the default and the
// switch. A minor update is quiet unless its box is asked for, and a refused connection is quiet
// unless all errors are reported. Opting out takes a list split by semicolons, where the space
// before a name does not matter but its case does. Line ends of CR LF are fine in the headers, yet
// a CR in the body is an error. A reinstall notice with a text as short as "abc" shows nothing.
const NoticeCase kNotices[] = {
    {"MinorWithBox",
     Ok("Minor Update:\nSmall fixes"),
     "MsgBoxForMinorUpdate=true\n",
     {"update notice - Quillmoth | Minor update for Quillmoth:\nSmall fixes"}},
    {"MinorWithoutBox", Ok("Minor Update:\nSmall fixes"), "", {}},
    {"SdkUpdate",
     Ok("SDK Update:\nSDK 20"),
     "",
     {"SDK update notice - Quillmoth | SDK update for Quillmoth:\nSDK 20"}},
    {"NotFound",
     "HTTP/1.1 404 Not Found\r\n\r\n",
     "",
     {std::string("Update check error - Quillmoth | Error occurred while checking for extension "
                  "updates:\n") +
      kLogBeforeAnswer + "HTTP error  404 Not Found"}},
    {"CrLfBody",
     Ok("None\r\n"),
     "",
     {std::string("Update check error - Quillmoth | Error occurred while checking for extension "
                  "updates:\n") +
      kLogBeforeAnswer + "CR not permitted in update page response.\nNone\r\n"}},
    {"NotHttp11",
     "HTTP/1.0 200 OK\r\n\r\nNone",
     "",
     {std::string("Update check error - Quillmoth | Error occurred while checking for extension "
                  "updates:\n") +
      kLogBeforeAnswer + "Unexpected non-http response:\nHTTP/1.0 200 OK"}},
    {"EmptyAnswerIsQuiet", "", "", {}},
    {"UnreadableReported",
     Ok("Perhaps"),
     "ReportAllUpdateCheckErrors=true\n",
     {"Update check error - Quillmoth | Error occurred while checking for extension updates:\n"
      "Page's response was unreadable.\nYou should report this to Nel on the Clickteam Discord."}},
    {"RefusedIsQuiet", "!refused", "", {}},
    {"RefusedReported",
     "!refused",
     "ReportAllUpdateCheckErrors=true\n",
     {"Update check error - Quillmoth | Error occurred while checking for extension updates:\n"
      "The Moorvane update server is online, but not servicing HTTP requests.\n"
      "Connect failed, error number 10061."}},
    {"OptOutByName", Ok("SDK Update:\nSDK 20"), "DisableUpdateCheckFor=other; Quillmoth\n", {}},
    {"LowerCaseNameDoesNotOptOut",
     Ok("SDK Update:\nSDK 20"),
     "DisableUpdateCheckFor=quillmoth\n",
     {"SDK update notice - Quillmoth | SDK update for Quillmoth:\nSDK 20"}},
    {"OptOutForEvery", Ok("SDK Update:\nSDK 20"), "DisableUpdateCheckFor=*\n", {}},
    {"MajorWithoutAddress",
     Ok("Major Update:\nBuild 3"),
     "",
     {"Update notice - Quillmoth | Major update for Quillmoth:\nBuild 3"}},
    {"MajorBoxTurnedOff",
     Ok("https://moorvane.test/q\nMajor Update:\nBuild 3"),
     "MsgBoxForMajorUpdate=false\n",
     {}},
    {"ReinstallShortMessage", Ok("https://moorvane.test/q\nReinstall Needed:\nabc"), "", {}},
    {"ExtDevError",
     Ok("Ext Dev Error:\nUnknown build"),
     "",
     {"Update check error - Quillmoth | Extension developer error occurred while checking for "
      "extension updates:\nUnknown build"}},
};

class WineUpdateNotices : public WineUpdate, public ::testing::WithParamInterface<NoticeCase> {};

// Runs the same steps for each row: settings, server, start, wait, draw. The wait makes the
// outcome certain before the first drawing, so a quiet row is quiet because of the answer and not
// because the check was still running.
TEST_P(WineUpdateNotices, TheFirstDrawingShowsTheResult) {
    const NoticeCase& c = GetParam();
    Settings(c.settings);
    const bool refused = c.answer == "!refused";
    // In a refused row this server is never contacted, since the module is pointed at another
    // port.
    LoopbackServer server(refused ? "" : c.answer);
    StartEditor(refused ? LoopbackServer::RefusingPort() : server.Port());
    WaitForTheCheck();
    Draw();
    Draw(); // a second instance: no second box
    EXPECT_EQ(c.boxes, BoxTexts());
    // Works out from the settings whether the row opts out. "other; Quillmoth" matches because the
    // name stands right before the line end; "quillmoth" does not, as find respects case.
    const bool optedOut = c.settings.find("DisableUpdateCheckFor=*") == 0 ||
                          c.settings.find("Quillmoth\n") != std::string::npos;
    std::lock_guard<std::mutex> hold(hookLock);
    // Opting out must stop the check before its first lookup, not merely hide the box. A refused
    // row still has a lookup, because it fails later, at connect.
    EXPECT_EQ(optedOut, lookups.empty());
    // Two rows carry an address but show no box, and without a box nothing may be opened.
    EXPECT_TRUE(shellOpens.empty());
}

// Names each case after its row, for example TheFirstDrawingShowsTheResult/MinorWithBox.
// GoogleTest allows only letters, digits and underscores here, and each name must be unique.
INSTANTIATE_TEST_SUITE_P(Server, WineUpdateNotices, ::testing::ValuesIn(kNotices),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WineUpdate, MajorUpdateAsksAndYesOpensTheAddress) {
    LoopbackServer server(Ok("https://moorvane.test/quillmoth\nMajor Update:\nBuild 3 is out."));
    StartEditor(server.Port());
    WaitForTheCheck();
    // 6 is IDYES. It is queued before Draw because the box opens and is answered inside that call.
    QueueBoxAnswers({6});
    Draw();
    const std::vector<Box> boxes = Boxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(L"Quillmoth update notice", boxes[0].title);
    EXPECT_EQ(L"Major update for Quillmoth:\nBuild 3 is out.", boxes[0].text);
    // 0x144 is 0x4 for Yes/No, plus 0x40 for the icon, plus 0x100 for the second button as
    // default.
    EXPECT_EQ(0x144u, boxes[0].flags) << "Yes/No, information icon, No as default";
    EXPECT_EQ(nullptr, boxes[0].owner);
    {
        std::lock_guard<std::mutex> hold(hookLock);
        // The answer's first line is the address: it goes to the shell alone and is absent from
        // the box text above.
        EXPECT_EQ(std::vector<std::wstring>{L"open|https://moorvane.test/quillmoth"}, shellOpens);
    }
    // The label is on the icon the editor asks for.
    Host::Surface* icon = Mmfs2_NewSurface();
    EXPECT_EQ(0, makeIconEx(host->Record(), icon, nullptr, nullptr, nullptr));
    EXPECT_EQ(32, Mmfs2_Width(icon));
    EXPECT_EQ(0xFF00FFu, Mmfs2_TransparentColor(icon));
    // Row 26 is read near the right edge and, below, near the left, so the background must reach
    // both sides of the 32-pixel icon.
    EXPECT_EQ(0x505050u, Mmfs2_Pixel(icon, 29, 26)) << "the label's background";
    EXPECT_EQ(0x505050u, Mmfs2_Pixel(icon, 1, 26));
    Mmfs2_DeleteSurface(icon);
    // The editor window got the labelled icon at the instance's place.
    EXPECT_EQ(0x505050u, Mmfs2_Pixel(host->EditorSurface(), 10 + 29, 20 + 26));
}

TEST_F(WineUpdate, NoOpensNothing) {
    LoopbackServer server(Ok("https://moorvane.test/quillmoth\nReinstall Needed:\nFiles damaged"));
    StartEditor(server.Port());
    WaitForTheCheck();
    // 7 is IDNO.
    QueueBoxAnswers({7});
    Draw();
    ASSERT_EQ(1u, Boxes().size());
    EXPECT_EQ(L"Quillmoth error", Boxes()[0].title);
    // 0x14 is 0x4 for Yes/No plus 0x10 for the error icon. Without 0x100 the first button, Yes, is
    // the default, unlike in the update notice.
    EXPECT_EQ(0x14u, Boxes()[0].flags);
    std::lock_guard<std::mutex> hold(hookLock);
    EXPECT_TRUE(shellOpens.empty());
}

TEST_F(WineUpdate, UnresolvedNameIsReported) {
    // Set here because SetUp resets it, and before StartEditor so that the first lookup already
    // fails. The number returns in the box text.
    lookupFailure = 11001;
    LoopbackServer server(Ok("None"));
    StartEditor(server.Port());
    WaitForTheCheck();
    Draw();
    EXPECT_EQ(
        std::vector<std::string>{
            "Update check error - Quillmoth | Error occurred while "
            "checking for extension updates:\nDNS lookup of \"" QUILLMOTH_UPDATE_HOST
            "\" failed, error 11001."},
        BoxTexts());
    // A failed lookup ends the check before any connection, so the server has served nobody.
    EXPECT_FALSE(server.Served());
}

// Draws a 16 by 16 icon, encodes it as PNG and has StartEditor put it beside the module.
TEST_F(WineUpdate, IconNot32WideGetsTheWidthErrorAndNoLabel) {
    Host::Surface* small = Mmfs2_NewSurface();
    ASSERT_EQ(1, Mmfs2_CreateSurface(small, 16, 16, Mmfs2_GetSurfacePrototype(32, 1, 3)));
    // One flat colour, so a single pixel of a label would stand out in the loop below.
    Mmfs2_FillRect(small, nullptr, 0x00A000);
    uint32_t size = 0;
    uint8_t* png = Mmfs2_EncodePng(small, 0, &size);
    ASSERT_NE(nullptr, png);
    // Copied by length, since PNG data contains zero bytes, and before the encoder's buffer is
    // freed.
    iconPng.assign(reinterpret_cast<const char*>(png), size);
    Mmfs2_FreeEncoded(png);
    Mmfs2_DeleteSurface(small);

    LoopbackServer server(Ok("Major Update:\nBuild 3"));
    StartEditor(server.Port());
    WaitForTheCheck();
    Draw();
    // The server announces a major update, yet the width error is the only box at this drawing.
    EXPECT_EQ(std::vector<std::string>{"Kestrune error - Quillmoth | Quillmoth's icon width is "
                                       "not 32. Contact the extension developer."},
              BoxTexts());
    Host::Surface* icon = Mmfs2_NewSurface();
    makeIconEx(host->Record(), icon, nullptr, nullptr, nullptr);
    EXPECT_EQ(16, Mmfs2_Width(icon));
    // Checks all 256 pixels; the fatal assertion stops at the first wrong one instead of reporting
    // each.
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x)
            ASSERT_EQ(0x00A000u, Mmfs2_Pixel(icon, x, y)) << "no label at " << x << "," << y;
    Mmfs2_DeleteSurface(icon);
}

// ---------------------------------------------------------------------------------
// Free and a server that never answers
// ---------------------------------------------------------------------------------

} // namespace
} // namespace WineTest

namespace Toolhelp {
// Has the layout of the system's THREADENTRY32: seven 32-bit fields, 28 bytes. The system writes
// into it directly, so neither the order nor the widths may change.
struct ThreadEntry {
    uint32_t size, usage, threadId, ownerProcessId;
    int32_t basePriority, deltaPriority;
    uint32_t flags;
};
} // namespace Toolhelp
// These declarations stand outside the test's namespaces, with C linkage and stdcall, so that they
// link to the system's own functions.
extern "C" __declspec(dllimport) void* __attribute__((stdcall))
CreateToolhelp32Snapshot(uint32_t flags, uint32_t processId);
extern "C" __declspec(dllimport) int __attribute__((stdcall))
Thread32First(void* snapshot, Toolhelp::ThreadEntry* entry);
extern "C" __declspec(dllimport) int __attribute__((stdcall))
Thread32Next(void* snapshot, Toolhelp::ThreadEntry* entry);
extern "C" __declspec(dllimport) int __attribute__((stdcall)) CloseHandle(void* handle);

namespace WineTest {
namespace {

// Counts the threads of this process, or returns -1 when no snapshot can be taken.
int ThreadsOfThisProcess() {
    void* snapshot = CreateToolhelp32Snapshot(4 /* TH32CS_SNAPTHREAD */, 0);
    // The system signals failure with INVALID_HANDLE_VALUE, which is -1, rather than with null.
    if (!snapshot || snapshot == reinterpret_cast<void*>(-1)) return -1;
    int count = 0;
    Toolhelp::ThreadEntry entry{};
    // Thread32First fails unless the size is filled in beforehand.
    entry.size = sizeof entry;
    for (int more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        // A thread snapshot covers the whole system whatever process ID is passed, so the owner
        // has to be compared here.
        if (entry.ownerProcessId == GetCurrentProcessId()) ++count;
        // A call may change the size to what it wrote, so it is restored before the next one.
        entry.size = sizeof entry;
    }
    CloseHandle(snapshot);
    return count;
}

TEST_F(WineUpdate, FreeEndsAThreadThatDoesNotFinishInThreeSeconds) {
    LoopbackServer server("", LoopbackServer::Behaviour::NeverAnswer);
    StartEditor(server.Port());
    // Makes sure the check has sent its request and is left waiting for an answer when the threads
    // are counted.
    ASSERT_FALSE(server.Request().empty()) << "the request reached the server";
    const int during = ThreadsOfThisProcess();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(0, module->api.Free(host->Record()));
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - start)
                             .count();
    // The lower bound, 100 ms under three seconds to allow for timer error, shows that Free really
    // waited. The upper one shows that it gave up, with room for a slow machine.
    EXPECT_GE(elapsed, 2900);
    EXPECT_LT(elapsed, 8000);
    // Wine ends a terminated thread asynchronously: give it a moment to disappear.
    int after = ThreadsOfThisProcess();
    // Looks up to 100 times, 20 ms apart, so about two seconds at most, and stops as soon as the
    // count drops.
    for (int i = 0; i < 100 && after >= during; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        after = ThreadsOfThisProcess();
    }
    // Exactly one fewer: the update thread ended and no other thread came or went.
    EXPECT_EQ(during - 1, after) << "the update thread is gone";
    // The module is still loaded after Free, so drawing must work even though the check was cut
    // short.
    Draw();
    EXPECT_TRUE(Boxes().empty()) << "an ended check has no result";
}

} // namespace
} // namespace WineTest
