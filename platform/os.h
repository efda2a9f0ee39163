// The operating-system services the module uses, in the module's own terms.
// Two implementations meet this contract: platform/win32 (the real calls) and
// platform/sim (an in-process simulation for the Linux builds). The build links one.
//
// Texts are UTF-16 (char16_t) unless the name says Narrow. Handles are opaque
// pointers (below); nothing here includes <windows.h>. Error codes are Win32 codes.
// Loading a module to run its code is not part of this contract: see module_loader.h.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Os {

// Handles: each kind is a pointer to its own incomplete type, so that one kind cannot be
// handed where another is wanted. Two exceptions, for their callers' sake: a socket is the
// Windows Sockets value (Socket), and global memory is void*, the type the host hands
// such blocks over in.
struct Module;         // a loaded module or data file (HMODULE); null: the host executable
struct Window;         // a window (HWND)
struct Font;           // a GDI font (HFONT)
struct File;           // an open file
struct ResourceInfo;   // a found resource (HRSRC)
struct LoadedResource; // a loaded resource (HGLOBAL of LoadResource)
struct Menu;           // a popup menu (HMENU)
struct Thread;         // a thread (HANDLE)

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

// The calling thread's identifier; never fails.
uint32_t CurrentThreadId();

// Writes one zero-terminated line to the debugger output, as UTF-16 or as 8-bit text.
// Null is ignored.
void DebugOutput(const char16_t* text);
void DebugOutputNarrow(const char* text);
// True when a debugger is attached to the process.
bool DebuggerPresent();
// Breaks into the attached debugger; call only when DebuggerPresent() is true.
void DebugBreak();

// ---------------------------------------------------------------------------------
// Time
// ---------------------------------------------------------------------------------

// Milliseconds since the system started (GetTickCount64); never goes back. A host
// process that exports a function named kHostClockExport (uint64_t, no arguments, cdecl)
// is asked instead, so that a test host decides when its time passes; Fusion exports none.
// The simulated OS has its own clock, which moves only when a test moves it.
uint64_t TickCountMs();
constexpr const char* kHostClockExport = "KestruneHostClockMs";

// ---------------------------------------------------------------------------------
// Message boxes
// ---------------------------------------------------------------------------------

// Shows a modal box and answers the Win32 button code (1 OK, 2 Cancel, 6 Yes, 7 No).
// owner may be null. Never throws; answers 0 when the box could not be shown.
int32_t ShowMessageBox(Window* owner, const char16_t* text, const char16_t* title, uint32_t flags);

// ---------------------------------------------------------------------------------
// Modules, paths, command line
// ---------------------------------------------------------------------------------

// The handle of an already loaded module (no load, no reference taken), or null with
// LastError set (also for a null name).
Module* LoadedModule(const char16_t* name);
// True when the module exports the named function; false for a null module or name.
bool ModuleExports(Module* module, const char* functionName);
// The function that the already loaded library (a file name such as "mmfs2.dll") exports
// under ordinal, or null when the library is not loaded, has no such export, or the name
// is null. Loads nothing and takes no reference.
void* LibraryFunctionByOrdinal(const char16_t* library, uint16_t ordinal);

// GetModuleFileNameW semantics: writes at most capacity units; answers the units
// written without the terminator, capacity when the path was cut (the buffer then
// holds a cut, terminated text), 0 on failure. module null = the host executable.
uint32_t ModuleFileName(Module* module, char16_t* buffer, uint32_t capacity);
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

// GetFileAttributesW: the attribute bits, or kInvalidFileAttributes with LastError set
// (also for a null path).
uint32_t FileAttributes(const char16_t* path);

// Opens for binary reading. denyWrite refuses other writers while it is open.
// Null on failure, with *crtError set to the run-time library's error number (errno)
// and LastError set.
File* OpenRead(const char16_t* path, bool denyWrite, int32_t* crtError);
// The file's size in bytes, or -1 (also for a null file).
int64_t FileSize(File* file);
// Reads up to size bytes; answers the bytes read. *crtError (crtError may be null) gets 0,
// errno on a failed read, or EINVAL with 0 bytes for a null file or buffer.
uint32_t ReadFile(File* file, void* buffer, uint32_t size, int32_t* crtError);
// Closes the file; null is ignored.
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

