// The persisted EDITDATA format: the host header (eHeader), the Kestrune::Properties block
// head, its checkbox bits and its data entries. Saved projects hold these bytes, so every
// offset and width here is binding.
//
// Everything is read and written little-endian through byte shifts, never through a
// pointer to a struct, and every read is checked against the bytes the caller says it may
// touch (an EditDataView's size). The bounds arithmetic is done in 64 bits or by
// subtraction, so a stored size or offset can never wrap it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Kestrune {

// ---------------------------------------------------------------------------------
// Constants of the layout
// ---------------------------------------------------------------------------------

// Where this build puts the Kestrune::Properties block (nothing of the extension's own
// lies between eHeader and it).
constexpr uint32_t kPropertiesBlockOffset = 20;
// The block head before the checkbox bits.
constexpr uint32_t kPropertiesHeadBytes = 20;
// "1TSK" read as a little-endian 32-bit number.
constexpr uint32_t kPropertiesMagic = 0x4B535431;
// A value's stored length is limited so that entrySize stays meaningful.
constexpr uint32_t kEditDataMaxValueBytes = 65535;

// Field offsets in the block head, from the block's start.
constexpr uint32_t kBlockMagicAt = 0;
constexpr uint32_t kBlockHashTitlesAndTypesAt = 4;
constexpr uint32_t kBlockHashTypesAt = 8;
constexpr uint32_t kBlockPropCountAt = 12;
constexpr uint32_t kBlockReservedAt = 14;
constexpr uint32_t kBlockTotalSizeBytesAt = 16;

// Field offsets in a data entry.
constexpr uint32_t kEntrySizeAt = 0;
constexpr uint32_t kEntryTypeIdAt = 4;
constexpr uint32_t kEntryTitleLengthAt = 6;
constexpr uint32_t kEntryTitleAt = 7;

// Checkbox bytes for count properties.
constexpr uint32_t CheckboxByteCount(uint32_t count) {
    return count / 8 + (count % 8 ? 1 : 0);
}

// ---------------------------------------------------------------------------------
// Little-endian access
// ---------------------------------------------------------------------------------

inline uint16_t LoadU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t LoadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void StoreU16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void StoreU32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

// The bytes of one EDITDATA that may be touched: for a host block its extSizeBytes, for a
// file its length. data may be null only with size 0.
struct EditDataView {
    const uint8_t* data = nullptr;
    uint32_t size = 0;

    // True when [offset, offset + length) lies inside the view.
    bool Holds(uint32_t offset, uint32_t length) const {
        return offset <= size && length <= size - offset;
    }
    // A read that answers false (and leaves *out alone) when it would leave the view.
    bool U32(uint32_t offset, uint32_t* out) const;
};

// The same for writing.
struct EditDataSpan {
    uint8_t* data = nullptr;
    uint32_t size = 0;

    EditDataView View() const { return EditDataView{data, size}; }
    bool Holds(uint32_t offset, uint32_t length) const { return View().Holds(offset, length); }
    bool PutU32(uint32_t offset, uint32_t v);
};

// ---------------------------------------------------------------------------------
// eHeader: the host's header, at offset 0
// ---------------------------------------------------------------------------------
// The one description of it, for the module and the simulated host alike (which is why
// this part needs nothing but this header): five u32 fields, little-endian.

constexpr uint32_t kEHeaderBytes = 20;

constexpr uint32_t kExtSizeBytesAt = 0;      // total size, header included
constexpr uint32_t kExtCapacityBytesAt = 4;  // the largest size the block has had
constexpr uint32_t kExtVersionAt = 8;        // the writing extension's version
constexpr uint32_t kExtObjectIdAt = 12;      // host-owned
constexpr uint32_t kExtPrivateOffsetAt = 16; // 20 in smart-property data, 0 before it existed

struct eHeader {
    uint32_t extSizeBytes = 0;
    uint32_t extCapacityBytes = 0;
    uint32_t extVersion = 0;
    uint32_t extObjectId = 0;
    uint32_t extPrivateOffset = 0;
};

// False when the view holds fewer than 20 bytes.
inline bool ReadEHeader(EditDataView view, eHeader* out) {
    if (!view.Holds(0, kEHeaderBytes)) return false;
    out->extSizeBytes = LoadU32(view.data + kExtSizeBytesAt);
    out->extCapacityBytes = LoadU32(view.data + kExtCapacityBytesAt);
    out->extVersion = LoadU32(view.data + kExtVersionAt);
    out->extObjectId = LoadU32(view.data + kExtObjectIdAt);
    out->extPrivateOffset = LoadU32(view.data + kExtPrivateOffsetAt);
    return true;
}
// Writes all five fields at offset 0; the caller provides 20 bytes.
inline void WriteEHeader(uint8_t* at, const eHeader& header) {
    StoreU32(at + kExtSizeBytesAt, header.extSizeBytes);
    StoreU32(at + kExtCapacityBytesAt, header.extCapacityBytes);
    StoreU32(at + kExtVersionAt, header.extVersion);
    StoreU32(at + kExtObjectIdAt, header.extObjectId);
    StoreU32(at + kExtPrivateOffsetAt, header.extPrivateOffset);
}

