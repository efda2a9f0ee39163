// Steering the simulated OS from tests and tools (Linux builds only).
//
// The sim backend keeps every service of platform/os.h in memory: files and folders
// by exact path (compared without ASCII case, '/' and '\' alike), registry values
// under the current user, module resources, module paths, the command line, loaded
// system modules, string resources of executables loaded as data files, and a record
// of every message box and debugger line. Reset() restores the fixed defaults below.
//
// Defaults after Reset():
// - the module kModule lives at "C:\Fusion\Extensions\Unicode\<Name>.mfx", the linked
//   extension's own name (Quillmoth.mfx for Quillmoth);
// - the host executable is "C:\Fusion\mmf2u.exe"; the command line is "\"C:\Fusion\mmf2u.exe\"";
// - "ntdll.dll" is loaded and does not export "wine_get_version";
// - no files, no registry values, no debugger attached;
// - resources: whatever the build embedded for kModule (see RegisterEmbeddedResources);
// - every message box answers 1 (OK) unless answers were queued or a responder set;
// - no invalid-parameter handler;
// - no limit on menu handles;
// - the tick count stands at kStartTickCount.
// Reset() leaves alone what callers may still hold or what the link decided: functions
// given to RegisterModuleFunction, live menus and data files, earlier command-line
// texts and resource memory already handed out (both stay readable).
//
// Fixed fake values: file attributes 0x20, folder 0x10; a missing path fails with
// errno ENOENT (2) and Win32 error 2, a folder opened as a file with EACCES (13) and 5;
// a short read ends with errno EIO (5); system modules get handles from 0x7FF00000 in
// steps of 0x10000; unknown modules fail with 126, missing functions with 127;
// a missing resource type 1813, a missing resource ID 1814, load and lock failures 1812.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Os {
struct Module;
struct Window;
} // namespace Os

