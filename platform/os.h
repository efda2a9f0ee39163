// The operating-system services the module uses, in the module's own terms.
// Two implementations meet this contract: platform/win32 (the real calls) and
// platform/sim (an in-process simulation for the Linux builds). The build links one.
//
// Texts are UTF-16 (char16_t) unless the name says Narrow. Handles are opaque
// pointers; nothing here includes <windows.h>. Error codes are Win32 codes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Os {

// ---------------------------------------------------------------------------------
// Errors, threads, debugger
// ---------------------------------------------------------------------------------

// The calling thread's last Win32 error code (set by the calls below that fail).
uint32_t LastError();
void SetLastError(uint32_t code);

constexpr uint32_t kErrorFileNotFound = 2;
constexpr uint32_t kErrorPathNotFound = 3;
constexpr uint32_t kErrorAccessDenied = 5;
constexpr uint32_t kErrorInsufficientBuffer = 122;
constexpr uint32_t kErrorMoreData = 234;
constexpr uint32_t kErrorResourceNotFound = 1814;

uint32_t CurrentThreadId();

// Writes one zero-terminated line to the debugger output, as UTF-16 or as 8-bit text.
void DebugOutput(const char16_t* text);
void DebugOutputNarrow(const char* text);
// True when a debugger is attached to the process.
bool DebuggerPresent();
// Breaks into the attached debugger; call only when DebuggerPresent() is true.
void DebugBreak();

// ---------------------------------------------------------------------------------
// Time
// ---------------------------------------------------------------------------------

// Milliseconds since the system started (GetTickCount64); never goes back.
uint64_t TickCountMs();

// ---------------------------------------------------------------------------------
// Message boxes
// ---------------------------------------------------------------------------------

// Shows a modal box and answers the Win32 button code (1 OK, 2 Cancel, 6 Yes, 7 No).
// owner may be null. Never throws; answers 0 when the box could not be shown.
int32_t MessageBox(void* owner, const char16_t* text, const char16_t* title, uint32_t flags);

// ---------------------------------------------------------------------------------
// Modules, paths, command line
// ---------------------------------------------------------------------------------

// The handle of an already loaded module (no load, no reference taken), or null.
void* LoadedModule(const char16_t* name);
// True when the module exports the named function.
bool ModuleExports(void* module, const char* functionName);

// Loads a module for use (LoadLibraryW); null on failure. Tools and tests only: the
// module itself never loads code. On the sim OS, the path of Sim::kModule loads the
// module linked into the process, whose functions were registered by name.
void* LoadModule(const char16_t* path);
// GetProcAddress: the named export, or null.
void* ModuleFunction(void* module, const char* name);
// The function that the already loaded library (a file name such as "mmfs2.dll") exports
// under ordinal, or null when the library is not loaded or has no such export. Loads
// nothing and takes no reference.
void* LibraryFunctionByOrdinal(const char16_t* library, uint16_t ordinal);
void FreeModule(void* module);

// GetModuleFileNameW semantics: writes at most capacity units; answers the units
// written without the terminator, capacity when the path was cut (the buffer then
// holds a cut, terminated text), 0 on failure. module null = the host executable.
uint32_t ModuleFileName(void* module, char16_t* buffer, uint32_t capacity);
// GetLongPathNameW semantics: answers the units written without the terminator, or
// the units needed with the terminator when capacity is too small, 0 on failure.
// source and buffer may be the same memory.
uint32_t LongPathName(const char16_t* source, char16_t* buffer, uint32_t capacity);
// The process's command line (owned by the process, never null).
const char16_t* CommandLine();

// ---------------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------------

constexpr uint32_t kInvalidFileAttributes = 0xFFFFFFFF;
constexpr uint32_t kFileAttributeDirectory = 0x10;

// GetFileAttributesW: the attribute bits, or kInvalidFileAttributes with LastError set.
uint32_t FileAttributes(const char16_t* path);

struct File; // an open file

// Opens for binary reading. denyWrite refuses other writers while it is open.
// Null on failure, with *crtError set to the run-time library's error number (errno)
// and LastError set.
File* OpenRead(const char16_t* path, bool denyWrite, int32_t* crtError);
// The file's size in bytes, or -1.
int64_t FileSize(File* file);
// Reads up to size bytes; answers the bytes read. *crtError gets errno on a short read.
uint32_t ReadFile(File* file, void* buffer, uint32_t size, int32_t* crtError);
void CloseFile(File* file);

