// Win32 backend: executables loaded as data files, their strings, and a module's
// resources of a named type.
#include "platform/win32/win32.h"

namespace Os {

void* LoadDataFile(const char16_t* path) {
    // As a data file: the system maps it without running any of its code.
    return ::LoadLibraryExW(Win32::Wide(path), nullptr, LOAD_LIBRARY_AS_DATAFILE);
}

void FreeDataFile(void* module) {
    if (module) ::FreeLibrary(static_cast<HMODULE>(module));
}

int32_t LoadStringResource(void* module, uint32_t id, char16_t* buffer, int32_t capacity) {
    return ::LoadStringW(static_cast<HINSTANCE>(module), id, Win32::Wide(buffer), capacity);
}

ResourceInfo* FindResource(void* module, uint32_t id, const char16_t* typeName) {
    return reinterpret_cast<ResourceInfo*>(
        ::FindResourceW(static_cast<HMODULE>(module), MAKEINTRESOURCEW(id), Win32::Wide(typeName)));
}

uint32_t ResourceSize(void* module, ResourceInfo* resource) {
    return ::SizeofResource(static_cast<HMODULE>(module), reinterpret_cast<HRSRC>(resource));
}

void* LoadResource(void* module, ResourceInfo* resource) {
    return ::LoadResource(static_cast<HMODULE>(module), reinterpret_cast<HRSRC>(resource));
}

const void* LockResource(void* loaded) {
    return ::LockResource(static_cast<HGLOBAL>(loaded));
}

} // namespace Os
