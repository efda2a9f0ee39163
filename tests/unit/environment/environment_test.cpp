// Environment detection, paths and the lookup of the module's own files, on the
// simulated OS with a host main record built here.
#include "framework/base/host_compat.h"
#include "framework/base/paths.h"
#include "framework/module/environment.h"
#include "framework/module/sibling_files.h"
#include "framework/base/environment_testing.h"
#include "framework/base/module_state.h"
#include "host/host_records.h"
#include "platform/os.h"
#include "platform/sim/sim_control.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Kestrune;

namespace {

// What the fakes below answer. These are globals because the host record holds plain function
// pointers, which can't reach the fixture; SetUp gives them their usual values before each test.
uint32_t Version = 0;
intptr_t UnicodeAnswer = 1;
int VersionCalls = 0;

uint32_t KESTRUNE_STDCALL FakeVersion() {
    ++VersionCalls;
    return Version;
}
// Stands in for the host's call function and checks the question as well as answering it: the code
// under test may ask only whether the host is Unicode, with a null object and zero arguments.
intptr_t KESTRUNE_STDCALL FakeCallFunction(void* edPtr, int32_t function, intptr_t a, intptr_t b,
                                           intptr_t c) {
    EXPECT_EQ(edPtr, nullptr);
    EXPECT_EQ(function, Host::kCallIsUnicode);
    // The combined value is 0 only when each of the three arguments is 0.
    EXPECT_EQ(a | b | c, 0);
    return UnicodeAnswer;
}

// Widens byte by byte, which is right for the ASCII paths used here but doesn't decode UTF-8. The
// cast to unsigned char keeps a byte such as 0xE9 from being sign-extended to 0xFFE9.
std::u16string U(const char* text) {
    std::u16string out;
    for (; *text; ++text)
        out += static_cast<char16_t>(static_cast<unsigned char>(*text));
    return out;
}

class EnvironmentTest : public ::testing::Test {
  protected:
    // Detection writes its results to process-wide variables and the path functions keep theirs,
    // so both are set back here. The module handle is set by hand because no DllMain runs in these
    // tests.
    void SetUp() override {
        Sim::Reset();
        ResetEnvironmentCaches();
        ModuleHandle = Sim::kModule;
        RunMode = RunModes::BuiltApp;
        MainWindow = nullptr;
        IsFusion25 = IsWine = false;
        std::memcpy(LanguageCode, u"EN", sizeof(LanguageCode));
        Version = 0x02050000 | 295;
        UnicodeAnswer = 1;
        VersionCalls = 0;
        // A zeroed record has no main window, so a test that wants the editor has to set one
        // itself.
        std::memset(&record, 0, sizeof(record));
        record.GetVersion = FakeVersion;
        record.CallFunction = FakeCallFunction;
    }
    void TearDown() override { ModuleHandle = nullptr; }

    void SetLanguage(const char16_t* code) {
        // Three units are read whatever the text is: two letters and the terminator. A shorter
        // code would be read past its end.
        std::memcpy(LanguageCode, code, 3 * sizeof(char16_t));
    }

    Host::MainRecord record;
    // Only its address is used, as a main window that isn't null.
    int window = 0;
};

// ---------------------------------------------------------------------------------
// Detection
// ---------------------------------------------------------------------------------

TEST_F(EnvironmentTest, EditorHostSetsTheProcessValues) {
    // A main window in the host record is what makes the mode Editor.
    record.MainWindow = &window;
    ASSERT_TRUE(DetectEnvironment(&record, false));
    EXPECT_EQ(RunMode, RunModes::Editor);
    EXPECT_EQ(static_cast<void*>(MainWindow), static_cast<void*>(&window));
    EXPECT_EQ(MainThreadID, Os::CurrentThreadId());
    EXPECT_TRUE(IsFusion25);
    EXPECT_FALSE(IsWine);
    EXPECT_EQ(std::u16string(LanguageCode), u"EN");
    EXPECT_TRUE(Sim::Boxes().empty());
}

TEST_F(EnvironmentTest, QuietFlagWinsAndWineIsSeen) {
    // The window alone would mean Editor, so this shows that the quiet flag is stronger.
    record.MainWindow = &window;
    Version = 0x02000000 | 300;
    // Wine's ntdll exports wine_get_version and the one in Windows doesn't, which makes the export
    // the sign to look for.
    Sim::SetLoadedModule("ntdll.dll", true, {"wine_get_version"});
    ASSERT_TRUE(DetectEnvironment(&record, true));
    EXPECT_EQ(RunMode, RunModes::Quiet);
    EXPECT_TRUE(IsWine);
    EXPECT_FALSE(IsFusion25);
}

TEST_F(EnvironmentTest, MissingNtdllFailsWithItsBox) {
    Sim::SetLoadedModule("ntdll.dll", false);
    // Without ntdll the Wine question can't be answered, and detection fails as a whole instead of
    // assuming an answer. Error 126 is the system's code for a module that was not found.
    EXPECT_FALSE(DetectEnvironment(&record, false));
    const auto boxes = Sim::Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, u"Kestrune Wine detection error - Quillmoth");
    EXPECT_EQ(boxes[0].text, u"Couldn't search for Wine, couldn't load ntdll: error 126.");
    EXPECT_EQ(boxes[0].flags, 0x10u);
}

