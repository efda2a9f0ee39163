// Initialize and the object description on the real DLL: the definition from the
// module's resources or from files beside it, the menus as the editor receives them,
// the icon imported through the stand-in mmfs2.dll, and a log line reaching the
// debugger output.
#include "host/surfaces.h"
#include "tests/wine/fixture_definition.h"
#include "tests/wine/harness.h"
#include "tests/wine/win32_api.h"

#include <gtest/gtest.h>

#include <memory>

using namespace WineTest;

namespace {

// Each test runs the real module from a fresh folder against a simulated host and checks what its
// exports answer and which boxes it shows. A test first writes any definition or icon into the ext
// folder, then calls Load, which creates the host and installs and loads the module there, and
// then Initialize with the host's record. After that it reads object information, menus or
// recorded output. Icon tests also place hooks between Load and Initialize. The menu helpers turn
// a system menu into text, so a whole tree can be compared at once.
class Module : public ::testing::Test {
  protected:
    // A host without windows (a built application) unless a test picks another.
    void Load(const SimHostOptions& options = HostOptions()) {
        host = std::make_unique<SimHost>(options);
        module = std::make_unique<LoadedModule>(LoadedModule::Install(Folder()));
        ASSERT_NE(module->Handle(), nullptr);
        ASSERT_NE(module->api.Initialize, nullptr);
    }
    // The same folder that tests name as ext when they write through the tree, so those files end
    // up beside the installed module.
    fs::path Folder() const { return tree.Root() / L"ext"; }
    Host::RunObjectInfo Infos() {
        // Zeroed first, so fields that the export does not set read as 0 or null and not as
        // leftover stack content.
        Host::RunObjectInfo info{};
        EXPECT_EQ(module->api.GetRunObjectInfos(host->Record(), &info), 1);
        return info;
    }
    static std::string Identifier(const Host::RunObjectInfo& info) {
        // The four characters are the integer's bytes in memory order. There is no terminating
        // null, so the length is given.
        return std::string(reinterpret_cast<const char*>(&info.Identifier), 4);
    }

