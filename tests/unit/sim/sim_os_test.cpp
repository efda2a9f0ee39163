// The simulated OS answers as the Win32 calls it stands for, so tests written against
// it hold under the real backend too.
#include "platform/module_loader.h"
#include "platform/os.h"
#include "platform/sim/sim_control.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

// The linked-in bytes that the resource calls are expected to hand out. They are declared outside
// the unnamed namespace, and with extern, because const arrays would otherwise be local to this
// file and never meet their definitions.
extern const unsigned char EmbeddedDefinition[];
extern const unsigned int EmbeddedDefinitionSize;
extern const unsigned char EmbeddedIcon[];
extern const unsigned int EmbeddedIconSize;

namespace {

class SimOs : public ::testing::Test {
  protected:
    void SetUp() override { Sim::Reset(); }
};

std::u16string Repeat(char16_t c, size_t count) {
    return std::u16string(count, c);
}

TEST_F(SimOs, DefaultsAfterReset) {
    char16_t buffer[260];
    // The answer counts units without the terminator: 10 for "C:\Fusion\", 11 for "Extensions\", 8
    // for "Unicode\" and 13 for the file name make 42.
    ASSERT_EQ(Os::ModuleFileName(Sim::kModule, buffer, 260), 42u);
    EXPECT_EQ(std::u16string(buffer), u"C:\\Fusion\\Extensions\\Unicode\\Quillmoth.mfx");
    ASSERT_EQ(Os::ModuleFileName(nullptr, buffer, 260), 19u);
    EXPECT_EQ(std::u16string(buffer), u"C:\\Fusion\\mmf2u.exe");
    EXPECT_EQ(std::u16string(Os::CommandLine()), u"\"C:\\Fusion\\mmf2u.exe\"");
    Os::Module* ntdll = Os::LoadedModule(u"NTDLL.dll");
    ASSERT_NE(ntdll, nullptr);
    EXPECT_FALSE(Os::ModuleExports(ntdll, "wine_get_version"));
    EXPECT_FALSE(Os::DebuggerPresent());
    EXPECT_EQ(Os::GetInvalidParameterHandler(), nullptr);
    // With no answers queued, a box returns 1 at once.
    EXPECT_EQ(Os::ShowMessageBox(nullptr, u"t", u"T", 0), 1);
}

struct ModuleFileNameCase {
    size_t pathLength;
    // Counts units including room for the terminator, so a path fits only when it is shorter than
    // this.
    uint32_t capacity;
    // The path length when it fits, or the whole capacity when it is cut.
    uint32_t answer;
    size_t keptLength; // units in the buffer before the terminator
    uint32_t error;    // LastError afterwards (0 = untouched)
};

// The cases sit around the limit. A path of 259 fits in 260 with its terminator; one of 260 does
// not, so the answer is 260, 259 units are kept and the error is 122. With capacity 1 only the
// terminator fits.
TEST_F(SimOs, ModuleFileNameCutsAsWindowsDoes) {
    const ModuleFileNameCase cases[] = {
        {10, 260, 10, 10, 0},      {259, 260, 259, 259, 0}, {260, 260, 260, 259, 122},
        {300, 260, 260, 259, 122}, {5, 1, 1, 0, 122},       {5, 6, 5, 5, 0},
    };
    for (const ModuleFileNameCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pathLength << " in " << c.capacity);
        // The drive prefix takes three units, so the rest is filled up to pathLength; a case
        // shorter than 3 would make the count wrap around.
        const std::u16string path = u"C:\\" + Repeat(u'a', c.pathLength - 3);
        Sim::SetModulePath(Sim::kModule, path);
        // One unit more than the call is told about, filled with a marker that must survive.
        std::vector<char16_t> buffer(c.capacity + 1, u'#');
        // Cleared first, so a 0 afterwards shows that a successful call left the error alone.
        Os::SetLastError(0);
        EXPECT_EQ(Os::ModuleFileName(Sim::kModule, buffer.data(), c.capacity), c.answer);
        EXPECT_EQ(std::u16string(buffer.data()), path.substr(0, c.keptLength));
        EXPECT_EQ(buffer[c.capacity], u'#') << "wrote past the capacity";
        EXPECT_EQ(Os::LastError(), c.error);
    }
}