// The record has no main window, so the mode depends on paths alone. RunFromEditor needs the
// module under Extensions, a host named edrt.exe or edrtex.exe in a known folder under
// Data\Runtime, and the matching editor file at the root of the installation. If one of these is
// missing, the mode is BuiltApp.
TEST_F(EnvironmentTest, RunEngineIsRecognisedOnlyInAnInstallation) {
    struct {
        const char* what;
        const char* module;
        const char* host;
        const char* editorFile; // created when not null
        // The host's answer picks the editor file that must exist: mmf2u.exe for 1 and mmf2.exe
        // for 0. A row with the wrong one of the two ends as BuiltApp.
        intptr_t unicode;
        RunModes expected;
    } cases[] = {
        {"Unicode run engine", "C:\\F\\Extensions\\Unicode\\Quillmoth.mfx",
         "C:\\F\\Data\\Runtime\\Unicode\\edrt.exe", "C:\\F\\mmf2u.exe", 1, RunModes::RunFromEditor},
        {"editor missing", "C:\\F\\Extensions\\Unicode\\Quillmoth.mfx",
         "C:\\F\\Data\\Runtime\\Unicode\\edrt.exe", nullptr, 1, RunModes::BuiltApp},
        {"ANSI editor asked for", "C:\\F\\Extensions\\Unicode\\Quillmoth.mfx",
         "C:\\F\\Data\\Runtime\\Unicode\\edrt.exe", "C:\\F\\mmf2.exe", 0, RunModes::RunFromEditor},
        {"only the Unicode editor, ANSI asked for", "C:\\F\\Extensions\\Quillmoth.mfx",
         "C:\\F\\Data\\Runtime\\edrt.exe", "C:\\F\\mmf2u.exe", 0, RunModes::BuiltApp},
        {"plain Runtime folder", "C:\\F\\Extensions\\Quillmoth.mfx",
         "C:\\F\\Data\\Runtime\\edrt.exe", "C:\\F\\mmf2u.exe", 1, RunModes::RunFromEditor},
        {"Hwa, edrtex", "C:\\F\\Extensions\\Quillmoth.mfx", "C:\\F\\Data\\Runtime\\Hwa\\edrtex.exe",
         "C:\\F\\mmf2u.exe", 1, RunModes::RunFromEditor},
        {"Hwa\\Unicode", "C:\\F\\Extensions\\Unicode\\Quillmoth.mfx",
         "C:\\F\\Data\\Runtime\\Hwa\\Unicode\\edrt.exe", "C:\\F\\mmf2u.exe", 1,
         RunModes::RunFromEditor},
        {"Unicode\\Hwa is not a run-engine folder", "C:\\F\\Extensions\\Unicode\\Quillmoth.mfx",
         "C:\\F\\Data\\Runtime\\Unicode\\Hwa\\edrt.exe", "C:\\F\\mmf2u.exe", 1, RunModes::BuiltApp},
        {"letter case ignored", "C:\\F\\EXTENSIONS\\unicode\\Quillmoth.mfx",
         "C:\\F\\data\\runtime\\UNICODE\\EDRT.EXE", "C:\\F\\mmf2u.exe", 1, RunModes::RunFromEditor},
        {"module outside Extensions", "C:\\F\\Other\\Quillmoth.mfx",
         "C:\\F\\Data\\Runtime\\edrt.exe", "C:\\F\\mmf2u.exe", 1, RunModes::BuiltApp},
        {"another host executable", "C:\\F\\Extensions\\Quillmoth.mfx",
         "C:\\F\\Data\\Runtime\\game.exe", "C:\\F\\mmf2u.exe", 1, RunModes::BuiltApp},
        {"no Data\\Runtime", "C:\\F\\Extensions\\Quillmoth.mfx", "C:\\F\\Runtime\\edrt.exe",
         "C:\\mmf2u.exe", 1, RunModes::BuiltApp},
    };
    for (const auto& c : cases) {
        // The reset removes the editor file of the previous row, and the caches must go too, or
        // the paths of the first row would decide the others.
        Sim::Reset();
        ResetEnvironmentCaches();
        Sim::SetModulePath(Sim::kModule, std::string(c.module));
        Sim::SetHostExecutablePath(c.host);
        if (c.editorFile) Sim::SetFile(c.editorFile, "MZ");
        UnicodeAnswer = c.unicode;
        ASSERT_TRUE(DetectEnvironment(&record, false)) << c.what;
        EXPECT_EQ(RunMode, c.expected) << c.what;
    }
}