    // Members are destroyed in reverse order: the module is freed and unloaded first, then the
    // host goes, and the folder last. Windows does not delete a DLL that is still loaded, so tree
    // has to stay above module.
    TempTree tree;
    std::unique_ptr<SimHost> host;
    std::unique_ptr<LoadedModule> module;
};

TEST_F(Module, InitializesFromItsResources) {
    Load();
    ASSERT_EQ(module->api.Initialize(host->Record(), 0), 0);
    EXPECT_TRUE(Boxes().empty());
    // An empty definition path is how the report shows that no file beside the module was used.
    EXPECT_EQ(Widen(module->Report().definitionPath), L"");
    const Host::RunObjectInfo info = Infos();
    EXPECT_EQ(info.ActionCount, 12);
    EXPECT_EQ(info.ConditionCount, 13);
    EXPECT_EQ(info.ExpressionCount, 42);
    EXPECT_EQ(Identifier(info), "QMTH");
    EXPECT_EQ(info.ObjectFlags, 0x310u);
    EXPECT_EQ(info.Priority, 100);
    EXPECT_EQ(info.Version, 2);
    ASSERT_NE(info.Actions, nullptr);
    // With 12 actions the entries are 0 to 11, so index 12 is the slot just after the last one.
    EXPECT_EQ(info.Actions[12], nullptr) << "the host's action table ends with a null slot";
    EXPECT_NE(info.Actions[11], nullptr);
}

// Called through stdcall pointers across the DLL boundary: a convention mismatch would
// leave the stack unbalanced here.
TEST_F(Module, AnswersTheHostsInfoCodes) {
    Load();
    const struct {
        int32_t code;
        uint32_t answer;
    } cases[] = {{0, 0x300}, {1, 0}, {2, 0x100}, {5, 0}, {6, 2}, {7, 254}, {8, 1}, {9, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(module->api.GetInfos(c.code), c.answer) << "code " << c.code;
    const char16_t** dependencies = module->api.GetDependencies();
    // Having no dependencies is answered with a list whose first element is the null end mark, not
    // with a null list.
    ASSERT_NE(dependencies, nullptr);
    EXPECT_EQ(dependencies[0], nullptr);
}

TEST_F(Module, AFileBesideTheModuleTakesPrecedence) {
    tree.Write(L"ext\\Quillmoth.json", FixtureDefinition("QMWT"));
    Load();
    ASSERT_EQ(module->api.Initialize(host->Record(), 0), 0);
    EXPECT_TRUE(Boxes().empty());
    const Host::RunObjectInfo info = Infos();
    EXPECT_EQ(Identifier(info), "QMWT");
    // The fixture has two actions, one condition and one expression, against 12, 13 and 42 in the
    // embedded definition, so these counts also tell which one was read.
    EXPECT_EQ(info.ActionCount, 2);
    EXPECT_EQ(info.ConditionCount, 1);
    EXPECT_EQ(info.ExpressionCount, 1);
}

// A quiet host of another version takes French from string 720 of this executable.
TEST_F(Module, TheLanguagesFileWinsOverThePlainOne) {
    tree.Write(L"ext\\Quillmoth.json", FixtureDefinition("QMWT"));
    // Both files are valid and differ only in their identifier, so QMFR can come only from the
    // language's own file being preferred.
    tree.Write(L"ext\\Quillmoth.FR.json", FixtureDefinition("QMFR"));
    Load(HostOptions(kOtherVersion, true));
    ASSERT_EQ(module->api.Initialize(host->Record(), 1), 0);
    EXPECT_EQ(Identifier(Infos()), "QMFR");
}

TEST_F(Module, ABrokenFileBesideTheModuleFailsWithOneBox) {
    // The text ends where a value is expected, so parsing must fail. The recorder answers the box
    // at once, and Initialize then reports the failure with -1.
    tree.Write(L"ext\\Quillmoth.json", "{ \"Identifier\": ");
    Load();
    EXPECT_EQ(module->api.Initialize(host->Record(), 0), -1);
    const std::vector<Box> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, L"Error parsing JSON - Quillmoth");
    // rfind with position 0 matches only at the start, which makes this a prefix test. The rest of
    // the message is printed on failure but not compared.
    EXPECT_EQ(boxes[0].text.rfind(L"JSON file for Quillmoth couldn't be parsed:\n", 0), 0u)
        << Utf8(boxes[0].text);
    // The mask 0xF0 selects the icon bits of the MessageBoxW flags, and 0x10 is the error icon.
    // Buttons and modality are left open here.
    EXPECT_EQ(boxes[0].flags & 0xF0, 0x10u);
}

// --- Menus, read back with the system's menu functions ---------------------------------

constexpr uint32_t kGrayed = 0x1, kPopup = 0x10, kSeparator = 0x800;

std::wstring Label(Win32::Menu menu, int position) {
    // Zeroed, so a failed call gives an empty label. Longer labels are cut to 127 characters.
    wchar_t buffer[128] = {};
    GetMenuStringW(menu, static_cast<uint32_t>(position), buffer, 128, Win32::kMenuByPosition);
    return buffer;
}

uint32_t State(Win32::Menu menu, int position) {
    return GetMenuState(menu, static_cast<uint32_t>(position), Win32::kMenuByPosition);
}

// One line per position: "---", "id label [grayed]" or "> label" followed by the
// submenu's lines, indented.
std::wstring Describe(Win32::Menu menu, const std::wstring& indent = L"") {
    std::wstring out;
    // GetMenuItemCount answers -1 for an invalid menu; the loop then does not run and the
    // description is empty.
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        const uint32_t state = State(menu, i);
        // Submenus must be recognised before separators. For a submenu, GetMenuState puts the
        // number of its items into the high byte, so one with 8 items would have 0x800 set and
        // pass for a separator.
        if (Win32::Menu sub = GetSubMenu(menu, i)) {
            out += indent + L"> " + Label(menu, i) + L"\n" + Describe(sub, indent + L"  ");
        } else if (state & kSeparator) {
            out += indent + L"---\n";
        } else {
            out += indent + std::to_wstring(GetMenuItemID(menu, i)) + L" " + Label(menu, i) +
                   ((state & kGrayed) ? L" [grayed]" : L"") + L"\n";
        }
    }
    return out;
}

// Reads one fixture through all three menu exports and compares the full trees, so a missing,
// extra or misplaced entry fails the test.
TEST_F(Module, MenusFollowTheDefinition) {
    tree.Write(L"ext\\Quillmoth.json", FixtureDefinition("QMWT"));
    Load();
    ASSERT_EQ(module->api.Initialize(host->Record(), 0), 0);

    Win32::Menu actions = module->api.GetActionMenu(host->Record(), nullptr, nullptr);
    ASSERT_NE(actions, nullptr);
    // The fixture spells its separators ---, Separator and SEPARATOR, and all three become real
    // ones. The string "not an entry" yields nothing. The number in an entry is added to 25000, so
    // [1, "Second", true] becomes 25001, and its third value grays it. Code 1 appears twice
    // because two entries may name the same action.
    EXPECT_EQ(Describe(actions), L"---\n"
                                 L"> Group\n"
                                 L"  25000 First\n"
                                 L"  ---\n"
                                 L"  25001 Second [grayed]\n"
                                 L"25001 Again\n"
                                 L"---\n");
    // GetMenuItemID answers -1 for an item that opens a submenu, which is 0xFFFFFFFF as an
    // unsigned value.
    EXPECT_EQ(GetMenuItemID(actions, 1), 0xFFFFFFFFu) << "a submenu has no command";
    EXPECT_TRUE(State(actions, 1) & kPopup);
    // The way back from a chosen command to the action's code: 25001 - 25000 = 1.
    EXPECT_EQ(module->api.GetActionCodeFromMenu(host->Record(), 25001), 1);

    Win32::Menu conditions = module->api.GetConditionMenu(host->Record(), nullptr, nullptr);
    Win32::Menu expressions = module->api.GetExpressionMenu(host->Record(), nullptr, nullptr);
    ASSERT_NE(conditions, nullptr);
    ASSERT_NE(expressions, nullptr);
    // Conditions count from 26000 where actions count from 25000, so code 0 gives 26000.
    EXPECT_EQ(Describe(conditions), L"26000 On thing\n");
    EXPECT_EQ(Describe(expressions), L"> Empty\n");
    // The fixture's ["Empty"] has a title and no entries; it still becomes a submenu, with 0
    // items.
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(expressions, 0)), 0);

    // Each request is a fresh copy the host owns and may destroy.
    Win32::Menu again = module->api.GetActionMenu(host->Record(), nullptr, nullptr);
    EXPECT_NE(again, actions);
    // DestroyMenu also destroys submenus, so if the two copies shared the Group submenu, the
    // description of the second would change after this.
    EXPECT_TRUE(DestroyMenu(actions));
    EXPECT_EQ(Describe(again),
              Describe(module->api.GetActionMenu(host->Record(), nullptr, nullptr)));
    DestroyMenu(again);
    DestroyMenu(conditions);
    DestroyMenu(expressions);
}