TEST_F(SimOs, ModuleFileNameFailures) {
    char16_t buffer[16] = u"unchanged";
    Sim::SetModulePathFailure(Sim::kModule, 5);
    EXPECT_EQ(Os::ModuleFileName(Sim::kModule, buffer, 16), 0u);
    EXPECT_EQ(Os::LastError(), 5u);
    // A handle that belongs to no module fails with 126, unlike the error 5 set for a known one.
    // Neither failure may touch the buffer.
    EXPECT_EQ(Os::ModuleFileName(reinterpret_cast<Os::Module*>(0x1234), buffer, 16), 0u);
    EXPECT_EQ(Os::LastError(), 126u);
    EXPECT_EQ(std::u16string(buffer), u"unchanged");
}

TEST_F(SimOs, LongPathNameSizesAndAliasing) {
    Sim::SetLongPath("C:/PROGRA~1/Q.mfx", "C:\\Program Files\\Q.mfx");
    // Input and output share this buffer, and the result (22 units) is longer than the input (17),
    // so the path must be read in full before anything is written over it.
    char16_t buffer[64] = u"c:\\progra~1\\q.mfx";
    // In place, as the module asks for it; lookup ignores case and slash kind.
    EXPECT_EQ(Os::LongPathName(buffer, buffer, 64), 22u);
    EXPECT_EQ(std::u16string(buffer), u"C:\\Program Files\\Q.mfx");
    // Too small: the size needed with the terminator, buffer untouched.
    char16_t small[22] = u"keep";
    // The long form has 22 units, so a buffer of 22 is one short once the terminator is counted.
    EXPECT_EQ(Os::LongPathName(u"C:\\PROGRA~1\\Q.mfx", small, 22), 23u);
    EXPECT_EQ(std::u16string(small), u"keep");
    // A path without a long form set is its own.
    EXPECT_EQ(Os::LongPathName(u"D:\\x", buffer, 64), 4u);
    EXPECT_EQ(std::u16string(buffer), u"D:\\x");
    Sim::SetLongPathFailure("D:\\x", 3);
    EXPECT_EQ(Os::LongPathName(u"D:\\x", buffer, 64), 0u);
    EXPECT_EQ(Os::LastError(), 3u);
}

TEST_F(SimOs, ModulesAndTheirFunctions) {
    int marker = 0;
    Sim::RegisterModuleFunction("GetInfos", &marker);
    // LoadModule is given the full path in another case and with other slashes, LoadedModule below
    // only the file name; both must give the same handle.
    EXPECT_EQ(Os::LoadModule(u"c:/fusion/extensions/unicode/QUILLMOTH.MFX"), Sim::kModule);
    EXPECT_EQ(Os::LoadedModule(u"Quillmoth.mfx"), Sim::kModule);
    EXPECT_EQ(Os::ModuleFunction(Sim::kModule, "GetInfos"), &marker);
    EXPECT_EQ(Os::ModuleFunction(Sim::kModule, "Nothing"), nullptr);
    // 127 stands for a missing function in a known module; a missing module gives 126 further
    // down.
    EXPECT_EQ(Os::LastError(), 127u);
    EXPECT_EQ(Os::LoadModule(u"C:\\other.dll"), nullptr);

    Sim::SetLoadedModule("ntdll.dll", true, {"wine_get_version"});
    EXPECT_TRUE(Os::ModuleExports(Os::LoadedModule(u"ntdll.dll"), "wine_get_version"));
    // ntdll is present after a reset, so a test that wants it gone has to say so.
    Sim::SetLoadedModule("ntdll.dll", false);
    EXPECT_EQ(Os::LoadedModule(u"ntdll.dll"), nullptr);
    EXPECT_EQ(Os::LastError(), 126u);
}

TEST_F(SimOs, CommandLinePointerOutlivesReplacement) {
    // Callers hold a bare pointer, so the old text must stay readable and unchanged after a new
    // command line is set.
    const char16_t* first = Os::CommandLine();
    Sim::SetCommandLine(std::string("stdrt.exe /SF \"C:\\a.exe\""));
    EXPECT_EQ(std::u16string(Os::CommandLine()), u"stdrt.exe /SF \"C:\\a.exe\"");
    EXPECT_EQ(std::u16string(first), u"\"C:\\Fusion\\mmf2u.exe\"");
}