TEST_F(EnvironmentTest, MissingCallFunctionCountsAsAnsi) {
    record.CallFunction = nullptr;
    Sim::SetHostExecutablePath("C:\\Fusion\\Data\\Runtime\\edrt.exe");
    // Only the ANSI editor file exists, so RunFromEditor can come out only if the missing function
    // was taken as the answer 0.
    Sim::SetFile("C:\\Fusion\\mmf2.exe", "MZ");
    ASSERT_TRUE(DetectEnvironment(&record, false));
    EXPECT_EQ(RunMode, RunModes::RunFromEditor);
}

// ---------------------------------------------------------------------------------
// Language
// ---------------------------------------------------------------------------------

const char kStandardKey[] = "Software\\Clickteam\\Fusion 2.5\\General";
// Used when the version has the 0x4000 bit set, as in 0x02054000. The standard key isn't tried as
// a substitute.
const char kDeveloperKey[] = "Software\\Clickteam\\Fusion Developer 2.5\\General";

// The registry value is a Windows language number in decimal text. 1036 gives FR and 1041 gives
// JP; other numbers, unreadable text and a missing value give EN without a box.
TEST_F(EnvironmentTest, LanguageFromTheRegistryOfTheEdition) {
    struct {
        const char* what;
        uint32_t version;
        const char* key;
        const char* value;
        const char16_t* expected;
    } cases[] = {
        {"French", 0x02050000 | 295, kStandardKey, "1036", u"FR"},
        {"Japanese", 0x02050000 | 295, kStandardKey, "1041", u"JP"},
        {"German is English here", 0x02050000 | 295, kStandardKey, "1031", u"EN"},
        {"not a number", 0x02050000 | 295, kStandardKey, "abc", u"EN"},
        {"Developer edition", 0x02054000 | 295, kDeveloperKey, "1036", u"FR"},
        {"Developer edition ignores the other key", 0x02054000 | 295, kStandardKey, "1036", u"EN"},
    };
    for (const auto& c : cases) {
        // SetUp doesn't run again between rows, so the language of the previous row is still set.
        // The German row follows the Japanese one and passes only if detection itself goes back to
        // EN.
        Sim::Reset();
        record.MainWindow = &window;
        Version = c.version;
        Sim::SetRegistryText(c.key, "language", c.value);
        ASSERT_TRUE(DetectEnvironment(&record, false)) << c.what;
        EXPECT_EQ(std::u16string(LanguageCode), c.expected) << c.what;
        EXPECT_TRUE(Sim::Boxes().empty()) << c.what;
    }
}

TEST_F(EnvironmentTest, LanguageIsNotLookedUpInABuiltApplication) {
    // This value would give FR in the editor, so the EN below shows that the mode keeps the
    // registry from being used.
    Sim::SetRegistryText(kStandardKey, "language", "1036");
    ASSERT_TRUE(DetectEnvironment(&record, false));
    EXPECT_EQ(RunMode, RunModes::BuiltApp);
    EXPECT_EQ(std::u16string(LanguageCode), u"EN");
}

TEST_F(EnvironmentTest, RegistryFailuresOtherThanAbsenceAreShown) {
    struct {
        const char* what;
        uint32_t error; // 0: a value too long for the 16-unit buffer
        const char16_t* text;
    } cases[] = {
        {"access denied", 5, u"Failed to look up Fusion editor language code: error 5."},
        {"value too long", 0, u"Failed to look up Fusion editor language code: error 234."},
    };
    // Either failure costs only the language: detection still succeeds with EN, and one box names
    // the system error.
    for (const auto& c : cases) {
        Sim::Reset();
        record.MainWindow = &window;
        if (c.error)
            Sim::SetRegistryError(kStandardKey, "language", c.error);
        else
            Sim::SetRegistryText(kStandardKey, "language", "10360000000000000000");
        ASSERT_TRUE(DetectEnvironment(&record, false)) << c.what;
        EXPECT_EQ(std::u16string(LanguageCode), u"EN") << c.what;
        const auto boxes = Sim::Boxes();
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes[0].title, u"Language Code error - Quillmoth");
        EXPECT_EQ(boxes[0].text, c.text);
    }
}