TEST_F(Module, TheEmbeddedActionMenuOffersPasteCapture) {
    Load();
    ASSERT_EQ(module->api.Initialize(host->Record(), 0), 0);
    Win32::Menu actions = module->api.GetActionMenu(host->Record(), nullptr, nullptr);
    ASSERT_NE(actions, nullptr);
    // The line break and the two spaces make this match only when the entry is the first one
    // inside the Paste Capture submenu. Its command 25003 stands for action code 3.
    EXPECT_NE(Describe(actions).find(L"> Paste Capture\n  25003 Enable Paste Capture\n"),
              std::wstring::npos)
        << Utf8(Describe(actions));
    DestroyMenu(actions);
}

TEST_F(Module, AnIncompatibleHostGetsNoMenu) {
    Load(HostOptions(0x02050000 | 253)); // one build too old
    // Initialize still succeeds on such a host; the refusal shows only when a menu is asked for.
    ASSERT_EQ(module->api.Initialize(host->Record(), 0), 0);
    EXPECT_EQ(module->api.GetActionMenu(host->Record(), nullptr, nullptr), nullptr);
}

// --- The icon, through the stand-in mmfs2.dll's ordinals ----------------------------

void* __attribute__((stdcall)) IconGetProcAddress(Win32::Module module, const char* name);

// Holds the real mmfs2.dll functions and what passed through the hooks. Everything is static
// because the module calls the hooks as plain functions, with no place for an object pointer.
struct IconImport {
    static inline void* createMemoryFile = nullptr;
    static inline void* importImage = nullptr;
    static inline void* width = nullptr;
    static inline void* height = nullptr;
    static inline std::string bytes;
    static inline int32_t imported = -1;
    static inline int32_t importedWidth = 0, importedHeight = 0;

    static Host::MemoryFile* CreateMemoryFile(const void* data, uint32_t size) {
        // The data is copied before the real function runs, so the test can compare it after the
        // module has released its own buffer.
        bytes.assign(static_cast<const char*>(data), size);
        return reinterpret_cast<decltype(&Mmfs2_CreateMemoryFile)>(createMemoryFile)(data, size);
    }
    static int32_t ImportImage(void* service, Host::MemoryFile* file, Host::Surface* surface) {
        // The real import runs first, because the width and height read afterwards are those it
        // gave the surface. A result of 0 means the import failed, while the initial -1 means it
        // was never called.
        imported =
            reinterpret_cast<decltype(&Mmfs2_ImportImage)>(importImage)(service, file, surface);
        importedWidth = reinterpret_cast<decltype(&Mmfs2_Width)>(width)(surface);
        importedHeight = reinterpret_cast<decltype(&Mmfs2_Height)>(height)(surface);
        return imported;
    }
    static inline void* mmfs2 = nullptr;
    static inline void* realGetProcAddress = nullptr;
    // Hooks the module's look-ups of 908 and 910; answers false when mmfs2.dll lacks them.
    static bool Hook(void* module) {
        // mmfs2.dll is in the process only once the module that depends on it is loaded, so Hook
        // has to follow Load. Both icon tests call it before Initialize, so that the import done
        // there goes through the hooks.
        mmfs2 = GetModuleHandleW(L"mmfs2.dll");
        // GetProcAddress takes an ordinal as a small number in place of the name pointer.
        width = GetProcAddress(mmfs2, reinterpret_cast<const char*>(585));
        height = GetProcAddress(mmfs2, reinterpret_cast<const char*>(906));
        createMemoryFile = GetProcAddress(mmfs2, reinterpret_cast<const char*>(908));
        importImage = GetProcAddress(mmfs2, reinterpret_cast<const char*>(910));
        // Only the module's import slot changes. Calls to GetProcAddress from the test program
        // still reach the system directly.
        realGetProcAddress = PatchImport(module, "kernel32.dll", "GetProcAddress",
                                         reinterpret_cast<void*>(&IconGetProcAddress));
        return realGetProcAddress && createMemoryFile && importImage && width && height;
    }
};