TEST_F(SimOs, FilesOpenReadAndFail) {
    Sim::SetFile("C:\\F\\Kestrune.ini", "abcdef");
    Sim::SetFolder("C:\\F\\Sub");
    Sim::SetUnopenableFile("C:\\F\\locked.json");
    EXPECT_EQ(Os::FileAttributes(u"c:/f/KESTRUNE.INI"), 0x20u);
    EXPECT_EQ(Os::FileAttributes(u"C:\\F\\Sub"), Os::kFileAttributeDirectory);
    EXPECT_EQ(Os::FileAttributes(u"C:\\F"), Os::kInvalidFileAttributes)
        << "folders are not implied";
    EXPECT_EQ(Os::LastError(), Os::kErrorFileNotFound);

    // A failed open reports twice: a C runtime code through the argument and a Win32 code through
    // LastError. A missing file gives 2 and 2, while a folder and a locked file both give 13 and
    // 5.
    struct OpenCase {
        const char16_t* path;
        int32_t crtError;
        uint32_t win32Error;
    } failures[] = {{u"C:\\F\\none", 2, 2}, {u"C:\\F\\Sub", 13, 5}, {u"C:\\F\\locked.json", 13, 5}};
    for (const OpenCase& c : failures) {
        int32_t crtError = 0;
        EXPECT_EQ(Os::OpenRead(c.path, true, &crtError), nullptr);
        EXPECT_EQ(crtError, c.crtError);
        EXPECT_EQ(Os::LastError(), c.win32Error);
    }

    // Starts at -1, so the 0 checked after the reads must have been written by one of the calls.
    int32_t crtError = -1;
    Os::File* file = Os::OpenRead(u"C:/F/kestrune.ini", true, &crtError);
    ASSERT_NE(file, nullptr);
    // An open file keeps the content it was opened with: the size stays 6, not the 18 of the new
    // text.
    Sim::SetFile("C:\\F\\Kestrune.ini", "changed after open");
    EXPECT_EQ(Os::FileSize(file), 6);
    char buffer[16] = {};
    EXPECT_EQ(Os::ReadFile(file, buffer, 4, &crtError), 4u);
    // Only two of the six bytes are left, so asking for ten returns 2. They land after the first
    // four, and the zero-filled buffer ends the string.
    EXPECT_EQ(Os::ReadFile(file, buffer + 4, 10, &crtError), 2u);
    EXPECT_EQ(crtError, 0) << "reaching the end is no error";
    EXPECT_STREQ(buffer, "abcdef");
    Os::CloseFile(file);
}

TEST_F(SimOs, ShortReadStopsAndReportsAnError) {
    Sim::SetShortReadFile("C:\\F\\cut.json", "0123456789", 4);
    int32_t crtError = 0;
    Os::File* file = Os::OpenRead(u"C:\\F\\cut.json", false, &crtError);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Os::FileSize(file), 10) << "the size promises more than the reads deliver";
    char buffer[10];
    // Only four of the ten bytes arrive. Unlike reaching the end of a file, this sets an error,
    // which is how a caller can tell the two apart.
    EXPECT_EQ(Os::ReadFile(file, buffer, 10, &crtError), 4u);
    EXPECT_NE(crtError, 0);
    Os::CloseFile(file);
}

TEST_F(SimOs, AttributesErrorAndRemoval) {
    Sim::SetFile("C:\\a", "x");
    Sim::SetAttributesError("C:\\a", 5);
    EXPECT_EQ(Os::FileAttributes(u"C:\\a"), Os::kInvalidFileAttributes);
    EXPECT_EQ(Os::LastError(), 5u);
    // Removal ignores case and slash kind too. The later open then fails with 2, as for a file
    // that never existed.
    Sim::RemovePath("c:/A");
    int32_t crtError = 0;
    EXPECT_EQ(Os::OpenRead(u"C:\\a", true, &crtError), nullptr);
    EXPECT_EQ(crtError, 2);
}