TEST_F(EnvironmentTest, OtherHostsGiveTheLanguageInString720) {
    record.MainWindow = &window;
    // A version whose upper half is 0x0200 takes the language number from a string in the host's
    // data file and not from the registry.
    Version = 0x02000000 | 290;
    Sim::SetDataFileString("C:\\Fusion\\mmf2u.exe", 720, u"1041");
    ASSERT_TRUE(DetectEnvironment(&record, false));
    EXPECT_EQ(std::u16string(LanguageCode), u"JP");

    // The window set above is still in the record, so this is again an editor host. JP is left
    // over from the first half and has to be replaced by the default.
    Sim::Reset(); // no data file: the default
    ResetEnvironmentCaches();
    ASSERT_TRUE(DetectEnvironment(&record, false));
    EXPECT_EQ(std::u16string(LanguageCode), u"EN");
    EXPECT_TRUE(Sim::Boxes().empty());
}

// ---------------------------------------------------------------------------------
// Paths
// ---------------------------------------------------------------------------------

TEST_F(EnvironmentTest, ReadModuleFileNamePrefersTheLongForm) {
    Sim::SetModulePath(Sim::kModule, std::string("C:\\PROGRA~1\\Quillmoth.mfx"));
    Sim::SetLongPath("C:\\PROGRA~1\\Quillmoth.mfx", "C:\\Program Files\\Quillmoth.mfx");
    EXPECT_EQ(ReadModuleFileName(Sim::kModule), u"C:\\Program Files\\Quillmoth.mfx");

    // When the long form can't be had, the short path is returned instead of nothing.
    Sim::SetLongPathFailure("C:\\PROGRA~1\\Quillmoth.mfx", 5);
    EXPECT_EQ(ReadModuleFileName(Sim::kModule), u"C:\\PROGRA~1\\Quillmoth.mfx");

    // A long form that needs the whole short buffer: the system's answer as it is.
    const std::string longForm = "C:\\" + std::string(260, 'L') + "\\Quillmoth.mfx";
    // This long form has 3 + 260 + 14 = 277 units, more than a 260-unit buffer can hold.
    Sim::SetLongPath("C:\\PROGRA~1\\Quillmoth.mfx", longForm);
    EXPECT_EQ(ReadModuleFileName(Sim::kModule), u"C:\\PROGRA~1\\Quillmoth.mfx");

    // A null handle stands for the program that started the process, so the host's path comes
    // back.
    EXPECT_EQ(ReadModuleFileName(nullptr), u"C:\\Fusion\\mmf2u.exe");
}

TEST_F(EnvironmentTest, ReadModuleFileNameOfAVeryLongPath) {
    // The path has 3 + 400 + 14 = 417 units and must come back whole, so reading a module's name
    // isn't held to 260 units as the sibling lookup is.
    const std::u16string deep = u"C:\\" + std::u16string(400, u'd') + u"\\Quillmoth.mfx";
    Sim::SetModulePath(Sim::kModule, deep);
    EXPECT_EQ(ReadModuleFileName(Sim::kModule), deep);
    // A failed query gives an empty text, which callers have to tell apart from a path.
    Sim::SetModulePathFailure(Sim::kModule, 126);
    EXPECT_EQ(ReadModuleFileName(Sim::kModule), u"");
}