// ---------------------------------------------------------------------------------
// Registry (current user hive)
// ---------------------------------------------------------------------------------

// Opens keyPath under HKEY_CURRENT_USER, reads valueName as text into buffer
// (capacity in units, terminator included) and closes the key in every case.
// Answers 0 or the Win32 error (2 when the key or value does not exist,
// 234 when the value does not fit). The buffer is always terminated on success.
uint32_t ReadRegistryText(const char16_t* keyPath, const char16_t* valueName, char16_t* buffer,
                          uint32_t capacity);

// ---------------------------------------------------------------------------------
// Resources
// ---------------------------------------------------------------------------------

// Loads an executable as a data file: none of its code may run. Null on failure.
void* LoadDataFile(const char16_t* path);
void FreeDataFile(void* module);
// LoadStringW semantics: copies string resource id into buffer (capacity in units,
// terminator included); answers its length without the terminator, 0 when absent.
int32_t LoadStringResource(void* module, uint32_t id, char16_t* buffer, int32_t capacity);

// A module's resource of a named type ("TARN"). Find, load and lock are separate
// steps because each can fail on its own and the caller reports which one did.
struct ResourceInfo;
ResourceInfo* FindResource(void* module, uint32_t id, const char16_t* typeName);
uint32_t ResourceSize(void* module, ResourceInfo* resource);
void* LoadResource(void* module, ResourceInfo* resource);
// Read-only memory of the module; never released.
const void* LockResource(void* loaded);

// ---------------------------------------------------------------------------------
// Menus (popup menus as the editor receives them)
// ---------------------------------------------------------------------------------

struct Menu;

constexpr uint32_t kMenuString = 0x0;
constexpr uint32_t kMenuGrayed = 0x1;
constexpr uint32_t kMenuDisabled = 0x2;
constexpr uint32_t kMenuPopup = 0x10;
constexpr uint32_t kMenuSeparator = 0x800;
constexpr uint32_t kMenuNoItem = 0xFFFFFFFF; // MenuItemId of a submenu or a bad position

// A new empty popup menu, or null. The caller (or the host it is handed to) owns it.
Menu* CreatePopupMenu();
// Destroys the menu and its submenus.
void DestroyMenu(Menu* menu);
// AppendMenuW: flags from above; idOrSubmenu is the command ID, or the Menu* of a
// popup (which the menu then owns). label is ignored for separators.
bool AppendMenu(Menu* menu, uint32_t flags, uintptr_t idOrSubmenu, const char16_t* label);
int32_t MenuItemCount(Menu* menu);
// Command ID at the position: 0 for a separator, kMenuNoItem for a submenu.
uint32_t MenuItemId(Menu* menu, int32_t position);
Menu* SubMenu(Menu* menu, int32_t position);
// GetMenuStringW by position: copies at most capacity - 1 units and a terminator;
// answers the units copied.
int32_t MenuString(Menu* menu, int32_t position, char16_t* buffer, int32_t capacity);
// GetMenuState by position: the state flags (kMenuGrayed, kMenuDisabled, kMenuSeparator,
// kMenuPopup), or kMenuNoItem. For a submenu only the low byte holds flags; the next
// byte is the submenu's item count. A separator reads as kMenuSeparator | kMenuGrayed |
// kMenuDisabled.
uint32_t MenuState(Menu* menu, int32_t position);

// ---------------------------------------------------------------------------------
// Threads, fonts, the shell, Windows Sockets (the update check)
// ---------------------------------------------------------------------------------

struct Thread; // a thread handle

// The function a new thread runs; its answer is the thread's exit code.
using ThreadFunction = uint32_t (*)(void* argument);
// CreateThread with the default stack: runs function(argument) on a new thread. Null on
// failure, with LastError set. The caller owns the handle (CloseThread).
Thread* StartThread(ThreadFunction function, void* argument);