namespace Sim {

// The handle the simulated OS gives the module (what DllMain receives).
Os::Module* const kModule = reinterpret_cast<Os::Module*>(0x10000000);

void Reset();

// Files and folders. Paths are UTF-8 here for convenience.
void SetFile(const std::string& path, const std::string& bytes);
// The file exists (attributes answer) but opening it fails with errno and Win32 error.
void SetUnopenableFile(const std::string& path, int32_t crtError = 13, uint32_t win32Error = 5);
// Reads of the file stop after `deliver` bytes (a short read).
void SetShortReadFile(const std::string& path, const std::string& bytes, uint32_t deliver);
void SetFolder(const std::string& path);
void RemovePath(const std::string& path);
// FileAttributes of this path fails with the given Win32 error.
void SetAttributesError(const std::string& path, uint32_t win32Error);

// Registry, current user hive.
void SetRegistryText(const std::string& key, const std::string& value, const std::string& text);
// Reading this value fails with the given Win32 error.
void SetRegistryError(const std::string& key, const std::string& value, uint32_t win32Error);

// Module paths. A path of more than 259 units makes ModuleFileName cut it as Windows does.
void SetModulePath(void* module, const std::u16string& path);
void SetModulePath(void* module, const std::string& path);
// ModuleFileName fails (answers 0) for this module.
void SetModulePathFailure(void* module, uint32_t win32Error);
void SetHostExecutablePath(const std::string& path);
void SetCommandLine(const std::u16string& commandLine);
void SetCommandLine(const std::string& commandLine);
// Long forms answered by LongPathName for a path (by default a path is its own long form).
void SetLongPath(const std::string& shortPath, const std::string& longPath);
void SetLongPathFailure(const std::string& path, uint32_t win32Error);

// Functions of the linked-in module, found by Os::ModuleFunction(kModule, name).
void RegisterModuleFunction(const std::string& name, void* function);

// Exports by ordinal of a host library (such as "mmfs2.dll"), found by
// Os::LibraryFunctionByOrdinal. The stand-in library registers its own when it is linked
// in; registrations survive Reset. A hidden ordinal answers null until the next Reset,
// as in a host whose library lacks it.
void RegisterLibraryOrdinal(const std::string& library, uint16_t ordinal, void* function);
void HideLibraryOrdinal(const std::string& library, uint16_t ordinal);

// Loaded system modules.
void SetLoadedModule(const std::string& name, bool loaded, std::vector<std::string> exports = {});

// Executables that LoadDataFile can open, with their string resources.
void SetDataFileString(const std::string& path, uint32_t id, const std::u16string& text);
// Data files loaded and not freed (for leak checks in tests).
int32_t LiveDataFileCount();

// Resources of a module, by type name and ID.
void SetResource(void* module, const std::string& typeName, uint32_t id, const std::string& bytes);
void RemoveResource(void* module, const std::string& typeName, uint32_t id);
enum class ResourceFailure { None, Load, Lock };
void SetResourceFailure(void* module, const std::string& typeName, uint32_t id,
                        ResourceFailure failure);
// Registers the files the build embedded (the definition and the icon) for kModule.
// Reset() calls it; it exists for tools that want the embedded data after clearing.
void RegisterEmbeddedResources();

// Message boxes.
struct BoxRecord {
    std::u16string title;
    std::u16string text;
    uint32_t flags;
    void* owner;
    uint32_t threadId;
};
std::vector<BoxRecord> Boxes();
void ClearBoxes();
// The next boxes answer these codes, in order; after the queue, boxes answer 1.
void QueueBoxAnswers(std::vector<int32_t> answers);
// Called for each box the queue does not answer (outside the OS's lock, so it may print
// or call the OS); its result is the box's answer. Null (the default) answers 1.
using BoxResponder = int32_t (*)(const BoxRecord& box);
void SetBoxResponder(BoxResponder responder);

// Debugger output, in order of writing. Wide lines are kept as UTF-16, narrow as bytes.
struct DebugLine {
    bool wide;
    std::u16string text16;
    std::string text8;
};
std::vector<DebugLine> DebugLines();
void ClearDebugLines();
void SetDebuggerPresent(bool present);
int32_t DebugBreakCount();

// Menus created and not destroyed (for leak checks in tests).
int32_t LiveMenuCount();
// CreatePopupMenu fails (null, Win32 error 1158: the process's window-manager handles
// are used up) while limit menus are live; a negative limit (the default) lifts it.
void SetMenuHandleLimit(int32_t limit);

// ---------------------------------------------------------------------------------
// Threads, the shell, fonts and sockets (the update check)
// ---------------------------------------------------------------------------------
//
// Threads are real std::threads. TerminateThread marks the thread ended with its exit
// code at once, wakes the socket call it is blocked in and stops it at that call (or
// at its next socket call): it parks there for good and never runs module code again.
// Sockets are real POSIX sockets, their errors turned into Windows Sockets codes
// (ECONNREFUSED 10061, ETIMEDOUT 10060, ECONNRESET 10054, others as named in
// platform/sim/sockets.cpp). Name lookup never asks the network: dotted IPv4 texts,
// "localhost" and the names given to SetHostAddress resolve; every other name fails
// with 11001 (host not found). ShellOpen opens nothing: it records the address and
// answers success. Fonts are records. Reset() clears the settings below and the
// records of opened addresses, fonts and terminated threads, and leaves running
// threads and open sockets alone.

// The next StartThread calls fail with this Win32 error (0: threads start again).
void SetThreadStartFailure(uint32_t win32Error);
// Threads started and neither returned nor terminated.
int32_t RunningThreadCount();
// The exit codes TerminateThread was given, in order.
std::vector<uint32_t> TerminatedThreadExitCodes();

// Lookups of name (ASCII case ignored) answer this dotted IPv4 address.
void SetHostAddress(const std::string& name, const std::string& dottedIPv4);
// Lookups of name fail with this Windows Sockets error.
void SetLookupError(const std::string& name, int32_t wsaError);
// Connections to port go to toPort on the same address (a test server cannot bind 80).
void RouteConnections(uint16_t port, uint16_t toPort);
// SocketsStartup fails while this is set.
void SetSocketsStartupFailure(bool fail);
// OpenTcpSocket fails with this Windows Sockets error (0: sockets open again).
void SetSocketOpenFailure(int32_t wsaError);
// Sockets opened and not closed; SocketsStartup successes not yet cleaned up.
int32_t OpenSocketCount();
int32_t SocketsStartedCount();

// Every address ShellOpen was asked to open, in order.
std::vector<std::u16string> OpenedAddresses();

struct FontRecord {
    std::u16string face;
    int32_t height, width, weight;
    bool italic, underline, strikeOut;
    uint32_t charSet, quality, pitchAndFamily;
    bool deleted;
};
// Every font created, in order, with whether it was deleted since.
std::vector<FontRecord> Fonts();

// Global memory: the next `count` GlobalAllocZeroed calls fail (error 8), the next
// `count` GlobalLockBlock calls answer null. Reset() leaves both counts and the live
// blocks alone (callers may still hold blocks); each failure is used up by one call.
// The ANSI code page of AnsiToWideAlloc is Latin-1: each byte is the code point.
void FailGlobalAllocs(int32_t count);
void FailGlobalLocks(int32_t count);
int32_t LiveGlobalBlocks();

// The tick count (Os::TickCountMs): kStartTickCount after Reset(); it moves only here.
constexpr uint64_t kStartTickCount = 5000000;
void SetTickCount(uint64_t milliseconds);
void AdvanceTickCount(uint64_t milliseconds);

} // namespace Sim
