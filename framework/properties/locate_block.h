// Where the Kestrune::Properties block of an EDITDATA starts.
#pragma once

#include "framework/properties/editdata_format.h"

#include <cstdint>

namespace Kestrune {
namespace Properties {

// The block's offset from extPrivateOffset. An offset below 20 is shown in the "Old
// Kestrune props" box, one beyond extSizeBytes - 20 in the "Kestrune offset invalid"
// box; both fall back to 20. The answer is not checked further: the block head may
// still lie outside the view (ReadBlockHead says so).
uint32_t LocatePropertiesBlock(EditDataView view);

} // namespace Properties
} // namespace Kestrune
