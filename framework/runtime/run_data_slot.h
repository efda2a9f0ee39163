// Where the run data block keeps the object's Extension.
#pragma once

#include "host/host_records.h"

#include <cstdint>

namespace Tarn {

class ExtensionBase;

// Byte offset of the Extension pointer for the object flags: 184, then 120 when any of
// 0x10, 0x20, 0x200 is set, 80 for 0x20, 158 for 0x10, 36 for 0x200 and 174 for 0x100.
// The declared flags 0x310 give 672.
uint32_t ExtensionSlotOffset(uint32_t objectFlags);
// The Extension of a run data block, or null: none made yet, or flags whose slot lies
// outside the 676-byte block (logged).
ExtensionBase* ExtensionOf(const Host::RunData* rd);

} // namespace Tarn