// A host block bounded by its own extSizeBytes. The host always hands over at least the
// 20-byte eHeader; a stored size below that is taken as just the header.
EditDataView ViewOfHostBlock(const void* edPtr);
EditDataSpan SpanOfHostBlock(void* edPtr);

// ---------------------------------------------------------------------------------
// The Kestrune::Properties block head, decoded
// ---------------------------------------------------------------------------------

namespace Properties {

// The head of a Kestrune::Properties block (the hashes are stored as written: the
// complements of the definition's hashes).
struct BlockHead {
    uint32_t magic = 0;
    uint32_t hashTitlesAndTypes = 0;
    uint32_t hashTypes = 0;
    uint16_t propCount = 0;
    uint16_t reserved = 0;
    uint32_t totalSizeBytes = 0;
};

// False when the 20-byte head at blockOffset does not lie inside the view.
bool ReadBlockHead(EditDataView view, uint32_t blockOffset, BlockHead* out);
// Writes the 20-byte head; the caller provides the bytes.
void WriteBlockHead(uint8_t* at, const BlockHead& head);

// ---------------------------------------------------------------------------------
// Checkbox bits
// ---------------------------------------------------------------------------------

// Bit (index mod 8) of byte (index div 8) after the head of the block at blockOffset.
// Reads answer false outside the view; the caller checks index against propCount.
bool ReadCheckboxBit(EditDataView view, uint32_t blockOffset, uint32_t index, bool* checked);
bool WriteCheckboxBit(EditDataSpan span, uint32_t blockOffset, uint32_t index, bool checked);
// In a plain checkbox byte array (the builder's, before it becomes a block).
inline void SetCheckboxBit(uint8_t* bits, uint32_t index, bool checked) {
    const uint8_t mask = static_cast<uint8_t>(1u << (index % 8));
    if (checked)
        bits[index / 8] = static_cast<uint8_t>(bits[index / 8] | mask);
    else
        bits[index / 8] = static_cast<uint8_t>(bits[index / 8] & ~mask);
}

// ---------------------------------------------------------------------------------
// Data entries
// ---------------------------------------------------------------------------------

// One entry, located and checked: its head and its whole entrySize lie inside the view,
// and entrySize covers the 7-byte head and the title.
struct Entry {
    uint32_t offset = 0; // of the entry in the EDITDATA
    uint32_t entrySize = 0;
    uint16_t typeId = 0;
    uint8_t titleLength = 0;

    uint32_t TitleOffset() const { return offset + kEntryTitleAt; }
    uint32_t ValueOffset() const { return offset + kEntryTitleAt + titleLength; }
    uint32_t ValueSize() const { return entrySize - kEntryTitleAt - titleLength; }
};

// The offset of the block's first entry: blockOffset + 20 + ceil(propCount / 8). Answers 0
// when the head does not lie inside the view.
uint32_t FirstEntry(EditDataView view, uint32_t blockOffset);
// The entry at offset; false when it does not lie whole inside the view.
bool ReadEntry(EditDataView view, uint32_t offset, Entry* out);
// The entry of a JSON index by stepping from FirstEntry, format only (no definition
// rules); false when index >= propCount or a step leaves the view.
bool EntryAtIndex(EditDataView view, uint32_t blockOffset, uint32_t index, Entry* out);

// Internal_DataAt(): the entry of a JSON index in the block at offset 20, or false when
// that property has no value entry (IsNoValueType) or cannot be found. Shows the
// "Premature function call" box when the language's "Properties" is not an array.
bool DataAt(EditDataView view, uint32_t index, Entry* out);

// An entry's title (its titleLength bytes, UTF-8) and typeId, for messages and traces.
struct PropName {
    std::string title;
    uint16_t typeId = 0;
};
PropName ReadPropName(EditDataView view, const Entry& entry);

// The title bytes an entry stores for a title of length bytes: titleLength is one byte and
// the size calculation counts at most 254, so both cut there.
inline uint32_t StoredTitleLength(size_t length) {
    return length < 254 ? static_cast<uint32_t>(length) : 254u;
}

// Appends one entry in the stored format: entrySize, typeId, titleLength, the title and
// the value. The title is cut to StoredTitleLength. False (nothing appended) when the
// value is longer than kEditDataMaxValueBytes or memory runs out.
bool AppendEntry(std::vector<uint8_t>& stream, uint16_t typeId, const char* title,
                 size_t titleBytes, const void* value, uint32_t valueSize);

} // namespace Properties
} // namespace Kestrune
