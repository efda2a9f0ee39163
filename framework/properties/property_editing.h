// Reading and storing one property's value in an EDITDATA: what the sheet exports (and the
// image-list editor) share.
#pragma once

#include "framework/properties/editdata_format.h"
#include "host/property_values.h"

#include <cstdint>

namespace Host {
struct MainRecord;
}

namespace Kestrune {

// GetProperty(): a new value object for property identifier id of the EDITDATA in view
// (its block at offset 20), or null after telling the user what is wrong. Text and Edit
// button rows give their definition text; rows without a value give null silently.
Host::PropValue* GetProperty(EditDataView view, uint32_t id);

// Stores n bytes as the value of the property at JSON index. Rewrites in place when the
// length stays; otherwise has the host reallocate EDITDATA (call-function code 5) and
// points edPtr at the new block. A refused reallocation leaves EDITDATA as it was. Never
// reads or writes outside the block's extSizeBytes.
void SetPropertyData(Host::MainRecord* record, void*& edPtr, uint32_t index, const uint8_t* bytes,
                     uint32_t n);

// The JSON index of a property identifier, or false for one below 0x80000.
inline bool IndexOfPropId(uint32_t id, uint32_t* index) {
    if (id < 0x80000) return false;
    *index = id - 0x80000;
    return true;
}

} // namespace Kestrune
