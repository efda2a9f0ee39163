// Filling the export table by name.
#include "simhost/module_exports.h"

#include "platform/module_loader.h"
#include "simhost/linked_platform.h"

#include <cstring>

// Turns a module path into a table of typed function pointers, looked up by name. Load first
// releases what the table held, and in the linked build runs afterLoad before the lookups; it
// keeps the handle only when Initialize was found, while other absent exports are just listed in
// missing. Unload resets the whole object, so pointers copied out of it must not be called
// afterwards.
bool ModuleExports::Load(const std::u16string& modulePath) {
    Unload();
    Os::Module* handle = Os::LoadModule(modulePath.c_str());
    if (!handle) return false;
    if (gLinkedPlatform && gLinkedPlatform->afterLoad) gLinkedPlatform->afterLoad(handle);
        // GetProcAddress answers untyped code addresses; each is given its declared type.
#define SIMHOST_EXPORT_FILL(name)                                                                  \
    {                                                                                              \
        void* found = Os::ModuleFunction(handle, #name);                                           \
        std::memcpy(&name, &found, sizeof found);                                                  \
        if (!found && std::strcmp(#name, "DllMain") != 0) missing.push_back(#name);                \
    }
    SIMHOST_MODULE_EXPORTS(SIMHOST_EXPORT_FILL)
    SIMHOST_EXPORT_FILL(Kestrune_Invalid_Parameter)
#undef SIMHOST_EXPORT_FILL
    if (!Initialize) {
        Os::UnloadModule(handle);
        std::vector<std::string> keep;
        // Unload clears missing as well, so the list is set aside and put back for the caller to
        // report. The handle was never stored in module, so Unload does not free it twice.
        keep.swap(missing);
        Unload();
        missing.swap(keep);
        return false;
    }
    module = handle;
    path = modulePath;
    return true;
}

void ModuleExports::Unload() {
    if (module) Os::UnloadModule(module);
    *this = ModuleExports();
}

std::u16string ModuleExports::DefaultPath() {
    if (gLinkedPlatform && gLinkedPlatform->modulePath) return gLinkedPlatform->modulePath();
    char16_t buffer[1024] = {};
    const uint32_t length = Os::ModuleFileName(nullptr, buffer, 1024);
    // A length of 1024 means the path was cut off; the folder is then empty and the result is the
    // bare file name.
    std::u16string folder(buffer, length < 1024 ? length : 0);
    const size_t slash = folder.find_last_of(u"\\/");
    // Keeps the separator: "C:\app\host.exe" gives "C:\app\".
    folder = slash == std::u16string::npos ? std::u16string() : folder.substr(0, slash + 1);
    return folder + DefaultModuleName();
}

// Returns a reference so that a program can assign another name, which it must do before calling
// DefaultPath.
std::u16string& ModuleExports::DefaultModuleName() {
    static std::u16string name = u"Quillmoth.mfx";
    return name;
}