TEST_F(SimOs, RegistryText) {
    const char key[] = "Software\\Clickteam\\Fusion 2.5\\General";
    Sim::SetRegistryText(key, "language", "1036");
    char16_t buffer[8];
    EXPECT_EQ(
        Os::ReadRegistryText(u"software\\clickteam\\fusion 2.5\\GENERAL", u"Language", buffer, 8),
        0u);
    EXPECT_EQ(std::u16string(buffer), u"1036");
    // The value exists only under the full key, so asking its parent gives 2, not found.
    EXPECT_EQ(Os::ReadRegistryText(u"Software", u"language", buffer, 8), 2u);
    EXPECT_EQ(
        Os::ReadRegistryText(u"Software\\Clickteam\\Fusion 2.5\\General", u"language", buffer, 5),
        0u)
        << "four units and the terminator fit exactly";
    // "1036" needs five units with its terminator, so four give 234 and not a cut text.
    EXPECT_EQ(
        Os::ReadRegistryText(u"Software\\Clickteam\\Fusion 2.5\\General", u"language", buffer, 4),
        234u);
    Sim::SetRegistryError(key, "language", 5);
    EXPECT_EQ(
        Os::ReadRegistryText(u"Software\\Clickteam\\Fusion 2.5\\General", u"language", buffer, 8),
        5u);
}

// Runs the whole chain of find, size, load and lock, and gives null at the first step that fails.
// size is written only once the resource is found. The bytes belong to the module, so the caller
// frees nothing.
const unsigned char* ResourceBytes(uint32_t id, const char16_t* type, uint32_t* size) {
    Os::ResourceInfo* info = Os::FindModuleResource(Sim::kModule, id, type);
    if (!info) return nullptr;
    *size = Os::ResourceSize(Sim::kModule, info);
    Os::LoadedResource* loaded = Os::LoadResource(Sim::kModule, info);
    return loaded ? static_cast<const unsigned char*>(Os::LockResource(loaded)) : nullptr;
}

TEST_F(SimOs, EmbeddedResourcesAreTheModules) {
    uint32_t size = 0;
    // The type name is matched without regard to case: "tarn" and "TARN" reach the same resources.
    const unsigned char* definition = ResourceBytes(102, u"tarn", &size);
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(size, EmbeddedDefinitionSize);
    EXPECT_EQ(std::memcmp(definition, EmbeddedDefinition, size), 0);
    const unsigned char* icon = ResourceBytes(101, u"TARN", &size);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(size, EmbeddedIconSize);
    EXPECT_EQ(std::memcmp(icon, "\x89PNG", 4), 0);

    // Two ways of not being found: TARN still holds 101, so a missing 102 gives
    // kErrorResourceNotFound, while a type with no resources gives 1813. Reset brings the removed
    // one back.
    Sim::RemoveResource(Sim::kModule, "TARN", 102);
    EXPECT_EQ(Os::FindModuleResource(Sim::kModule, 102, u"TARN"), nullptr);
    EXPECT_EQ(Os::LastError(), Os::kErrorResourceNotFound);
    EXPECT_EQ(Os::FindModuleResource(Sim::kModule, 102, u"PNG"), nullptr);
    EXPECT_EQ(Os::LastError(), 1813u);
    Sim::Reset();
    EXPECT_NE(Os::FindModuleResource(Sim::kModule, 102, u"TARN"), nullptr);
}

TEST_F(SimOs, ResourceStepsFailApart) {
    Sim::SetResource(Sim::kModule, "TARN", 102, "{}");
    // Finding and sizing still work with this failure set; only LoadResource returns null.
    Sim::SetResourceFailure(Sim::kModule, "TARN", 102, Sim::ResourceFailure::Load);
    Os::ResourceInfo* info = Os::FindModuleResource(Sim::kModule, 102, u"TARN");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(Os::ResourceSize(Sim::kModule, info), 2u);
    EXPECT_EQ(Os::LoadResource(Sim::kModule, info), nullptr);

    // The info found earlier stays usable when the failure changes, so the same handle now gets
    // through loading and fails at the lock.
    Sim::SetResourceFailure(Sim::kModule, "TARN", 102, Sim::ResourceFailure::Lock);
    Os::LoadedResource* loaded = Os::LoadResource(Sim::kModule, info);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(Os::LockResource(loaded), nullptr);

    Sim::SetResourceFailure(Sim::kModule, "TARN", 102, Sim::ResourceFailure::None);
    const char* locked = static_cast<const char*>(Os::LockResource(loaded));
    ASSERT_NE(locked, nullptr);
    // Both replacing the resource and resetting must leave the bytes already locked readable,
    // since a caller may keep that pointer.
    Sim::SetResource(Sim::kModule, "TARN", 102, "replaced");
    Sim::Reset();
    EXPECT_EQ(std::string(locked, 2), "{}") << "a module's resource memory is never released";
}