// The folder keeps its closing backslash in both modes. WithoutUnicode removes a last folder
// called exactly Unicode, in whatever letter case; MyUnicode only ends with the same letters and
// stays.
TEST_F(EnvironmentTest, ModuleFolderModes) {
    struct {
        const char* module;
        const char16_t* asIs;
        const char16_t* withoutUnicode;
    } cases[] = {
        {"C:\\Fusion\\Extensions\\Unicode\\Quillmoth.mfx", u"C:\\Fusion\\Extensions\\Unicode\\",
         u"C:\\Fusion\\Extensions\\"},
        {"C:\\F\\Extensions\\unicode\\Quillmoth.mfx", u"C:\\F\\Extensions\\unicode\\",
         u"C:\\F\\Extensions\\"},
        {"C:\\F\\Extensions\\Quillmoth.mfx", u"C:\\F\\Extensions\\", u"C:\\F\\Extensions\\"},
        {"C:\\MyUnicode\\Quillmoth.mfx", u"C:\\MyUnicode\\", u"C:\\MyUnicode\\"},
    };
    for (const auto& c : cases) {
        Sim::SetModulePath(Sim::kModule, std::string(c.module));
        // The folder is kept after the first question, so the cache must be emptied once the new
        // path is set, or each row would get the first row's answer.
        ResetEnvironmentCaches();
        EXPECT_EQ(ModuleFolder(FolderMode::AsIs).str(), c.asIs) << c.module;
        EXPECT_EQ(ModuleFolder(FolderMode::WithoutUnicode).str(), c.withoutUnicode) << c.module;
    }
}

// A host running as stdrt.exe inside a folder ending in .tmp is a temporary copy, and the quoted
// path after /SF names the real program. If the folder, the switch or the quoted path isn't as
// required, the host's own path is returned unchanged.
TEST_F(EnvironmentTest, StandardRuntimeCopyIsRedirected) {
    const char kCopy[] = "C:\\Temp\\x1.tmp\\stdrt.exe";
    struct {
        const char* what;
        const char* host;
        const char16_t* commandLine;
        const char16_t* expected;
    } cases[] = {
        {"redirected", kCopy, u"\"C:\\Temp\\x1.tmp\\stdrt.exe\" /SF \"C:\\Games\\My Game.exe\" /X",
         u"C:\\Games\\My Game.exe"},
        {"case of the copy ignored", "C:\\Temp\\X1.TMP\\STDRT.EXE", u"stdrt.exe /SF \"C:\\G.exe\"",
         u"C:\\G.exe"},
        {"no /SF part", kCopy, u"\"C:\\Temp\\x1.tmp\\stdrt.exe\"", u"C:\\Temp\\x1.tmp\\stdrt.exe"},
        {"/SF matched exactly", kCopy, u"stdrt.exe /sf \"C:\\G.exe\"",
         u"C:\\Temp\\x1.tmp\\stdrt.exe"},
        {"no closing quote", kCopy, u"stdrt.exe /SF \"C:\\G.exe", u"C:\\Temp\\x1.tmp\\stdrt.exe"},
        {"empty redirection", kCopy, u"stdrt.exe /SF \"\"", u"C:\\Temp\\x1.tmp\\stdrt.exe"},
        {"not in a .tmp folder", "C:\\Temp\\x1\\stdrt.exe", u"stdrt.exe /SF \"C:\\G.exe\"",
         u"C:\\Temp\\x1\\stdrt.exe"},
    };
    for (const auto& c : cases) {
        // Nothing asks for the path between this reset and the two settings below, so the question
        // in the check finds an empty cache and reads the new values.
        ResetEnvironmentCaches();
        Sim::SetHostExecutablePath(c.host);
        Sim::SetCommandLine(std::u16string(c.commandLine));
        EXPECT_EQ(HostExecutablePath().str(), c.expected) << c.what;
    }
}

TEST_F(EnvironmentTest, PathsAreCachedUntilReset) {
    EXPECT_EQ(HostExecutablePath().str(), u"C:\\Fusion\\mmf2u.exe");
    EXPECT_EQ(ModuleFolder(FolderMode::AsIs).str(), u"C:\\Fusion\\Extensions\\Unicode\\");
    // Changing the system's answers now must have no effect, because both paths were asked for
    // above.
    Sim::SetHostExecutablePath("D:\\Other\\host.exe");
    Sim::SetModulePath(Sim::kModule, std::string("D:\\Other\\Quillmoth.mfx"));
    EXPECT_EQ(HostExecutablePath().str(), u"C:\\Fusion\\mmf2u.exe");
    EXPECT_EQ(ModuleFolder(FolderMode::AsIs).str(), u"C:\\Fusion\\Extensions\\Unicode\\");
    ResetEnvironmentCaches();
    EXPECT_EQ(HostExecutablePath().str(), u"D:\\Other\\host.exe");
    EXPECT_EQ(ModuleFolder(FolderMode::AsIs).str(), u"D:\\Other\\");
}

