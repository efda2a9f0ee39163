// The Extension's slot in the run data block: what is not inline.
#include "framework/runtime/run_data_slot.h"

#include "framework/core/diagnostics.h"

namespace Tarn {

ExtensionBase* ExtensionOutsideBlock(uint32_t objectFlags) {
    // Only flags this module did not declare get here; the block ends at 676.
    Kestrune::LogLine(0,
                      u"Object flags 0x%x place the extension outside the run data "
                      u"block; ignoring the call.\n",
                      objectFlags);
    return nullptr;
}

} // namespace Tarn