constexpr uint32_t kWaitSignalled = 0;
constexpr uint32_t kWaitTimeout = 258;
constexpr uint32_t kWaitFailed = 0xFFFFFFFF;
// WaitForSingleObject on the thread: kWaitSignalled once it has ended (or was
// terminated), kWaitTimeout after timeoutMs, kWaitFailed for a null handle.
uint32_t WaitThread(Thread* thread, uint32_t timeoutMs);
// TerminateThread: ends the thread at once with exitCode. False for a null handle.
bool TerminateThread(Thread* thread, uint32_t exitCode);
// Closes the handle; a thread still running goes on. Null is ignored.
void CloseThread(Thread* thread);

// CreateFontW with the default precisions: a GDI font handle, or null. DeleteGdiFont
// releases it; null is ignored.
struct FontRequest {
    const char16_t* face;
    int32_t height;
    int32_t width;
    int32_t weight;
    bool italic;
    bool underline;
    bool strikeOut;
    uint32_t charSet;
    uint32_t quality;
    uint32_t pitchAndFamily;
};
void* CreateGdiFont(const FontRequest& request);
void DeleteGdiFont(void* font);

// ShellExecuteW with the "open" verb, no parameters, no folder, shown normally.
// True when the shell accepted it (an answer above 32).
bool ShellOpen(const char16_t* address);

// Windows Sockets error codes the callers name.
constexpr int32_t kWsaTimedOut = 10060;
constexpr int32_t kWsaConnectionRefused = 10061;
constexpr int32_t kWsaHostNotFound = 11001;
constexpr int32_t kWsaNoData = 11004;

// WSAStartup for version 2.2: true when it started; every true needs a SocketsCleanup.
bool SocketsStartup();
void SocketsCleanup();

using Socket = uintptr_t;
constexpr Socket kInvalidSocket = ~Socket(0);
// An IPv4 TCP stream socket, or kInvalidSocket with *error set to the Windows Sockets
// error. The caller closes it (CloseSocket).
Socket OpenTcpSocket(int32_t* error);
// The host name's first IPv4 address (network byte order) in *address: 0, or the
// Windows Sockets error when the name does not resolve.
int32_t LookupIPv4(const char* hostName, uint32_t* address);
// Connects to address (network byte order) and port (host order): 0 or the error.
int32_t Connect(Socket socket, uint32_t address, uint16_t port);
// Sends all size bytes: 0, or the error of the send that failed.
int32_t SendAll(Socket socket, const void* data, uint32_t size);
// One recv of at most capacity bytes: the bytes received, 0 when the peer closed, or -1
// with *error set.
int32_t Receive(Socket socket, void* buffer, uint32_t capacity, int32_t* error);
void CloseSocket(Socket socket);

// ---------------------------------------------------------------------------------
// Global memory (the blocks EDITDATA is handed over in) and the ANSI code page
// ---------------------------------------------------------------------------------

// GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT): a handle to size zeroed bytes, or null with
// LastError set. The caller (or the host it hands the handle to) frees it.
void* GlobalAllocZeroed(uint32_t size);
// GlobalLock: the handle's memory, or null. Fixed memory stays where it is.
void* GlobalLockBlock(void* handle);
void GlobalUnlockBlock(void* handle);
// GlobalFree; null does nothing.
void GlobalFreeBlock(void* handle);

// MultiByteToWideChar(CP_ACP) of a zero-terminated text, terminator included, into a new
// malloc'd text the caller frees; null when memory runs out or text is null.
char16_t* AnsiToWideAlloc(const char* text);

// ---------------------------------------------------------------------------------
// The run-time library's invalid-parameter handler
// ---------------------------------------------------------------------------------

using InvalidParameterHandler = void (*)(const char16_t* expression, const char16_t* function,
                                         const char16_t* file, uint32_t line, uintptr_t reserved);
InvalidParameterHandler GetInvalidParameterHandler();
// Installs handler; answers the one it replaced.
InvalidParameterHandler SetInvalidParameterHandler(InvalidParameterHandler handler);
// Reports an invalid parameter as the run-time's secure functions do: calls the
// installed handler and returns when it returns. With no handler installed the
// run-time would end the process; this layer returns instead, so the caller's
// failure result stands.
void RaiseInvalidParameter();

} // namespace Os
