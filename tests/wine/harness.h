// The Wine test harness: a fresh folder tree per test, the real Quillmoth.mfx copied
// into it and loaded from there, its imports of MessageBoxW and OutputDebugStringA/W
// patched so that boxes are recorded and answered and debugger lines are recorded,
// and a host main record to hand to its exports.
#pragma once

#include "host/exports.h"
#include "host/host_records.h"
#include "simhost/sim_host.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace WineTest {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------
// Records of what the patched modules showed and wrote
// ---------------------------------------------------------------------------------

struct Box {
    std::wstring title;
    std::wstring text;
    uint32_t flags;
    void* owner;
};
struct DebugLine {
    bool wide;
    std::wstring text; // OutputDebugStringW
    std::string bytes; // OutputDebugStringA, as written
};

std::vector<Box> Boxes();
std::vector<DebugLine> DebugLines();
void ClearRecords();
// The next boxes answer these codes in order; after them, boxes answer 1 (OK).
void QueueBoxAnswers(std::vector<int32_t> answers);

// ---------------------------------------------------------------------------------
// Import patching
// ---------------------------------------------------------------------------------

// Points a loaded module's import of dll!function (dll name case ignored) at
// replacement. Answers the address it held, or null when the module does not import it.
void* PatchImport(void* module, const char* dll, const char* function, void* replacement);
// The same for an import by ordinal.
void* PatchImportByOrdinal(void* module, const char* dll, uint16_t ordinal, void* replacement);
// Patches MessageBoxW, OutputDebugStringA and OutputDebugStringW to the recorders;
// answers how many of the three the module imports.
int HookSystemImports(void* module);

// ---------------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------------

// The folder of the running executable: the build's bin folder, which holds
// Quillmoth.mfx, mmfs2.dll and the helper probe.exe.
fs::path BuildFolder();
// The repository's root (for the files the module embeds).
fs::path SourceFolder();
std::string ReadBytes(const fs::path& path);
void WriteBytes(const fs::path& path, const std::string& bytes);

// A fresh, empty folder under the system's temporary folder, removed with all its
// content when the object goes.
class TempTree {
  public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const fs::path& Root() const { return root_; }
    // Root / relative, its folders made.
    fs::path Folder(const fs::path& relative) const;
    // Writes a file (folders made) and answers its path.
    fs::path Write(const fs::path& relative, const std::string& bytes) const;
    fs::path Copy(const fs::path& from, const fs::path& relative) const;

  private:
    fs::path root_;
};

// Writes Kestrune.ini where the module installed in moduleFolder reads it (the folder,
// or its parent when the folder is named Unicode), with the check turned off
// ("DisableUpdateCheckFor=*") and otherSettings after it. Editor-mode tests that are not
// about the update check call it before Initialize, so none waits on a lookup.
fs::path TurnOffUpdateCheck(const fs::path& moduleFolder, const std::string& otherSettings = "");

// ---------------------------------------------------------------------------------
// The host (simhost's SimHost: version function, call-function service, image filters)
// ---------------------------------------------------------------------------------

// Version words: build 290 of Fusion 2.5, its Developer edition, and a host of
// another version.
constexpr uint32_t kFusion25 = 0x02050000 | 290;
constexpr uint32_t kFusion25Developer = 0x02050000 | 0x4000 | 290;
constexpr uint32_t kOtherVersion = 0x02040000 | 290;

// Options for a host without windows (a built application or the run engine), or a
// quiet editor load, with the given version word.
SimHostOptions HostOptions(uint32_t versionWord = kFusion25, bool quiet = false,
                           bool unicode = true);

// ---------------------------------------------------------------------------------
// The module
// ---------------------------------------------------------------------------------

// The exports of Quillmoth.mfx, looked up by name.
struct Exports {
    decltype(&::Initialize) Initialize = nullptr;
    decltype(&::Free) Free = nullptr;
    decltype(&::GetInfos) GetInfos = nullptr;
    decltype(&::GetDependencies) GetDependencies = nullptr;
    decltype(&::GetRunObjectInfos) GetRunObjectInfos = nullptr;
    decltype(&::LoadObject) LoadObject = nullptr;
    decltype(&::GetActionMenu) GetActionMenu = nullptr;
    decltype(&::GetConditionMenu) GetConditionMenu = nullptr;
    decltype(&::GetExpressionMenu) GetExpressionMenu = nullptr;
    decltype(&::GetActionCodeFromMenu) GetActionCodeFromMenu = nullptr;
    decltype(&::GetObjInfos) GetObjInfos = nullptr;
    decltype(&::Kestrune_GetLoadReport) GetLoadReport = nullptr;
    // The run-time's invalid-parameter handler signature (cdecl).
    void (*InvalidParameter)(const char16_t*, const char16_t*, const char16_t*, uint32_t,
                             uintptr_t) = nullptr;
};

// Quillmoth.mfx loaded with its dependencies resolved from its own folder, its system
// imports hooked.
class LoadedModule {
  public:
    // Loads the module at path (mmfs2.dll is expected beside it).
    explicit LoadedModule(const fs::path& path);
    // Copies Quillmoth.mfx and mmfs2.dll from BuildFolder() into folder and loads the copy.
    static fs::path Install(const fs::path& folder);
    ~LoadedModule();
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    void* Handle() const { return handle_; }
    const fs::path& Path() const { return path_; }
    // Initialize, then the load report; a report with size 0 when the export is missing.
    KestruneLoadReport Report() const;

    Exports api;

  private:
    fs::path path_;
    void* handle_ = nullptr;
};

// What the helper probe.exe reports about one Initialize in its own process.
struct ProbeReport {
    int exitCode = -1;
    int32_t initialize = -99;
    uint32_t runMode = 99;
    std::wstring language;
    std::wstring definition;
    std::vector<std::wstring> boxTitles;
};
struct ProbeRequest {
    fs::path exe;    // where the probe was copied (its name is the host's name)
    fs::path module; // where Quillmoth.mfx was installed
    uint32_t versionWord = kFusion25;
    bool quiet = false;
    bool unicode = true; // the host's answer to the Unicode query (call 113)
};
// Copies the probe to path, with the mmfs2.dll it imports beside it (where a host keeps
// its own), and answers path.
fs::path InstallProbe(const fs::path& path);
// Runs the probe and reads its report.
ProbeReport RunProbe(const ProbeRequest& request);

std::wstring Widen(const std::u16string& text);
std::wstring Widen(const char16_t* text);
std::string Utf8(const std::wstring& text);
std::wstring FromUtf8(const std::string& text);

} // namespace WineTest