// The module finds 908 and 910 when it loads, through GetProcAddress: it gets the hooks.

// The module finds 908 and 910 when it loads, through GetProcAddress: it gets the hooks.
void* __attribute__((stdcall)) IconGetProcAddress(Win32::Module module, const char* name) {
    using Lookup = decltype(&IconGetProcAddress);
    // For a look-up by ordinal the pointer is the number itself, so it is compared as an integer
    // and never read as text.
    const uintptr_t ordinal = reinterpret_cast<uintptr_t>(name);
    if (module == IconImport::mmfs2 && ordinal == 908)
        return reinterpret_cast<void*>(&IconImport::CreateMemoryFile);
    if (module == IconImport::mmfs2 && ordinal == 910)
        return reinterpret_cast<void*>(&IconImport::ImportImage);
    // All other look-ups, by name or in another module, go on to the saved system function
    // unchanged.
    return reinterpret_cast<Lookup>(IconImport::realGetProcAddress)(module, name);
}

TEST_F(Module, ImportsTheEmbeddedIconThroughMmfs2) {
    Load();
    ASSERT_TRUE(IconImport::Hook(module->Handle()));
    ASSERT_EQ(module->api.Initialize(host->Record(), 0), 0);
    EXPECT_TRUE(Boxes().empty());
    // The image handed to mmfs2.dll has to match the source file byte for byte.
    EXPECT_EQ(IconImport::bytes, ReadBytes(SourceFolder() / "extensions/quillmoth/Icon.png"));
    EXPECT_NE(IconImport::imported, 0);
    // The sizes start at 0 and are set only in ImportImage, so 32 by 32 also shows that the import
    // was made through the hook.
    EXPECT_EQ(IconImport::importedWidth, 32);
    EXPECT_EQ(IconImport::importedHeight, 32);
}

TEST_F(Module, AnUnreadableIconBesideTheModuleIsReported) {
    tree.Write(L"ext\\Quillmoth.png", "not a PNG at all");
    Load();
    ASSERT_TRUE(IconImport::Hook(module->Handle()));
    ASSERT_EQ(module->api.Initialize(host->Record(), 0), 0) << "the icon does not fail Initialize";
    // These bytes show that the file beside the module was taken instead of the embedded icon. The
    // 0 below shows that the import was tried and failed.
    EXPECT_EQ(IconImport::bytes, "not a PNG at all");
    EXPECT_EQ(IconImport::imported, 0);
    const std::vector<Box> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, L"Failed to load ext icon - Quillmoth");
    // The text names the depth the host read, or says the file failed to load.
    EXPECT_EQ(boxes[0].text.rfind(L"Quillmoth's Icon.png ", 0), 0u) << Utf8(boxes[0].text);
}

// --- Log lines under Wine ------------------------------------------------------------

TEST_F(Module, InvalidParameterLogsUtf8AndShowsABox) {
    Load();
    ASSERT_NE(module->api.InvalidParameter, nullptr);
    ASSERT_EQ(module->api.Initialize(host->Record(), 0), 0);
    // Drops whatever Initialize recorded, so the counts of one line and one box below belong to
    // the handler alone.
    ClearRecords();
    module->api.InvalidParameter(nullptr, nullptr, nullptr, 0, 0);

    const std::vector<DebugLine> lines = DebugLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FALSE(lines[0].wide) << "under Wine the line is written as 8-bit text";
    EXPECT_EQ(lines[0].bytes,
              "CRT invalid parameter crash - since it's not Debug, no trace information.");
    const std::vector<Box> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, L"Invalid parameter crash! - Quillmoth");
    EXPECT_EQ(boxes[0].text,
              L"Intercepted a crash from invalid parameter in a CRT function.\n"
              L"If you're a Fusion extension developer, attach a debugger now for information.\n"
              L"Otherwise, the program will attempt to continue.");
    // Compared as a whole, not through a mask, because extra modality bits are exactly what must
    // be absent.
    EXPECT_EQ(boxes[0].flags, 0x10u) << "not the editor: no modality bits added";
}

} // namespace