TEST_F(EnvironmentTest, SuffixesIgnoreAsciiCase) {
    const std::u16string text = u"C:\\F\\Data\\Runtime\\EDRT.exe";
    struct {
        const char16_t* suffix;
        bool ends;
    } cases[] = {{u"\\edrt.exe", true},
                 {u"runtime\\edrt.EXE", true},
                 {u"", true},
                 {u"\\edrtex.exe", false},
                 {u"X:\\C:\\F\\Data\\Runtime\\EDRT.exe", false}};
    for (const auto& c : cases) {
        // Each row needs a view of its own, because StripSuffix shortens the one it is given.
        PathView view{text.data(), text.size()};
        // Asked before StripSuffix, which would already have removed the ending.
        EXPECT_EQ(EndsWithText(view, c.suffix), c.ends);
        EXPECT_EQ(StripSuffix(view, c.suffix), c.ends);
        // A match takes off exactly the suffix: 26 units less the 9 of \edrt.exe leave 17. The
        // empty suffix matches and removes nothing, and a failed match leaves the length as it
        // was.
        EXPECT_EQ(view.length, text.size() - (c.ends ? std::u16string(c.suffix).size() : 0));
    }
    // Case folding is ASCII only: U+00C9 is not U+00E9.
    const std::u16string accented = u"caf\u00c9";
    EXPECT_FALSE(EndsWithText(PathView{accented.data(), accented.size()}, u"caf\u00e9"));
}

// The answer is true just for a file whose attributes can be read. A folder, a missing name, an
// access error and a null path all give false, so a caller can't tell these cases apart.
TEST_F(EnvironmentTest, FileExistsOnlyForFiles) {
    Sim::SetFile("C:\\a.txt", "x");
    Sim::SetFolder("C:\\dir");
    Sim::SetFile("C:\\locked.txt", "x");
    Sim::SetAttributesError("C:\\locked.txt", 5);
    EXPECT_TRUE(FileExists(u"C:\\a.txt"));
    EXPECT_FALSE(FileExists(u"C:\\dir"));
    EXPECT_FALSE(FileExists(u"C:\\missing.txt"));
    EXPECT_FALSE(FileExists(u"C:\\locked.txt"));
    EXPECT_FALSE(FileExists(nullptr));
}

// ---------------------------------------------------------------------------------
// Sibling files
// ---------------------------------------------------------------------------------

const char kBesideModuleFr[] = "C:\\Fusion\\Extensions\\Unicode\\Quillmoth.FR.json";
const char kBesideModule[] = "C:\\Fusion\\Extensions\\Unicode\\Quillmoth.json";
// The slash after the host's folder is part of the expected result: the lookup joins these
// candidates with forward slashes, and the tests compare the returned text exactly.
const char kBesideHostFr[] = "C:\\Fusion/Quillmoth.FR.json";
const char kBesideHost[] = "C:\\Fusion/Quillmoth.json";
const char kInRuntime[] = "C:\\Fusion/Data/Runtime/Quillmoth.json";

// The name decides before the place. The name with the language code is tried in each folder first
// and the plain name after that, so Quillmoth.FR.json beside the host beats Quillmoth.json beside
// the module.
TEST_F(EnvironmentTest, SiblingLookupOrder) {
    SetLanguage(u"FR");
    struct {
        const char* what;
        std::vector<const char*> files;
        const char* expected;
    } cases[] = {
        {"language file beside the module wins",
         {kBesideModuleFr, kBesideModule, kBesideHost},
         kBesideModuleFr},
        {"plain file beside the module", {kBesideModule, kBesideHost, kInRuntime}, kBesideModule},
        {"beside the host", {kBesideHost, kInRuntime}, kBesideHost},
        {"in Data/Runtime", {kInRuntime}, kInRuntime},
        {"the language name is searched everywhere first",
         {kBesideModule, kBesideHostFr},
         kBesideHostFr},
        {"nothing", {}, ""},
    };
    for (const auto& c : cases) {
        // The reset clears the simulated files but not the language, which is why FR is set just
        // once before the loop.
        Sim::Reset();
        for (const char* file : c.files)
            Sim::SetFile(file, "{}");
        EXPECT_EQ(GetSiblingPath(u"json"), U(c.expected)) << c.what;
    }
    EXPECT_TRUE(Sim::Boxes().empty());
}

TEST_F(EnvironmentTest, SiblingNameTooLongIsRefused) {
    const std::u16string extension(30, u'x'); // "EN." + 30 units is 33 > 31
    // The empty answer is the same as for a file that isn't there; the box is what sets a refused
    // name apart.
    EXPECT_EQ(GetSiblingPath(extension.c_str()), u"");
    const auto boxes = Sim::Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, u"GetSiblingPath fail - Quillmoth");
    EXPECT_EQ(boxes[0].text, u"Invalid file extension " + extension);
}

