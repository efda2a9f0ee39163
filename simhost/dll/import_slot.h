// Windows build: the import address slots of a loaded PE32 image, so that a host can
// point a module's imports (MessageBoxW, Winsock) at its own stand-ins.
#pragma once

#include <cstdint>

// The slot of dll!function imported by name (dll name case ignored), or null.
void** SimHostImportSlot(void* module, const char* dll, const char* function);
// The slot of dll!#ordinal imported by ordinal, or null.
void** SimHostImportSlotByOrdinal(void* module, const char* dll, uint16_t ordinal);
// Writes value into slot, making its page writable for the write and restoring the page's
// protection after; false (nothing written) when the page cannot be made writable.
bool SimHostWriteImportSlot(void** slot, void* value);
