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