TEST_F(EnvironmentTest, PathsBeyond260UnitsAreNotFound) {
    // A module path the system must cut: no lookup beside it or beside the host.
    const std::string deepFolder = "C:\\" + std::string(270, 'd');
    Sim::SetModulePath(Sim::kModule, deepFolder + "\\Quillmoth.mfx");
    Sim::SetFile(deepFolder + "\\Quillmoth.json", "{}");
    Sim::SetFile(kBesideHost, "{}");
    EXPECT_EQ(GetSiblingPath(u"json"), u"");

    // A module path that fits, whose candidate does not: 259 units ending ".mfx".
    Sim::Reset();
    // The folder has 3 + 242 = 245 units, and \Quillmoth.mfx adds 14 to make 259.
    const std::string folder = "C:\\" + std::string(259 - 3 - 14, 'e');
    ASSERT_EQ((folder + "\\Quillmoth.mfx").size(), 259u);
    Sim::SetModulePath(Sim::kModule, folder + "\\Quillmoth.mfx");
    Sim::SetFile(folder + "\\Quillmoth.json", "{}");
    Sim::SetFile(folder + "\\Quillmoth.EN.json", "{}");
    // The .json name is one letter longer than .mfx, so it takes 260 units before the terminator
    // and is passed over although the file exists.
    EXPECT_EQ(GetSiblingPath(u"json"), u"") << "Quillmoth.json needs 260 units with its end";
    Sim::SetFile(kBesideHost, "{}");
    // A candidate that is too long is skipped without ending the search, so the later places are
    // still tried.
    EXPECT_EQ(GetSiblingPath(u"json"), U(kBesideHost)) << "the host's candidate still fits";
    Sim::SetFile(folder + "\\Quillmoth.txt", "x");
    EXPECT_EQ(GetSiblingPath(u"txt"), U((folder + "\\Quillmoth.txt").c_str()))
        << "259 units and the terminator fit";

    // A host folder whose Data/Runtime candidate does not fit 260 units.
    Sim::Reset();
    // The folder has 233 units. /Data/Runtime/Quillmoth.json adds 28 and makes 261, which is too
    // long, while /Quillmoth.json adds 15 and makes 248, which fits.
    const std::string hostFolder = "C:\\" + std::string(230, 'h');
    Sim::SetHostExecutablePath(hostFolder + "\\host.exe");
    Sim::SetFile(hostFolder + "/Data/Runtime/Quillmoth.json", "{}");
    EXPECT_EQ(GetSiblingPath(u"json"), u"");
    Sim::SetFile(hostFolder + "/Quillmoth.json", "{}");
    EXPECT_EQ(GetSiblingPath(u"json"), U((hostFolder + "/Quillmoth.json").c_str()));
}

TEST_F(EnvironmentTest, LoadSiblingFileIsTerminatedAndOwned) {
    Sim::SetFile(kBesideModule, "{\"a\":1}");
    SiblingData data = LoadSiblingOrResource(u"json", 102);
    ASSERT_EQ(data.result, SiblingResult::File);
    // The size counts the file's own bytes and leaves out the zero added behind them.
    ASSERT_EQ(data.size, 7u);
    EXPECT_EQ(std::memcmp(data.data, "{\"a\":1}", 8), 0) << "seven bytes and a zero";
    // The file's bytes belong to the caller, who gives them back here. The pointer is cleared, so
    // it can't be used by mistake afterwards.
    ReleaseSiblingData(data);
    EXPECT_EQ(data.data, nullptr);

    // An empty file still counts as found. It gives a size of 0 and a valid pointer to the
    // terminating zero, not a fall back to the resource.
    Sim::SetFile(kBesideModule, "");
    data = LoadSiblingOrResource(u"json", 102);
    ASSERT_EQ(data.result, SiblingResult::File);
    EXPECT_EQ(data.size, 0u);
    EXPECT_EQ(data.data[0], 0);
    ReleaseSiblingData(data);
}

TEST_F(EnvironmentTest, LoadFallsBackToTheResource) {
    Sim::SetResource(Sim::kModule, "TARN", 102, "embedded");
    SiblingData data = LoadSiblingOrResource(u"json", 102);
    ASSERT_EQ(data.result, SiblingResult::Resource);
    ASSERT_EQ(data.size, 8u);
    // The comparison covers the eight bytes of the resource and no terminator, unlike the file
    // case, so a reader of a resource has to go by the size.
    EXPECT_EQ(std::memcmp(data.data, "embedded", 8), 0);
    ReleaseSiblingData(data); // read-only memory: nothing freed

    Sim::RemoveResource(Sim::kModule, "TARN", 102);
    EXPECT_EQ(LoadSiblingOrResource(u"json", 102).result, SiblingResult::NotFound);
    EXPECT_TRUE(Sim::Boxes().empty());
}