TEST_F(SimOs, DataFileStrings) {
    Sim::SetDataFileString("C:\\Old\\mmf2.exe", 720, u"1041");
    EXPECT_EQ(Os::LoadDataFile(u"C:\\Old\\other.exe"), nullptr);
    Os::Module* file = Os::LoadDataFile(u"c:/old/MMF2.EXE");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Sim::LiveDataFileCount(), 1);
    char16_t buffer[20];
    EXPECT_EQ(Os::LoadStringResource(file, 720, buffer, 20), 4);
    EXPECT_EQ(std::u16string(buffer), u"1041");
    // Three units hold two characters and the terminator, so the text is cut to "10" and the
    // answer is 2.
    EXPECT_EQ(Os::LoadStringResource(file, 720, buffer, 3), 2);
    EXPECT_EQ(std::u16string(buffer), u"10");
    EXPECT_EQ(Os::LoadStringResource(file, 721, buffer, 20), 0);
    // A missing string still empties the buffer, so the "10" from the call before cannot be taken
    // for its text.
    EXPECT_EQ(buffer[0], 0);
    Os::FreeDataFile(file);
    EXPECT_EQ(Sim::LiveDataFileCount(), 0);
    EXPECT_EQ(Os::LoadStringResource(file, 720, buffer, 20), 0) << "a freed handle reads nothing";
}

TEST_F(SimOs, MenusAreInspectableTrees) {
    // Menus are counted against this starting value, so any that were alive before do not matter.
    const int32_t before = Sim::LiveMenuCount();
    Os::Menu* root = Os::CreatePopupMenu();
    Os::Menu* sub = Os::CreatePopupMenu();
    ASSERT_TRUE(Os::AppendMenuItem(sub, Os::kMenuString, 7, u"Inner"));
    ASSERT_TRUE(Os::AppendMenuItem(root, Os::kMenuString | Os::kMenuGrayed, 5, u"Set text"));
    ASSERT_TRUE(Os::AppendMenuItem(root, Os::kMenuSeparator, 0, u"ignored"));
    // For a popup item the id argument carries the submenu's handle. From here root owns sub, so
    // only root is destroyed below.
    ASSERT_TRUE(
        Os::AppendMenuItem(root, Os::kMenuPopup, reinterpret_cast<uintptr_t>(sub), u"More"));
    EXPECT_EQ(Sim::LiveMenuCount(), before + 2);

    EXPECT_EQ(Os::MenuItemCount(root), 3);
    EXPECT_EQ(Os::MenuItemId(root, 0), 5u);
    EXPECT_EQ(Os::MenuItemId(root, 1), 0u);
    // A popup item has no id of its own and answers the same value as a position past the end.
    EXPECT_EQ(Os::MenuItemId(root, 2), Os::kMenuNoItem);
    EXPECT_EQ(Os::MenuItemId(root, 3), Os::kMenuNoItem);
    EXPECT_EQ(Os::MenuState(root, 0), Os::kMenuGrayed);
    // A separator reports itself as grayed and disabled although it was added with neither flag.
    EXPECT_EQ(Os::MenuState(root, 1), Os::kMenuSeparator | Os::kMenuGrayed | Os::kMenuDisabled);
    EXPECT_EQ(Os::MenuState(root, 2), (1u << 8) | Os::kMenuPopup) << "item count in the high byte";
    EXPECT_EQ(Os::MenuState(root, -1), Os::kMenuNoItem);
    EXPECT_EQ(Os::SubMenu(root, 2), sub);
    EXPECT_EQ(Os::SubMenu(root, 0), nullptr);

    char16_t label[5];
    EXPECT_EQ(Os::MenuString(root, 0, label, 5), 4);
    EXPECT_EQ(std::u16string(label), u"Set ");
    EXPECT_EQ(Os::MenuString(root, 1, label, 5), 0);
    // With no buffer the call only measures: "Set text" has 8 units.
    EXPECT_EQ(Os::MenuString(root, 0, nullptr, 0), 8);

    // 0x1234 is no live menu, so the item is refused and root keeps its three items.
    EXPECT_FALSE(Os::AppendMenuItem(root, Os::kMenuPopup, 0x1234, u"bad"));
    Os::DestroyMenu(root);
    EXPECT_EQ(Sim::LiveMenuCount(), before) << "submenus go with their parent";
    EXPECT_EQ(Os::MenuItemCount(root), -1);
    Os::DestroyMenu(root); // a second destroy is refused, not a double free
}

