// Win32 backend: executables loaded as data files, their strings, and a module's
// resources of a named type.
#include "platform/win32/win32.h"

namespace Os {

Module* LoadDataFile(const char16_t* path) {
    // As a data file: the system maps it without running any of its code.
    return Win32::AsModule(::LoadLibraryExW(Win32::Wide(path), nullptr, LOAD_LIBRARY_AS_DATAFILE));
}

void FreeDataFile(Module* module) {
    if (module) ::FreeLibrary(Win32::Handle(module));
}

int32_t LoadStringResource(Module* module, uint32_t id, char16_t* buffer, int32_t capacity) {
    return ::LoadStringW(Win32::Handle(module), id, Win32::Wide(buffer), capacity);
}

ResourceInfo* FindModuleResource(Module* module, uint32_t id, const char16_t* typeName) {
    return reinterpret_cast<ResourceInfo*>(
        ::FindResourceW(Win32::Handle(module), MAKEINTRESOURCEW(id), Win32::Wide(typeName)));
}

uint32_t ResourceSize(Module* module, ResourceInfo* resource) {
    return ::SizeofResource(Win32::Handle(module), reinterpret_cast<HRSRC>(resource));
}

LoadedResource* LoadResource(Module* module, ResourceInfo* resource) {
    return reinterpret_cast<LoadedResource*>(
        ::LoadResource(Win32::Handle(module), reinterpret_cast<HRSRC>(resource)));
}

const void* LockResource(LoadedResource* loaded) {
    return ::LockResource(reinterpret_cast<HGLOBAL>(loaded));
}

} // namespace Os