TEST_F(EnvironmentTest, UnreadableFileBesideTheModuleCountsAsAbsent) {
    Sim::SetResource(Sim::kModule, "TARN", 102, "embedded");
    Sim::SetUnopenableFile(kBesideModule);
    // The embedded resource is present but isn't used: a file that was found and can't be opened
    // ends the search. No box is shown for it.
    EXPECT_EQ(LoadSiblingOrResource(u"json", 102).result, SiblingResult::NotFound);
    EXPECT_TRUE(Sim::Boxes().empty());
}

TEST_F(EnvironmentTest, LoadFailuresAreShownAndCountAsAbsent) {
    struct {
        const char* what;
        // A plain function pointer, so each row's setup can run inside the loop after the reset
        // that would otherwise wipe it out.
        void (*arrange)();
        const char16_t* text;
    } cases[] = {
        {"short read", [] { Sim::SetShortReadFile(kBesideModule, "{\"a\":1}", 3); },
         u"Reading opened file resource into RAM failed"},
        {"resource load",
         [] {
             Sim::SetResource(Sim::kModule, "TARN", 101, "png");
             Sim::SetResourceFailure(Sim::kModule, "TARN", 101, Sim::ResourceFailure::Load);
         },
         u"Could not load resource"},
        {"resource lock",
         [] {
             Sim::SetResource(Sim::kModule, "TARN", 101, "png");
             Sim::SetResourceFailure(Sim::kModule, "TARN", 101, Sim::ResourceFailure::Lock);
         },
         u"Could not lock resource"},
    };
    for (const auto& c : cases) {
        Sim::Reset();
        c.arrange();
        // The row's own name selects what is loaded: names that begin with "resource" use 101 and
        // png, the others 102 and json. Renaming a row can therefore change what it tests.
        const uint32_t id = std::string(c.what).rfind("resource", 0) == 0 ? 101 : 102;
        const char16_t* extension = id == 101 ? u"png" : u"json";
        SiblingData data = LoadSiblingOrResource(extension, id);
        EXPECT_EQ(data.result, SiblingResult::NotFound) << c.what;
        EXPECT_EQ(data.data, nullptr) << c.what;
        const auto boxes = Sim::Boxes();
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes[0].text, c.text) << c.what;
        EXPECT_EQ(boxes[0].flags, 0x10u) << c.what;
    }
}

// ---------------------------------------------------------------------------------
// Host compatibility
// ---------------------------------------------------------------------------------

TEST_F(EnvironmentTest, HostCompatibilityLimits) {
    // Both halves of the version count. The lower half must be at least 254, and the upper half is
    // accepted at 0x0200, 0x0250 and 0x0254 but refused at 0x01FF and 0x0258.
    struct {
        uint32_t version;
        bool compatible;
    } cases[] = {
        {0x02050000 | 254, true},  {0x02050000 | 253, false}, {0x02000000 | 254, true},
        {0x01FF0000 | 300, false}, {0x02058000 | 300, false}, {0x02054000 | 300, true},
    };
    for (const auto& c : cases) {
        // The first answer is kept, so without this each row would repeat the result of the first.
        ResetEnvironmentCaches();
        Version = c.version;
        EXPECT_EQ(HostIsCompatible(&record), c.compatible) << std::hex << c.version;
    }
}

TEST_F(EnvironmentTest, HostCompatibilityIsAskedOnce) {
    Version = 0x02050000 | 295;
    EXPECT_TRUE(HostIsCompatible(&record));
    // This version would be refused if it were asked for, so the true below can only be the kept
    // answer, and the call count stays at 1.
    Version = 0x02050000 | 253;
    EXPECT_TRUE(HostIsCompatible(&record));
    EXPECT_EQ(VersionCalls, 1);

    // Without a version function the answer is false and nothing is kept.
    Host::MainRecord bare{};
    // A true answer is already kept at this point, so the check for a version function has to come
    // before the kept answer is used. The last line shows that these two refusals don't overwrite
    // it.
    EXPECT_FALSE(HostIsCompatible(&bare));
    EXPECT_FALSE(HostIsCompatible(nullptr));
    EXPECT_TRUE(HostIsCompatible(&record));
}

} // namespace
