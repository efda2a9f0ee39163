// LocatePropertiesBlock: the block offset of an EDITDATA, with its two fallbacks.
#include "framework/properties/locate_block.h"

#include "framework/base/diagnostics.h"

namespace Kestrune {
namespace Properties {

uint32_t LocatePropertiesBlock(EditDataView view) {
    eHeader header;
    if (!ReadEHeader(view, &header)) return kPropertiesBlockOffset;
    uint32_t offset = header.extPrivateOffset;
    if (offset < kEHeaderBytes) {
        WarningBox(u"Old Kestrune props",
                   u"No offset found. Falling back to default. Resetting properties recommended.");
        return kPropertiesBlockOffset;
    }
    // Subtracting from a size below 20 would wrap: such a block has no room for any offset.
    if (header.extSizeBytes < kEHeaderBytes || offset > header.extSizeBytes - kEHeaderBytes) {
        WarningBox(u"Kestrune offset invalid", u"Offset is too high!");
        return kPropertiesBlockOffset;
    }
    return offset;
}

} // namespace Properties
} // namespace Kestrune
