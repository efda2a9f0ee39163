// Where the run data block keeps the object's Extension.
#pragma once

#include "host/host_records.h"

#include <cstdint>
#include <cstring>

namespace Tarn {

class ExtensionBase;

// The flags GetRunObjectInfos declares; their slot is the block's last field.
constexpr uint32_t kDeclaredObjectFlags = 0x310;

// Byte offset of the Extension pointer for the object flags: 184, then 120 when any of
// 0x10, 0x20, 0x200 is set, 80 for 0x20, 158 for 0x10, 36 for 0x200 and 174 for 0x100.
// The declared flags 0x310 give 672.
inline uint32_t ExtensionSlotOffset(uint32_t objectFlags) {
    uint32_t offset = 184;
    if (objectFlags & (0x10 | 0x20 | 0x200)) offset += 120;
    if (objectFlags & 0x20) offset += 80;
    if (objectFlags & 0x10) offset += 158;
    if (objectFlags & 0x200) offset += 36;
    if (objectFlags & 0x100) offset += 174;
    return offset;
}

// Logs flags whose slot lies outside the block; answers null.
ExtensionBase* ExtensionOutsideBlock(uint32_t objectFlags);

// The Extension of a run data block, or null: none made yet, or flags whose slot lies
// outside the 676-byte block (logged). Inline: every call from the host starts here.
inline ExtensionBase* ExtensionOf(const Host::RunData* rd) {
    if (!rd) return nullptr;
    if (rd->ObjectFlags == kDeclaredObjectFlags) return static_cast<ExtensionBase*>(rd->Extension);
    const uint32_t offset = ExtensionSlotOffset(rd->ObjectFlags);
    if (offset > sizeof(Host::RunData) - sizeof(void*))
        return ExtensionOutsideBlock(rd->ObjectFlags);
    void* slot;
    std::memcpy(&slot, reinterpret_cast<const uint8_t*>(rd) + offset, sizeof slot);
    return static_cast<ExtensionBase*>(slot);
}

} // namespace Tarn
