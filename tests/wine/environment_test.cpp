// What Initialize detects with the real system under Wine: Wine itself, the host's
// language from the real registry or from the host executable's string table, the
// editor's run engine from a real folder tree, and the definition file found by the
// sibling lookup in real folders.
#include "tests/wine/fixture_definition.h"
#include "tests/wine/harness.h"
#include "tests/wine/win32_api.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace WineTest;

namespace {

// The module installed in a fresh folder and loaded in this process.
class InProcess : public ::testing::Test {
  protected:
    void Load() {
        module = std::make_unique<LoadedModule>(LoadedModule::Install(tree.Folder(L"ext")));
        ASSERT_NE(module->Handle(), nullptr);
        ASSERT_NE(module->api.Initialize, nullptr);
    }
    std::wstring Language(const KestruneLoadReport& report) { return Widen(report.languageCode); }

    TempTree tree;
    std::unique_ptr<LoadedModule> module;
};

TEST_F(InProcess, DetectsWine) {
    Load();
    SimHost host(HostOptions());
    ASSERT_EQ(module->api.Initialize(host.Record(), 0), 0);
    const KestruneLoadReport report = module->Report();
    ASSERT_NE(report.size, 0u);
    EXPECT_EQ(report.isWine, 1u);
    EXPECT_EQ(report.isFusion25, 1u);
    EXPECT_EQ(report.runMode, 0u) << "no main window, not quiet, not the run engine";
    EXPECT_TRUE(Boxes().empty());
}

// The editor keeps its language under a key of its own edition. Each case writes only
// its own key, so that cases running at the same time in the one prefix do not meet:
// the Developer case's 1041 can only come from the Developer key.
struct RegistryCase {
    const char* name;
    const wchar_t* key;
    uint32_t versionWord;
    const wchar_t* value;
    const wchar_t* expected;
};

class RegistryLanguage : public InProcess, public ::testing::WithParamInterface<RegistryCase> {
  protected:
    void TearDown() override {
        if (key) {
            RegDeleteValueW(key, L"language");
            RegCloseKey(key);
        }
    }
    Win32::Key key = nullptr;
};

TEST_P(RegistryLanguage, ReadsTheEditionsKey) {
    const RegistryCase& c = GetParam();
    ASSERT_EQ(RegCreateKeyExW(Win32::CurrentUser(), c.key, 0, nullptr, 0, Win32::kKeyAllAccess,
                              nullptr, &key, nullptr),
              0);
    const std::wstring value = c.value;
    ASSERT_EQ(RegSetValueExW(key, L"language", 0, Win32::kRegSz, value.c_str(),
                             static_cast<uint32_t>((value.size() + 1) * sizeof(wchar_t))),
              0);
    Load();
    SimHost host(HostOptions(c.versionWord, true));
    ASSERT_EQ(module->api.Initialize(host.Record(), 1), 0);
    EXPECT_EQ(Language(module->Report()), c.expected);
    EXPECT_TRUE(Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, RegistryLanguage,
    ::testing::Values(RegistryCase{"Fusion25", L"Software\\Clickteam\\Fusion 2.5\\General",
                                   kFusion25, L"1036", L"FR"},
                      RegistryCase{"Developer",
                                   L"Software\\Clickteam\\Fusion Developer 2.5\\General",
                                   kFusion25Developer, L"1041", L"JP"}),
    [](const ::testing::TestParamInfo<RegistryCase>& info) { return info.param.name; });

// A host of another version keeps its language in string 720 of its executable: this
// test executable says 1036.
TEST_F(InProcess, ReadsString720OfAnotherVersionsHost) {
    Load();
    SimHost host(HostOptions(kOtherVersion, true));
    ASSERT_EQ(module->api.Initialize(host.Record(), 1), 0);
    const KestruneLoadReport report = module->Report();
    EXPECT_EQ(report.isFusion25, 0u);
    EXPECT_EQ(Language(report), L"FR");
}

// Without a main window, in a built application, the language is not looked up.
TEST_F(InProcess, BuiltApplicationKeepsEnglish) {
    Load();
    SimHost host(HostOptions(kOtherVersion));
    ASSERT_EQ(module->api.Initialize(host.Record(), 0), 0);
    EXPECT_EQ(Language(module->Report()), L"EN");
}

// --- The run engine: the probe copied as edrt.exe into an installation tree ----------

struct RunEngineCase {
    const char* name;
    const wchar_t* module;     // folder of Quillmoth.mfx, under the installation
    const wchar_t* host;       // the probe's path, under the installation
    const wchar_t* editorFile; // made in the installation folder, or null
    bool unicode;              // the host's answer to the Unicode query
    uint32_t expectedMode;
};

class RunEngine : public ::testing::TestWithParam<RunEngineCase> {};

TEST_P(RunEngine, DetectedFromTheFolderTree) {
    const RunEngineCase& c = GetParam();
    TempTree tree;
    const fs::path install = tree.Folder(L"F");
    ProbeRequest request;
    request.module = LoadedModule::Install(install / c.module);
    request.exe = InstallProbe(install / c.host);
    if (c.editorFile) tree.Copy(BuildFolder() / L"probe.exe", install / c.editorFile);
    request.unicode = c.unicode;
    const ProbeReport report = RunProbe(request);
    ASSERT_EQ(report.exitCode, 0);
    EXPECT_EQ(report.initialize, 0);
    EXPECT_EQ(report.runMode, c.expectedMode);
    EXPECT_TRUE(report.boxTitles.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Trees, RunEngine,
    ::testing::Values(RunEngineCase{"UnicodeEngine", L"Extensions\\Unicode",
                                    L"Data\\Runtime\\Unicode\\edrt.exe", L"mmf2u.exe", true, 3},
                      RunEngineCase{"EditorMissing", L"Extensions\\Unicode",
                                    L"Data\\Runtime\\Unicode\\edrt.exe", nullptr, true, 0},
                      RunEngineCase{"AnsiEditorForUnicodeHost", L"Extensions\\Unicode",
                                    L"Data\\Runtime\\Unicode\\edrt.exe", L"mmf2.exe", true, 0},
                      RunEngineCase{"AnsiEngine", L"Extensions", L"Data\\Runtime\\edrtex.exe",
                                    L"mmf2.exe", false, 3},
                      RunEngineCase{"HwaUnicode", L"Extensions\\Unicode",
                                    L"Data\\Runtime\\Hwa\\Unicode\\edrt.exe", L"mmf2u.exe", true,
                                    3},
                      RunEngineCase{"UnicodeAroundHwa", L"Extensions\\Unicode",
                                    L"Data\\Runtime\\Unicode\\Hwa\\edrt.exe", L"mmf2u.exe", true,
                                    0},
                      RunEngineCase{"NotTheEngine", L"Extensions\\Unicode",
                                    L"Data\\Runtime\\Unicode\\stdrt.exe", L"mmf2u.exe", true, 0},
                      RunEngineCase{"ModuleOutsideExtensions", L"Plugins",
                                    L"Data\\Runtime\\edrt.exe", L"mmf2u.exe", true, 0}),
    [](const ::testing::TestParamInfo<RunEngineCase>& info) { return info.param.name; });

// --- The sibling lookup: definitions beside the module, the host and its run time ------

std::wstring Normalised(std::wstring path) {
    std::replace(path.begin(), path.end(), L'/', L'\\');
    std::transform(path.begin(), path.end(), path.begin(), ::towlower);
    return path;
}

struct SiblingCase {
    const char* name;
    std::vector<const wchar_t*> files; // under the tree: ext\ holds the module, host\ the probe
    uint32_t versionWord;
    bool quiet;
    const wchar_t* expected; // the definition found, or empty for the resource
};

class SiblingLookup : public ::testing::TestWithParam<SiblingCase> {};

TEST_P(SiblingLookup, FindsTheFirstDefinition) {
    const SiblingCase& c = GetParam();
    TempTree tree;
    ProbeRequest request;
    request.module = LoadedModule::Install(tree.Folder(L"ext"));
    request.exe = InstallProbe(tree.Root() / L"host\\probe.exe");
    request.versionWord = c.versionWord;
    request.quiet = c.quiet;
    for (const wchar_t* file : c.files)
        tree.Write(file, FixtureDefinition("QMWT"));
    const ProbeReport report = RunProbe(request);
    ASSERT_EQ(report.exitCode, 0);
    EXPECT_EQ(report.initialize, 0);
    const std::wstring expected = *c.expected ? (tree.Root() / c.expected).wstring() : L"";
    EXPECT_EQ(Normalised(report.definition), Normalised(expected));
    EXPECT_TRUE(report.boxTitles.empty());
}

// A quiet host of another version reads string 720 of the probe: French.
INSTANTIATE_TEST_SUITE_P(
    Folders, SiblingLookup,
    ::testing::Values(SiblingCase{"NoneUsesTheResource", {}, kFusion25, false, L""},
                      SiblingCase{"BesideTheModule",
                                  {L"ext\\Quillmoth.json", L"host\\Quillmoth.json"},
                                  kFusion25,
                                  false,
                                  L"ext\\Quillmoth.json"},
                      SiblingCase{"BesideTheHost",
                                  {L"host\\Quillmoth.json", L"host\\Data\\Runtime\\Quillmoth.json"},
                                  kFusion25,
                                  false,
                                  L"host\\Quillmoth.json"},
                      SiblingCase{"InTheHostsRunTimeFolder",
                                  {L"host\\Data\\Runtime\\Quillmoth.json"},
                                  kFusion25,
                                  false,
                                  L"host\\Data\\Runtime\\Quillmoth.json"},
                      SiblingCase{"LanguageFileFirst",
                                  {L"ext\\Quillmoth.json", L"ext\\Quillmoth.FR.json"},
                                  kOtherVersion,
                                  true,
                                  L"ext\\Quillmoth.FR.json"},
                      SiblingCase{"OtherLanguagesFileIgnored",
                                  {L"ext\\Quillmoth.JP.json", L"host\\Quillmoth.json"},
                                  kOtherVersion,
                                  true,
                                  L"host\\Quillmoth.json"}),
    [](const ::testing::TestParamInfo<SiblingCase>& info) { return info.param.name; });

} // namespace
