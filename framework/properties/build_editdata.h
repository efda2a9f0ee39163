// BuildEditData: a new object's EDITDATA in the current layout, from the definition's
// defaults (only the default reader takes part), and the reader chain that the
// conversion of old data (upgrade.h) shares with it.
#pragma once

#include "framework/properties/editdata_format.h"
#include "framework/properties/property_reader.h"

#include <cstdint>
#include <vector>

namespace Host {
struct MainRecord;
}

namespace Kestrune {
namespace Properties {

// The handle of fixed, zero-initialised global memory holding the new EDITDATA (unlocked;
// the caller owns it), or null after a box. Never throws.
void* BuildEditData(Host::MainRecord* record);
// The box for memory running out while properties are built or converted.
void ShowPropertyBuildOutOfMemory();

// One reader of the chain, with the names its messages use.
struct ChainReader {
    PropertyReader* reader;
    const char* name;          // "JSONPropertyReader", in messages
    const char16_t* initFails; // the trace line when its Initialise does not answer Found
};

// What the readers gave: the checkbox bytes and the entry stream, in the stored format.
struct ConvertedData {
    std::vector<uint8_t> checkboxBytes;
    std::vector<uint8_t> entries;
};

// Asks the readers for every property of context.jsonProperties: Initialise on each
// candidate (in order), the value pass, the checkbox pass. False when no reader could be
// set up (shown in a box) or the chain ran empty; the caller returns null then.
// A property no reader answers still gets an entry, with an empty value, so the block
// stays consistent. Only properties that have a checkbox (a Checkbox, or a
// "CheckboxDefaultState") get a bit; answers for the others are ignored.
bool ConvertProperties(UpgradeContext& context, const std::vector<ChainReader>& candidates,
                       ConvertedData& out);

// Writes eHeader, the block head (current hashes, complemented) and data (checkbox bytes
// then entries, for propCount properties) into new global memory; the handle, or null after
// its box. old is the header of the block being upgraded, null when creating: the new block
// keeps its object id and the larger capacity, and only a creation refuses 65535 bytes or
// more.
void* WriteNewEditData(const eHeader* old, uint32_t propCount, const uint8_t* data,
                       size_t dataSize);

} // namespace Properties
} // namespace Kestrune
