// The Extension's slot in the run data block, for flags other than the declared ones.
#include "framework/runtime/run_data_slot.h"

#include "framework/base/diagnostics.h"

#include <cstring>

namespace Tarn {

uint32_t ExtensionSlotOffset(uint32_t objectFlags) {
    uint32_t offset = 184;
    if (objectFlags & (0x10 | 0x20 | 0x200)) offset += 120;
    if (objectFlags & 0x20) offset += 80;
    if (objectFlags & 0x10) offset += 158;
    if (objectFlags & 0x200) offset += 36;
    if (objectFlags & 0x100) offset += 174;
    return offset;
}

ExtensionBase* ExtensionAtFlagSlot(const Host::RunData* rd) {
    if (!rd) return nullptr;
    const uint32_t offset = ExtensionSlotOffset(rd->ObjectFlags);
    if (offset > sizeof(Host::RunData) - sizeof(void*)) {
        // Only flags this module did not declare get here; the block ends at 676.
        Kestrune::LogLine(0,
                          u"Object flags 0x%x place the extension outside the run data "
                          u"block; ignoring the call.\n",
                          rd->ObjectFlags);
        return nullptr;
    }
    void* slot;
    std::memcpy(&slot, reinterpret_cast<const uint8_t*>(rd) + offset, sizeof slot);
    return static_cast<ExtensionBase*>(slot);
}

} // namespace Tarn
