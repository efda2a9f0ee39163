// Where the run data block keeps the object's Extension.
#pragma once

#include "host/host_records.h"

#include <cstdint>

namespace Tarn {

class ExtensionBase;

// The flags GetRunObjectInfos declares; their slot is the block's last field.
constexpr uint32_t kDeclaredObjectFlags = 0x310;

// Byte offset of the Extension pointer for the object flags: 184, then 120 when any of
// 0x10, 0x20, 0x200 is set, 80 for 0x20, 158 for 0x10, 36 for 0x200 and 174 for 0x100.
// The declared flags 0x310 give 672.
uint32_t ExtensionSlotOffset(uint32_t objectFlags);

// ExtensionOf for flags other than the declared ones: the slot from the flags, or null
// (logged) when it lies outside the 676-byte block.
ExtensionBase* ExtensionAtFlagSlot(const Host::RunData* rd);

// The Extension of a run data block, or null when none was made yet. Inline: every call
// from the host starts here, and the host passes the declared flags.
inline ExtensionBase* ExtensionOf(const Host::RunData* rd) {
    if (rd && rd->ObjectFlags == kDeclaredObjectFlags)
        return static_cast<ExtensionBase*>(rd->Extension);
    return ExtensionAtFlagSlot(rd);
}

} // namespace Tarn
