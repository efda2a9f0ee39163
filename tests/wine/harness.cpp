// The Wine test harness: records, import patching, folders, the host record, the module.
#include "tests/wine/harness.h"

#include "simhost/dll/import_slot.h"
#include "platform/sim/utf8_text.h"

#include "tests/wine/win32_api.h"

#include <atomic>
#include <cstring>
#include <fstream>
#include <mutex>
#include <process.h>
#include <sstream>

// Tests load the module, and its imports are redirected to recorders that store each message box
// and debugger line in shared, mutex-guarded vectors, which tests read back as copies. A test
// builds a TempTree, installs and loads the module inside it through LoadedModule, then calls
// exports through the api table. The records belong to the whole process and stay until
// ClearRecords. RunProbe covers the case where Initialize has to run in another process: it starts
// the probe, waits, and parses the key=value file that it leaves. The text helpers rely on wchar_t
// having the size of char16_t, which is asserted here.
static_assert(sizeof(wchar_t) == 2, "Win32 wide text is UTF-16");

namespace WineTest {

// ---------------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------------

namespace {

std::mutex recordsLock;
std::vector<Box> boxes;
std::vector<DebugLine> debugLines;
std::vector<int32_t> boxAnswers;

// Stands in for MessageBoxW, so it needs the same stdcall convention and parameter order. No
// window opens and nothing waits for a user: the call is stored and answered at once from the
// front of the queue. With answers {6, 7} queued, the first box gets 6, the second 7 and the third
// 1.
int32_t __attribute__((stdcall))
RecordMessageBox(void* owner, const wchar_t* text, const wchar_t* title, uint32_t flags) {
    std::lock_guard<std::mutex> hold(recordsLock);
    boxes.push_back({title ? title : L"", text ? text : L"", flags, owner});
    if (boxAnswers.empty()) return 1;
    const int32_t answer = boxAnswers.front();
    boxAnswers.erase(boxAnswers.begin());
    return answer;
}

void __attribute__((stdcall)) RecordDebugNarrow(const char* text) {
    std::lock_guard<std::mutex> hold(recordsLock);
    // The bytes are kept exactly as passed, and the wide flag tells later which of the two
    // debugger functions was called.
    debugLines.push_back({false, L"", text ? text : ""});
}

void __attribute__((stdcall)) RecordDebugWide(const wchar_t* text) {
    std::lock_guard<std::mutex> hold(recordsLock);
    debugLines.push_back({true, text ? text : L"", ""});
}

} // namespace

// A copy is returned under the lock, so a test can walk it while another thread of the module
// still adds records.
std::vector<Box> Boxes() {
    std::lock_guard<std::mutex> hold(recordsLock);
    return boxes;
}

std::vector<DebugLine> DebugLines() {
    std::lock_guard<std::mutex> hold(recordsLock);
    return debugLines;
}

void ClearRecords() {
    std::lock_guard<std::mutex> hold(recordsLock);
    boxes.clear();
    debugLines.clear();
    // Unused answers go too, so a test that needs both must clear first and queue afterwards.
    boxAnswers.clear();
}

void QueueBoxAnswers(std::vector<int32_t> answers) {
    std::lock_guard<std::mutex> hold(recordsLock);
    // The new list replaces what was still queued and is not appended to it.
    boxAnswers = std::move(answers);
}

// ---------------------------------------------------------------------------------
// Import patching, through the import slots simhost finds
// ---------------------------------------------------------------------------------

namespace {

// The slot's old value, or null when there is no slot or it cannot be written.
void* Replace(void** slot, void* replacement) {
    if (!slot) return nullptr;
    // The old address has to be read before the write, since afterwards the slot holds the
    // replacement. Callers that forward to the real function depend on it.
    void* old = *slot;
    return SimHostWriteImportSlot(slot, replacement) ? old : nullptr;
}

} // namespace

void* PatchImport(void* module, const char* dll, const char* function, void* replacement) {
    return Replace(SimHostImportSlot(module, dll, function), replacement);
}

void* PatchImportByOrdinal(void* module, const char* dll, uint16_t ordinal, void* replacement) {
    return Replace(SimHostImportSlotByOrdinal(module, dll, ordinal), replacement);
}

int HookSystemImports(void* module) {
    // Each comparison adds 0 or 1, so the result lies between 0 and 3. An import that is absent or
    // cannot be written adds 0 and does not stop the others.
    int found = 0;
    found += PatchImport(module, "user32.dll", "MessageBoxW",
                         reinterpret_cast<void*>(&RecordMessageBox)) != nullptr;
    found += PatchImport(module, "kernel32.dll", "OutputDebugStringA",
                         reinterpret_cast<void*>(&RecordDebugNarrow)) != nullptr;
    found += PatchImport(module, "kernel32.dll", "OutputDebugStringW",
                         reinterpret_cast<void*>(&RecordDebugWide)) != nullptr;
    return found;
}

// ---------------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------------

fs::path BuildFolder() {
    wchar_t buffer[1024];
    const uint32_t length = GetModuleFileNameW(nullptr, buffer, 1024);
    return fs::path(std::wstring(buffer, length)).parent_path();
}

fs::path SourceFolder() {
    return fs::path(QUILLMOTH_SOURCE_DIR);
}

// Binary mode keeps line ends and any byte value intact. A file that cannot be opened gives an
// empty string, the same as an empty file; RunProbe relies on this when no report was written.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The process id keeps test programs that run side by side apart, and the atomic counter keeps
// trees within one process apart, giving names such as quillmoth-312-0 and quillmoth-312-1.
TempTree::TempTree() {
    static std::atomic<int> counter{0};
    // The long form: the module compares paths it reads back from the system.
    wchar_t temp[1024];
    const uint32_t length = GetTempPathW(1024, temp);
    wchar_t longTemp[1024];
    const uint32_t longLength = GetLongPathNameW(temp, longTemp, 1024);
    // GetLongPathNameW answers 0 on failure and the needed size when the buffer is too small, so
    // only a length between those limits means longTemp was filled. Otherwise the path from
    // GetTempPathW is used as it is.
    const std::wstring base = longLength > 0 && longLength < 1024
                                  ? std::wstring(longTemp, longLength)
                                  : std::wstring(temp, length);
    root_ = fs::path(base) / (L"quillmoth-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(counter++));
    std::error_code ignored;
    // A process id can be reused, so a folder left by an earlier run may have this name. It is
    // removed first so that the tree starts empty.
    fs::remove_all(root_, ignored);
    fs::create_directories(root_);
}

TempTree::~TempTree() {
    // The error_code overload keeps remove_all from throwing out of a destructor. A file still in
    // use, such as a loaded DLL, cannot be deleted, so modules must be unloaded before their tree
    // goes.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

fs::path TempTree::Folder(const fs::path& relative) const {
    const fs::path path = root_ / relative;
    fs::create_directories(path);
    return path;
}

fs::path TempTree::Write(const fs::path& relative, const std::string& bytes) const {
    // The path must be relative: joining an absolute one with the / operator would replace the
    // root and write outside the tree.
    const fs::path path = root_ / relative;
    WriteBytes(path, bytes);
    return path;
}

fs::path TempTree::Copy(const fs::path& from, const fs::path& relative) const {
    const fs::path path = root_ / relative;
    fs::create_directories(path.parent_path());
    fs::copy_file(from, path, fs::copy_options::overwrite_existing);
    return path;
}

fs::path TurnOffUpdateCheck(const fs::path& moduleFolder, const std::string& otherSettings) {
    fs::path folder = moduleFolder;
    std::wstring name = folder.filename().wstring();
    if (name.empty()) {
        folder = folder.parent_path();
        name = folder.filename().wstring();
    }
    // Only ASCII letters are lowered, which is enough to match Unicode, UNICODE or unicode.
    for (wchar_t& c : name)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    if (name == L"unicode") folder = folder.parent_path();
    const fs::path path = folder / L"Kestrune.ini";
    WriteBytes(path, "DisableUpdateCheckFor=*\n" + otherSettings);
    return path;
}

// ---------------------------------------------------------------------------------
// The host
// ---------------------------------------------------------------------------------

SimHostOptions HostOptions(uint32_t versionWord, bool quiet, bool unicode) {
    SimHostOptions options;
    options.mode = quiet ? SimHostMode::Quiet : SimHostMode::BuiltApp;
    options.versionWord = versionWord;
    options.unicode = unicode;
    return options;
}

// ---------------------------------------------------------------------------------
// The module
// ---------------------------------------------------------------------------------

fs::path LoadedModule::Install(const fs::path& folder) {
    fs::create_directories(folder);
    // Both files go into the same folder because the load below resolves the module's dependencies
    // from there. Other files already in the folder stay, so a test can place a definition or icon
    // before installing.
    for (const wchar_t* name : {L"Quillmoth.mfx", L"mmfs2.dll"})
        fs::copy_file(BuildFolder() / name, folder / name, fs::copy_options::overwrite_existing);
    return folder / L"Quillmoth.mfx";
}

LoadedModule::LoadedModule(const fs::path& path) : path_(path) {
    // The altered search path makes Windows look for dependencies in the module's own folder
    // instead of the test program's. It needs an absolute path. On failure the handle and the
    // whole api table stay null, so tests check Handle() first.
    handle_ = LoadLibraryExW(path.c_str(), nullptr, Win32::kLoadWithAlteredSearchPath);
    if (!handle_) return;
    // Hooking comes before any export is called, so boxes and debugger lines from Initialize are
    // already recorded.
    HookSystemImports(handle_);
    // The target type is taken from the slot itself, so the signature is written once, in Exports.
    // An export that is not found leaves its slot null.
    auto get = [this](auto& slot, const char* name) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(
            GetProcAddress(handle_, name));
    };
    get(api.Initialize, "Initialize");
    get(api.Free, "Free");
    get(api.GetInfos, "GetInfos");
    get(api.GetDependencies, "GetDependencies");
    get(api.GetRunObjectInfos, "GetRunObjectInfos");
    get(api.LoadObject, "LoadObject");
    get(api.GetActionMenu, "GetActionMenu");
    get(api.GetConditionMenu, "GetConditionMenu");
    get(api.GetExpressionMenu, "GetExpressionMenu");
    get(api.GetActionCodeFromMenu, "GetActionCodeFromMenu");
    get(api.GetObjInfos, "GetObjInfos");
    get(api.GetLoadReport, "Kestrune_GetLoadReport");
    get(api.InvalidParameter, "Kestrune_Invalid_Parameter");
}

LoadedModule::~LoadedModule() {
    if (!handle_) return;
    if (api.Free) api.Free(nullptr); // joins an update-check thread before unloading
    FreeLibrary(handle_);
}

KestruneLoadReport LoadedModule::Report() const {
    KestruneLoadReport report{};
    // The size is filled in before the call, as the structure's own statement of its length. A
    // result other than 0 is treated like a missing export: both give size 0.
    report.size = sizeof report;
    if (!api.GetLoadReport || api.GetLoadReport(&report) != 0) report.size = 0;
    return report;
}

// ---------------------------------------------------------------------------------
// The probe in its own process
// ---------------------------------------------------------------------------------

namespace {

// _wspawnv joins the arguments with spaces and adds no quotes, so a path with a space in it would
// reach the probe as two arguments. Quotes inside the argument are not escaped; Windows file names
// cannot contain them.
std::wstring Quoted(const std::wstring& argument) {
    return L"\"" + argument + L"\"";
}

} // namespace

fs::path InstallProbe(const fs::path& path) {
    fs::create_directories(path.parent_path());
    fs::copy_file(BuildFolder() / L"probe.exe", path, fs::copy_options::overwrite_existing);
    fs::copy_file(BuildFolder() / L"mmfs2.dll", path.parent_path() / L"mmfs2.dll",
                  fs::copy_options::overwrite_existing);
    return path;
}

ProbeReport RunProbe(const ProbeRequest& request) {
    ProbeReport report;
    const fs::path reportFile = request.exe.parent_path() / L"probe-report.txt";
    std::error_code ignored;
    // An old report is deleted first, so that a probe that fails to start or dies early cannot be
    // credited with the results of the run before.
    fs::remove(reportFile, ignored);
    wchar_t version[16];
    // Eight hex digits without a prefix: kFusion25 is passed as 02050122.
    std::swprintf(version, 16, L"%08x", static_cast<unsigned>(request.versionWord));
    const std::wstring arguments[] = {
        Quoted(request.exe.wstring()),    Quoted(reportFile.wstring()),
        Quoted(request.module.wstring()), version,
        request.quiet ? L"1" : L"0",      request.unicode ? L"1" : L"0",
    };
    // One element more than there are arguments, zeroed, gives the null that must end argv. The
    // pointers refer into arguments, which therefore has to live until the spawn returns.
    const wchar_t* argv[std::size(arguments) + 1] = {};
    for (size_t i = 0; i < std::size(arguments); ++i)
        argv[i] = arguments[i].c_str();
    // _P_WAIT blocks until the probe ends and gives its exit code, or -1 when it could not be
    // started. The report file is complete only after this.
    report.exitCode = static_cast<int>(_wspawnv(_P_WAIT, request.exe.c_str(), argv));

    std::istringstream lines(ReadBytes(reportFile));
    for (std::string line; std::getline(lines, line);) {
        // The split is at the first equals sign, so a value may contain more of them. Lines
        // without one are skipped, keys not printed keep the defaults of ProbeReport, and each box
        // line adds one title.
        const size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (key == "initialize") report.initialize = std::stoi(value);
        if (key == "runMode") report.runMode = static_cast<uint32_t>(std::stoul(value));
        if (key == "language") report.language = FromUtf8(value);
        if (key == "definition") report.definition = FromUtf8(value);
        if (key == "box") report.boxTitles.push_back(FromUtf8(value));
    }
    return report;
}

// ---------------------------------------------------------------------------------
// Text
// ---------------------------------------------------------------------------------

std::wstring Widen(const std::u16string& text) {
    // The size is passed along, so embedded nulls survive; the pointer overload below stops at the
    // first null.
    return std::wstring(reinterpret_cast<const wchar_t*>(text.data()), text.size());
}

std::wstring Widen(const char16_t* text) {
    return text ? std::wstring(reinterpret_cast<const wchar_t*>(text)) : std::wstring();
}

std::string Utf8(const std::wstring& text) {
    static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide text is UTF-16");
    return HostText::Utf8(reinterpret_cast<const char16_t*>(text.data()), text.size());
}

std::wstring FromUtf8(const std::string& text) {
    std::wstring out;
    for (size_t i = 0; i < text.size();) {
        const uint8_t lead = static_cast<uint8_t>(text[i]);
        // The lead byte gives the number of continuation bytes and the mask for its own bits. For
        // C3 A9, extra is 1 and the mask 0x1F, so c starts at 3 and becomes (3 << 6) | 0x29 =
        // 0xE9. Well-formed input is expected; the bound in the loop keeps a sequence cut off at
        // the end from reading past the string.
        const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        uint32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < text.size(); ++k)
            c = (c << 6) | (static_cast<uint8_t>(text[i + k]) & 0x3F);
        i += 1 + extra;
        if (c >= 0x10000) {
            // Code points above 0xFFFF need a surrogate pair. For 0x1F600 the remainder is 0xF600,
            // which gives 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
            c -= 0x10000;
            out += static_cast<wchar_t>(0xD800 + (c >> 10));
            out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<wchar_t>(c);
        }
    }
    return out;
}

} // namespace WineTest
