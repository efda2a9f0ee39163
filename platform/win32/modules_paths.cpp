// Win32 backend: modules, their paths, long path names and the command line.
#include "platform/win32/win32.h"

#include "platform/module_loader.h"

namespace Os {

// A null name gives the program's own module. The reference count does not rise, so the result
// must not go to UnloadModule.
Module* LoadedModule(const char16_t* name) {
    return Win32::AsModule(::GetModuleHandleW(Win32::Wide(name)));
}

bool ModuleExports(Module* module, const char* functionName) {
    return ModuleFunction(module, functionName) != nullptr;
}

Module* LoadModule(const char16_t* path) {
    return Win32::AsModule(::LoadLibraryW(Win32::Wide(path)));
}

void* ModuleFunction(Module* module, const char* name) {
    if (!module || !name) return nullptr;
    return reinterpret_cast<void*>(::GetProcAddress(Win32::Handle(module), name));
}

// Looks only in a library that is already loaded and does not load one.
void* LibraryFunctionByOrdinal(const char16_t* library, uint16_t ordinal) {
    if (!library || ordinal == 0) return nullptr;
    HMODULE module = ::GetModuleHandleW(Win32::Wide(library));
    if (!module) return nullptr;
    // GetProcAddress takes an ordinal in place of the name pointer: the number in the low word,
    // zeros above. Widening through uintptr_t gives just that.
    return reinterpret_cast<void*>(
        ::GetProcAddress(module, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(ordinal))));
}

void UnloadModule(Module* module) {
    if (module) ::FreeLibrary(Win32::Handle(module));
}

// A null module gives the program's own path. A result equal to capacity means that the path was
// cut; a complete one returns its length without the terminator.
uint32_t ModuleFileName(Module* module, char16_t* buffer, uint32_t capacity) {
    if (!buffer || capacity == 0) {
        ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    const DWORD written =
        ::GetModuleFileNameW(Win32::Handle(module), Win32::Wide(buffer), capacity);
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
