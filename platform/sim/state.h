// Internal to the sim OS: the one state record behind one mutex, and the text helpers
// every sim file shares. Tests steer this state through sim_control.h only.
#pragma once

#include "platform/os.h"
#include "platform/sim/sim_control.h"

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace Os {

// A resource as FindModuleResource hands it out. Entries are never freed, so a pointer a
// caller holds (or memory it locked) stays valid after the test replaced or removed it.
struct ResourceInfo {
    const unsigned char* data;
    uint32_t size;
    Sim::ResourceFailure failure;
};

} // namespace Os

namespace Sim {
namespace Detail {

struct PathEntry {
    enum class Kind { None, File, Folder, Unopenable };
    Kind kind = Kind::None;
    std::string bytes;
    uint32_t deliver = UINT32_MAX; // reads stop after this many bytes
    int32_t crtError = 0;          // Unopenable: errno and Win32 error of the open
    uint32_t openError = 0;
    uint32_t attributesError = 0; // nonzero: FileAttributes fails with it
};

struct RegistryValue {
    std::u16string text;
    uint32_t error = 0;
};

struct ModulePath {
    std::u16string path;
    uint32_t error = 0; // nonzero: ModuleFileName fails with it
};

struct LongPath {
    std::u16string longPath;
    uint32_t error = 0;
};

struct LoadedModuleEntry {
    void* handle;
    std::set<std::string> exports;
};

using ResourceKey = std::tuple<void*, std::u16string, uint32_t>;

struct State {
    std::mutex mutex;

    std::map<std::u16string, PathEntry> paths;              // by PathKey
    std::map<std::u16string, RegistryValue> registry;       // by RegistryKey
    std::map<void*, ModulePath> modulePaths;                // null = host executable
    std::map<std::u16string, LongPath> longPaths;           // by PathKey
    std::deque<std::u16string> commandLines;                // last is current; never freed
    std::map<std::string, void*> moduleFunctions;           // kept across Reset
    std::map<std::string, LoadedModuleEntry> loadedModules; // by lower-case name
    // Exports by ordinal of the host's libraries, by lower-case file name; kept across
    // Reset, as the link made them. Hidden ones answer null until Reset.
    std::map<std::string, std::map<uint16_t, void*>> libraryOrdinals;
    std::set<std::pair<std::string, uint16_t>> hiddenOrdinals;
    uint32_t nextModuleHandle = 0;
    std::map<std::u16string, std::map<uint32_t, std::u16string>> dataFiles; // by PathKey
    std::map<ResourceKey, Os::ResourceInfo*> resources;                     // type name lower-cased
    std::deque<Os::ResourceInfo> resourcePool;         // never freed (see ResourceInfo)
    std::set<const Os::ResourceInfo*> resourceHandles; // every entry of the pool
    std::deque<std::string> resourceBytes;             // copies of SetResource data
    std::vector<BoxRecord> boxes;
    std::deque<int32_t> boxAnswers;
    BoxResponder boxResponder = nullptr;
    int32_t menuHandleLimit = -1;
    std::vector<DebugLine> debugLines;
    bool debuggerPresent = false;
    int32_t debugBreaks = 0;
    Os::InvalidParameterHandler invalidParameterHandler = nullptr;
};

// The process's state, valid from the first call on (before any Reset).
State& GetState();
// Restores the defaults of sim_control.h; the caller holds the mutex.
void ResetLocked(State& state);
void RegisterEmbeddedLocked(State& state);
// Reset() of the thread, socket, shell and font simulation (its own state and lock).
void ResetThreadsAndSockets();

std::u16string Utf8ToUtf16(const std::string& text);
std::string Utf16ToUtf8(const std::u16string& text);
std::u16string Text16(const char16_t* text); // null gives empty
// Files and long paths: ASCII case folded, '/' read as '\'.
std::u16string PathKey(const std::u16string& path);
inline std::u16string PathKey(const std::string& path) {
    return PathKey(Utf8ToUtf16(path));
}
// Registry: key and value name, ASCII case folded, joined by a zero unit.
std::u16string RegistryKey(const std::u16string& key, const std::u16string& value);
std::string LowerAscii(std::string text);
std::u16string LowerAscii(std::u16string text);

} // namespace Detail
} // namespace Sim
