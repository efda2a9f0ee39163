// Windows build: the import address slot of dll!function (imported by name) in a loaded
// PE32 image, or null. The caller makes the page writable before it writes the slot.
#pragma once

void** SimHostImportSlot(void* module, const char* dll, const char* function);
