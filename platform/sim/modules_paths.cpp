// Simulated OS: modules, their paths, long path names and the command line.
//
// Loaded system modules get fixed fake handles from 0x7FF00000 up, in steps of
// 0x10000, in the order they were made known. kModule is the module linked into the
// process: its file name (or full path) finds it, and its functions are those given
// to Sim::RegisterModuleFunction. ModuleFileName and LongPathName answer as
// GetModuleFileNameW and GetLongPathNameW do, including their cut and size answers.
#include "platform/module_loader.h"
#include "platform/sim/state.h"

#include <cstring>

namespace {

using Sim::Detail::GetState;
using Sim::Detail::State;

constexpr uint32_t kErrorModNotFound = 126;
constexpr uint32_t kErrorProcNotFound = 127;
constexpr uint32_t kErrorInvalidParameter = 87;

// The file-name part of a path (after the last '\' or '/').
std::u16string FileNamePart(const std::u16string& path) {
    // Either separator counts: in "C:\Fusion\mmf2u.exe" the last one is at index 9, so the name
    // starts at 10. A path ending in a separator gives an empty name.
    const size_t slash = path.find_last_of(u"\\/");
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

// A module named by file name or by full path; the caller holds the mutex.
void* FindModuleLocked(State& state, const std::u16string& name) {
    const std::u16string key = Sim::Detail::PathKey(name);
    auto own = state.modulePaths.find(Sim::kModule);
    // An entry made by SetModulePathFailure alone has an empty path; without this check an empty
    // name would match it. The entry's error is not looked at, so a module whose ModuleFileName
    // fails can still be found by name.
    if (own != state.modulePaths.end() && !own->second.path.empty()) {
        const std::u16string path = Sim::Detail::PathKey(own->second.path);
        if (key == path || key == FileNamePart(path)) return Sim::kModule;
    }
    // Only the file name is looked up, so a system module is found whatever folder the caller puts
    // before it. The linked module is tried first and wins if both share a name.
    auto system = state.loadedModules.find(Sim::Detail::Utf16ToUtf8(FileNamePart(key)));
    if (system != state.loadedModules.end()) return system->second.handle;
    return nullptr;
}

} // namespace

namespace Os {

Module* LoadedModule(const char16_t* name) {
    if (!name) {
        SetLastError(kErrorInvalidParameter);
        return nullptr;
    }
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    void* module = FindModuleLocked(state, name);
    if (!module) SetLastError(kErrorModNotFound);
    return static_cast<Module*>(module);
}

// Shares ModuleFunction's lookup, so a missing name also leaves its LastError behind. A function
// registered as null reads as not exported.
bool ModuleExports(Module* module, const char* functionName) {
    return ModuleFunction(module, functionName) != nullptr;
}

// Loads nothing: a system module must first be made known through SetLoadedModule, otherwise this
// fails with 126. No reference is counted.
Module* LoadModule(const char16_t* path) {
    return LoadedModule(path);
}

void* ModuleFunction(Module* module, const char* name) {
    if (!module || !name) {
        // A null module takes precedence: with both arguments null the error is 126, not 87.
        SetLastError(module ? kErrorInvalidParameter : kErrorModNotFound);
        return nullptr;
    }
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (module == Sim::kModule) {
        // The function name is looked up as given, without the case folding that module names get.
        auto found = state.moduleFunctions.find(name);
        if (found != state.moduleFunctions.end()) return found->second;
        SetLastError(kErrorProcNotFound);
        return nullptr;
    }
    // Entries are keyed by name, so a handle has to be searched for. The handle of a module
    // unloaded since matches no entry and ends in 126 below.
    for (const auto& entry : state.loadedModules) {
        if (entry.second.handle != module) continue;
        // System modules only say whether they export a name; the address is a token.
        if (entry.second.exports.count(name)) return entry.second.handle;
        SetLastError(kErrorProcNotFound);
        return nullptr;
    }
    SetLastError(kErrorModNotFound);
    return nullptr;
}

void* LibraryFunctionByOrdinal(const char16_t* library, uint16_t ordinal) {
    if (!library) return nullptr;
    // The name is only lowercased, not cut to its file name, so a library given with a folder does
    // not match one registered as "mmfs2.dll". None of the misses here sets LastError.
    const std::string key = Sim::Detail::LowerAscii(Sim::Detail::Utf16ToUtf8(library));
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Tested before the registrations, so hiding an ordinal leaves its function registered for
    // when the hiding is lifted.
    if (state.hiddenOrdinals.count({key, ordinal})) return nullptr;
    auto found = state.libraryOrdinals.find(key);
    if (found == state.libraryOrdinals.end()) return nullptr;
    auto function = found->second.find(ordinal);
    return function == found->second.end() ? nullptr : function->second;
}

// Nothing to undo, as LoadModule only looks up a handle.
void UnloadModule(Module*) {}

uint32_t ModuleFileName(Module* module, char16_t* buffer, uint32_t capacity) {
    std::u16string path;
    {
        State& state = GetState();
        std::lock_guard<std::mutex> lock(state.mutex);
        // A null module is a key like the others: SetHostExecutablePath stores the host's path
        // under it.
        auto found = state.modulePaths.find(module);
        if (found == state.modulePaths.end()) {
            SetLastError(kErrorModNotFound);
            return 0;
        }
        if (found->second.error != 0) {
            SetLastError(found->second.error);
            return 0;
        }
        path = found->second.path;
    }
    // Zero capacity must be turned away here, since capacity - 1 below would wrap around to a huge
    // copy length.
    if (!buffer || capacity == 0) {
        SetLastError(kErrorInsufficientBuffer);
        return 0;
    }
    // Strictly less, to leave room for the terminator. A path of 5 units with capacity 6 is copied
    // whole and answers 5; with capacity 5 it is cut to 4 units and also answers 5, so an answer
    // equal to capacity means a cut.
    if (path.size() < capacity) {
        std::memcpy(buffer, path.data(), path.size() * sizeof(char16_t));
        buffer[path.size()] = 0;
        return static_cast<uint32_t>(path.size());
    }
    // Cut to capacity - 1 units and terminated, answering capacity (Vista and later).
    std::memcpy(buffer, path.data(), (capacity - 1) * sizeof(char16_t));
    buffer[capacity - 1] = 0;
    SetLastError(kErrorInsufficientBuffer);
    return capacity;
}

uint32_t LongPathName(const char16_t* source, char16_t* buffer, uint32_t capacity) {
    if (!source) {
        SetLastError(kErrorInvalidParameter);
        return 0;
    }
    // Copied first: source and buffer may be the same memory.
    std::u16string longPath = source;
    {
        State& state = GetState();
        std::lock_guard<std::mutex> lock(state.mutex);
        auto found = state.longPaths.find(Sim::Detail::PathKey(longPath));
        // A path without an entry keeps the caller's text and is answered as its own long form,
        // whether or not such a file exists.
        if (found != state.longPaths.end()) {
            if (found->second.error != 0) {
                SetLastError(found->second.error);
                return 0;
            }
            longPath = found->second.longPath;
        }
    }
    // The size needed counts the terminator, while the success answer below does not: a 10-unit
    // path answers 11 at capacity 10 and 10 at capacity 11. The buffer is left untouched and
    // LastError is not set.
    if (!buffer || longPath.size() >= capacity) return static_cast<uint32_t>(longPath.size() + 1);
    std::memcpy(buffer, longPath.data(), longPath.size() * sizeof(char16_t));
    buffer[longPath.size()] = 0;
    return static_cast<uint32_t>(longPath.size());
}

const char16_t* CommandLine() {
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Needs at least one stored text. The pointer is used after the lock is released, so
    // commandLines must neither drop nor move its strings when it grows.
    return state.commandLines.back().c_str();
}

} // namespace Os

namespace Sim {

void SetModulePath(void* module, const std::u16string& path) {
    Detail::State& state = Detail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Replaces the whole entry, so a failure set earlier for this module is lifted.
    state.modulePaths[module] = {path, 0};
}

void SetModulePath(void* module, const std::string& path) {
    SetModulePath(module, Detail::Utf8ToUtf16(path));
}

void SetModulePathFailure(void* module, uint32_t win32Error) {
    Detail::State& state = Detail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Changes only the error and keeps a path set before; error 0 makes that path readable again.
    state.modulePaths[module].error = win32Error;
}

void SetHostExecutablePath(const std::string& path) {
    SetModulePath(nullptr, path);
}

void SetCommandLine(const std::u16string& commandLine) {
    Detail::State& state = Detail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Earlier texts are kept: callers may still hold the pointer CommandLine() gave.
    state.commandLines.push_back(commandLine);
}

void SetCommandLine(const std::string& commandLine) {
    SetCommandLine(Detail::Utf8ToUtf16(commandLine));
}

void SetLongPath(const std::string& shortPath, const std::string& longPath) {
    Detail::State& state = Detail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Only the key is folded; the long form is answered with the case and separators given here.
    // An earlier failure for the path is cleared.
    state.longPaths[Detail::PathKey(shortPath)] = {Detail::Utf8ToUtf16(longPath), 0};
}

void SetLongPathFailure(const std::string& path, uint32_t win32Error) {
    Detail::State& state = Detail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.longPaths[Detail::PathKey(path)] = {{}, win32Error};
}

void RegisterModuleFunction(const std::string& name, void* function) {
    Detail::State& state = Detail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.moduleFunctions[name] = function;
}

void RegisterLibraryOrdinal(const std::string& library, uint16_t ordinal, void* function) {
    Detail::State& state = Detail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Registering an ordinal again replaces its function but does not unhide it.
    state.libraryOrdinals[Detail::LowerAscii(library)][ordinal] = function;
}

void HideLibraryOrdinal(const std::string& library, uint16_t ordinal) {
    Detail::State& state = Detail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // The library name is folded as in LibraryFunctionByOrdinal, so the pairs match. The ordinal
    // need not be registered yet.
    state.hiddenOrdinals.insert({Detail::LowerAscii(library), ordinal});
}

void SetLoadedModule(const std::string& name, bool loaded, std::vector<std::string> exports) {
    Detail::State& state = Detail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    const std::string key = Detail::LowerAscii(name);
    if (!loaded) {
        // The handle goes with the entry: loading the name again takes the next one, so a module
        // first given 0x7FF00000 may come back as 0x7FF10000.
        state.loadedModules.erase(key);
        return;
    }
    auto found = state.loadedModules.find(key);
    // A name already loaded keeps its handle, so callers holding it see the new exports.
    if (found == state.loadedModules.end()) {
        found = state.loadedModules
                    .emplace(key,
                             Detail::LoadedModuleEntry{
                                 reinterpret_cast<void*>(state.nextModuleHandle), {}})
                    .first;
        state.nextModuleHandle += 0x10000;
    }
    // The list replaces the earlier one rather than adding to it; leaving it out clears the
    // exports.
    found->second.exports = std::set<std::string>(exports.begin(), exports.end());
}

} // namespace Sim