TEST_F(SimOs, BoxesRecordAndAnswerAcrossThreads) {
    // Answers are handed out in the order the boxes appear, whichever thread shows them: 6 here,
    // then 7 in the worker.
    Sim::QueueBoxAnswers({6, 7});
    int dummyOwner = 0;
    EXPECT_EQ(
        Os::ShowMessageBox(reinterpret_cast<Os::Window*>(&dummyOwner), u"Text", u"Title", 0x34), 6);
    int32_t other = 0;
    uint32_t otherThread = 0;
    std::thread worker([&] {
        other = Os::ShowMessageBox(nullptr, u"From worker", nullptr, 0);
        otherThread = Os::CurrentThreadId();
    });
    // The join makes the worker's results readable without a lock and fixes the order of the
    // boxes.
    worker.join();
    EXPECT_EQ(other, 7);
    EXPECT_EQ(Os::ShowMessageBox(nullptr, u"", u"", 0), 1) << "the queue is spent";

    const std::vector<Sim::BoxRecord> boxes = Sim::Boxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].title, u"Title");
    EXPECT_EQ(boxes[0].text, u"Text");
    EXPECT_EQ(boxes[0].flags, 0x34u);
    EXPECT_EQ(boxes[0].owner, static_cast<void*>(&dummyOwner));
    // Each record keeps the thread that showed the box, so a test can tell whether it came from a
    // worker.
    EXPECT_EQ(boxes[0].threadId, Os::CurrentThreadId());
    EXPECT_EQ(boxes[1].threadId, otherThread);
    EXPECT_NE(otherThread, Os::CurrentThreadId());
    Sim::ClearBoxes();
    EXPECT_TRUE(Sim::Boxes().empty());
}

TEST_F(SimOs, DebuggerLinesAndBreaks) {
    Os::DebugOutput(u"wide \u00e9");
    Os::DebugOutputNarrow("narrow");
    Os::DebugOutput(nullptr); // ignored, as by the Win32 backend
    Os::DebugOutputNarrow(nullptr);
    // The two null calls leave no line, so exactly two remain, in call order, each marked as wide
    // or narrow.
    const std::vector<Sim::DebugLine> lines = Sim::DebugLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].wide);
    EXPECT_EQ(lines[0].text16, u"wide \u00e9");
    EXPECT_FALSE(lines[1].wide);
    EXPECT_EQ(lines[1].text8, "narrow");
    Sim::SetDebuggerPresent(true);
    EXPECT_TRUE(Os::DebuggerPresent());
    // Only counted: the test goes on after it.
    Os::DebugBreak();
    EXPECT_EQ(Sim::DebugBreakCount(), 1);
}

// The handler is a plain function without a context argument, so it counts in a global, which the
// test sets to 0 first.
int handlerCalls = 0;
void CountingHandler(const char16_t*, const char16_t*, const char16_t*, uint32_t, uintptr_t) {
    ++handlerCalls;
}

TEST_F(SimOs, InvalidParameterHandler) {
    handlerCalls = 0;
    Os::RaiseInvalidParameter(); // none installed: returns
    EXPECT_EQ(Os::SetInvalidParameterHandler(CountingHandler), nullptr);
    Os::RaiseInvalidParameter();
    EXPECT_EQ(handlerCalls, 1);
    // Set returns the handler it replaces, so a caller can put the old one back later.
    EXPECT_EQ(Os::SetInvalidParameterHandler(nullptr), &CountingHandler);
    Os::SetInvalidParameterHandler(CountingHandler);
    Sim::Reset();
    EXPECT_EQ(Os::GetInvalidParameterHandler(), nullptr);
}

TEST_F(SimOs, LastErrorBelongsToTheThread) {
    Os::SetLastError(42);
    // Starts at 1, so the 0 checked below must come from the new thread, whose error starts clear
    // whatever this thread has set.
    uint32_t seen = 1;
    std::thread([&] { seen = Os::LastError(); }).join();
    EXPECT_EQ(seen, 0u);
    EXPECT_EQ(Os::LastError(), 42u);
}

} // namespace
