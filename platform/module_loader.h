// Loading a module to call its code: for the tools and the tests that drive the module as
// the host does. The module itself never loads code, so this is not part of os.h; both
// backends implement it beside the rest of the contract.
#pragma once

#include "platform/os.h"

namespace Os {

// Loads a module for use (LoadLibraryW); null on failure. On the sim OS, the path of
// Sim::kModule loads the module linked into the process, whose functions were registered
// by name.
Module* LoadModule(const char16_t* path);
// GetProcAddress: the named export, or null (also for a null module).
void* ModuleFunction(Module* module, const char* name);
// FreeLibrary; null does nothing.
void UnloadModule(Module* module);

} // namespace Os
