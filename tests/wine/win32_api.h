// The few Win32 functions and records the Wine tests call, declared here so that the
// tests keep <windows.h> out as the rest of the tree does. Signatures are the system's;
// handles are opaque pointers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Win32 {

using Handle = void*;
using Module = void*;
using Menu = void*;
using Key = void*;

// Has the loader look for a DLL's own imports beside that DLL, so it matters only when the path
// given is a full one.
constexpr uint32_t kLoadWithAlteredSearchPath = 0x8;
// Combines with the image resource flag below, 0x2 | 0x20 = 0x22, to map a module for its
// resources without running its entry point.
constexpr uint32_t kLoadLibraryAsDatafile = 0x2;
constexpr uint32_t kLoadLibraryAsImageResource = 0x20;
constexpr uint32_t kPageReadWrite = 0x04;
constexpr uint32_t kMenuByPosition = 0x400;
constexpr uint32_t kRegSz = 1;
constexpr uint32_t kKeyAllAccess = 0xF003F;
// A predefined root is a fixed number in pointer form, not an address to read through. This is a
// function because reinterpret_cast may not appear in a constant expression.
inline Key CurrentUser() {
    return reinterpret_cast<Key>(static_cast<uintptr_t>(0x80000001));
}
// Resource types given as numbers.
inline const wchar_t* IntResource(uint16_t id) {
    // The system reads a pointer whose upper bits are all zero as a number, so 16 becomes the
    // address 16 and is never dereferenced. This serves for resource names as well as types.
    return reinterpret_cast<const wchar_t*>(static_cast<uintptr_t>(id));
}
constexpr uint16_t kResourceRcData = 10;
constexpr uint16_t kResourceVersion = 16;

} // namespace Win32

#define WIN32_API extern "C" __declspec(dllimport)
// On 32-bit x86 the callee pops its arguments, so a parameter list that differs from the system's
// would unbalance the stack.
#define WIN32_CALL __attribute__((stdcall))

// clang-format off
// kernel32
WIN32_API Win32::Module WIN32_CALL LoadLibraryExW(const wchar_t* path, Win32::Handle file, uint32_t flags);
WIN32_API int WIN32_CALL FreeLibrary(Win32::Module module);
WIN32_API void* WIN32_CALL GetProcAddress(Win32::Module module, const char* name);
WIN32_API Win32::Module WIN32_CALL GetModuleHandleW(const wchar_t* name);
// Capacities here count wchar_t units, not bytes.
WIN32_API uint32_t WIN32_CALL GetModuleFileNameW(Win32::Module module, wchar_t* buffer, uint32_t capacity);
// Takes capacity before buffer, the reverse of GetModuleFileNameW.
WIN32_API uint32_t WIN32_CALL GetTempPathW(uint32_t capacity, wchar_t* buffer);
WIN32_API uint32_t WIN32_CALL GetLongPathNameW(const wchar_t* shortPath, wchar_t* buffer, uint32_t capacity);
WIN32_API uint32_t WIN32_CALL GetCurrentProcessId();
WIN32_API uint32_t WIN32_CALL GetCurrentThreadId();
WIN32_API int WIN32_CALL VirtualProtect(void* address, size_t size, uint32_t protect, uint32_t* oldProtect);
// The resource calls run in the order find, load, lock. SizeofResource takes what FindResourceW
// returned, not the loaded handle.
WIN32_API void* WIN32_CALL FindResourceW(Win32::Module module, const wchar_t* name, const wchar_t* type);
WIN32_API void* WIN32_CALL LoadResource(Win32::Module module, void* resource);
WIN32_API void* WIN32_CALL LockResource(void* loaded);
WIN32_API uint32_t WIN32_CALL SizeofResource(Win32::Module module, void* resource);
// user32
WIN32_API int WIN32_CALL LoadStringW(Win32::Module module, uint32_t id, wchar_t* buffer, int capacity);
WIN32_API int WIN32_CALL GetMenuItemCount(Win32::Menu menu);
// Reads item as a command ID unless flags hold kMenuByPosition.
WIN32_API int WIN32_CALL GetMenuStringW(Win32::Menu menu, uint32_t item, wchar_t* buffer, int capacity, uint32_t flags);
WIN32_API uint32_t WIN32_CALL GetMenuItemID(Win32::Menu menu, int position);
WIN32_API Win32::Menu WIN32_CALL GetSubMenu(Win32::Menu menu, int position);
WIN32_API uint32_t WIN32_CALL GetMenuState(Win32::Menu menu, uint32_t item, uint32_t flags);
WIN32_API int WIN32_CALL DestroyMenu(Win32::Menu menu);
WIN32_API int WIN32_CALL IsMenu(Win32::Menu menu);
// advapi32
WIN32_API int32_t WIN32_CALL RegCreateKeyExW(Win32::Key key, const wchar_t* subKey, uint32_t reserved, wchar_t* className,
                                             uint32_t options, uint32_t access, void* security, Win32::Key* result,
                                             uint32_t* disposition);
// The size is in bytes and, for kRegSz, includes the terminator. The registry calls return 0 on
// success, the opposite of FreeLibrary or VirtualProtect.
WIN32_API int32_t WIN32_CALL RegSetValueExW(Win32::Key key, const wchar_t* name, uint32_t reserved, uint32_t type,
                                            const void* data, uint32_t size);
WIN32_API int32_t WIN32_CALL RegDeleteValueW(Win32::Key key, const wchar_t* name);
WIN32_API int32_t WIN32_CALL RegCloseKey(Win32::Key key);
// clang-format on

#undef WIN32_API
#undef WIN32_CALL
