// Win32 backend: modules, their paths, long path names and the command line.
#include "platform/win32/win32.h"

namespace Os {

void* LoadedModule(const char16_t* name) {
    return ::GetModuleHandleW(Win32::Wide(name));
}

bool ModuleExports(void* module, const char* functionName) {
    return ModuleFunction(module, functionName) != nullptr;
}

void* LoadModule(const char16_t* path) {
    return ::LoadLibraryW(Win32::Wide(path));
}

void* ModuleFunction(void* module, const char* name) {
    if (!module || !name) return nullptr;
    return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(module), name));
}

void* LibraryFunctionByOrdinal(const char16_t* library, uint16_t ordinal) {
    if (!library || ordinal == 0) return nullptr;
    HMODULE module = ::GetModuleHandleW(Win32::Wide(library));
    if (!module) return nullptr;
    return reinterpret_cast<void*>(
        ::GetProcAddress(module, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(ordinal))));
}

void FreeModule(void* module) {
    if (module) ::FreeLibrary(static_cast<HMODULE>(module));
}

uint32_t ModuleFileName(void* module, char16_t* buffer, uint32_t capacity) {
    if (!buffer || capacity == 0) {
        ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    const DWORD written =
        ::GetModuleFileNameW(static_cast<HMODULE>(module), Win32::Wide(buffer), capacity);
    // Windows XP leaves a cut path without its terminator; later versions terminate it.
    if (written >= capacity) buffer[capacity - 1] = 0;
    return written;
}

uint32_t LongPathName(const char16_t* source, char16_t* buffer, uint32_t capacity) {
    return ::GetLongPathNameW(Win32::Wide(source), Win32::Wide(buffer), capacity);
}

const char16_t* CommandLine() {
    const wchar_t* commandLine = ::GetCommandLineW();
    return commandLine ? reinterpret_cast<const char16_t*>(commandLine) : u"";
}

} // namespace Os