// Loads an executable as a data file: none of its code may run. Null on failure, with
// LastError set.
Module* LoadDataFile(const char16_t* path);
// Releases a data file; null is ignored.
void FreeDataFile(Module* module);
// LoadStringW semantics: copies string resource id into buffer (capacity in units,
// terminator included); answers its length without the terminator, 0 when absent (with
// LastError set) or when buffer is null.
int32_t LoadStringResource(Module* module, uint32_t id, char16_t* buffer, int32_t capacity);

// A module's resource of a named type ("TARN"). Find, load and lock are separate
// steps because each can fail on its own and the caller reports which one did; each
// answers null (or 0) with LastError set when it fails, and for a null type name or
// resource.
ResourceInfo* FindModuleResource(Module* module, uint32_t id, const char16_t* typeName);
uint32_t ResourceSize(Module* module, ResourceInfo* resource);
LoadedResource* LoadResource(Module* module, ResourceInfo* resource);
// Read-only memory of the module; never released.
const void* LockResource(LoadedResource* loaded);

// ---------------------------------------------------------------------------------
// Menus (popup menus as the editor receives them)
// ---------------------------------------------------------------------------------

constexpr uint32_t kMenuString = 0x0;
constexpr uint32_t kMenuGrayed = 0x1;
constexpr uint32_t kMenuDisabled = 0x2;
constexpr uint32_t kMenuPopup = 0x10;
constexpr uint32_t kMenuSeparator = 0x800;
constexpr uint32_t kMenuNoItem = 0xFFFFFFFF; // MenuItemId of a submenu or a bad position

// A new empty popup menu, or null. The caller (or the host it is handed to) owns it.
Menu* CreatePopupMenu();
// Destroys the menu and its submenus; null is ignored.
void DestroyMenu(Menu* menu);
// AppendMenuW: flags from above; idOrSubmenu is the command ID, or the Menu* of a
// popup (which the menu then owns). label is ignored for separators. False when the
// item could not be added (also for a null menu).
bool AppendMenuItem(Menu* menu, uint32_t flags, uintptr_t idOrSubmenu, const char16_t* label);
// The number of items, or -1 for a null or destroyed menu.
int32_t MenuItemCount(Menu* menu);
// Command ID at the position: 0 for a separator, kMenuNoItem for a submenu or a position
// (or menu) that holds no item.
uint32_t MenuItemId(Menu* menu, int32_t position);
// The submenu at the position, or null when the item there is none or no submenu.
Menu* SubMenu(Menu* menu, int32_t position);
// GetMenuStringW by position: copies at most capacity - 1 units and a terminator;
// answers the units copied, 0 when the position holds no item.
int32_t MenuString(Menu* menu, int32_t position, char16_t* buffer, int32_t capacity);
// GetMenuState by position: the state flags (kMenuGrayed, kMenuDisabled, kMenuSeparator,
// kMenuPopup), or kMenuNoItem. For a submenu only the low byte holds flags; the next
// byte is the submenu's item count. A separator reads as kMenuSeparator | kMenuGrayed |
// kMenuDisabled.
uint32_t MenuState(Menu* menu, int32_t position);

// ---------------------------------------------------------------------------------
// Threads, fonts, the shell, Windows Sockets (the update check)
// ---------------------------------------------------------------------------------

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
Font* CreateGdiFont(const FontRequest& request);
void DeleteGdiFont(Font* font);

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
// WSACleanup: once for each SocketsStartup that answered true, never otherwise.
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
// Closes the socket; kInvalidSocket is ignored.
void CloseSocket(Socket socket);

// ---------------------------------------------------------------------------------
// Global memory (the blocks EDITDATA is handed over in) and the ANSI code page
// ---------------------------------------------------------------------------------

// GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT): a handle to size zeroed bytes, or null with
// LastError set. The caller (or the host it hands the handle to) frees it.
void* GlobalAllocZeroed(uint32_t size);
// GlobalLock: the handle's memory, or null (also for a null handle). Fixed memory stays
// where it is.
void* GlobalLockBlock(void* handle);
// GlobalUnlock; null does nothing.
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
// The installed handler, or null when none is.
InvalidParameterHandler GetInvalidParameterHandler();
// Installs handler; answers the one it replaced.
InvalidParameterHandler SetInvalidParameterHandler(InvalidParameterHandler handler);
// Reports an invalid parameter as the run-time's secure functions do: calls the
// installed handler and returns when it returns. With no handler installed the
// run-time would end the process; this layer returns instead, so the caller's
// failure result stands.
void RaiseInvalidParameter();

} // namespace Os
