// The EDITDATA size of a new object, computed from the definition's "Properties".
#pragma once

#include <cstdint>

namespace Kestrune {

// Host header (20) and the properties block head (20), before the checkbox bytes.
constexpr uint32_t kEditDataFixedBytes = 40;
// Each data entry's head: entrySize (4), typeId (2), titleLength (1).
constexpr uint32_t kEditDataEntryHeadBytes = 7;
// titleLength is one byte; the size counts at most this many title bytes.
constexpr uint32_t kEditDataMaxTitleBytes = 254;
// The host keeps a new object's EDITDATA size in 16 bits.
constexpr uint32_t kEditDataSizeLimit = 65535;

// The expected size of a new object's EDITDATA, from the "Properties" array of the language
// in use (anything but an array counts as empty). Unknown types are shown in a box and add
// nothing; a total of 65535 or more is shown in a box and answered modulo 65536 (object
// creation then refuses it).
uint16_t GetEDITDATASizeFromJSON();

} // namespace Kestrune
