// Bounded little-endian access to the persisted EDITDATA format.
#include "framework/properties/editdata_format.h"

#include "framework/base/diagnostics.h"
#include "framework/base/module_state.h"
#include "framework/definition/language.h"
#include "framework/json/json.h"
#include "framework/properties/property_types.h"

#include <cstring>
#include <new>

namespace Kestrune {

// Decodes and encodes the stored object data, answering false instead of touching bytes outside
// the given view. Readers wrap a host block with ViewOfHostBlock, decode its head, then step from
// FirstEntry through ReadEntry, because entries vary in length and nothing stores their positions.
// DataAt adds the current language's definition to that walk, while AppendEntry produces the same
// entry layout for blocks being built. Apart from that language lookup, the functions work only on
// what the caller passes in.
bool EditDataView::U32(uint32_t offset, uint32_t* out) const {
    if (!Holds(offset, 4)) return false;
    *out = LoadU32(data + offset);
    return true;
}

bool EditDataSpan::PutU32(uint32_t offset, uint32_t v) {
    if (!Holds(offset, 4)) return false;
    StoreU32(data + offset, v);
    return true;
}

// A null pointer gives a view of size 0, so every later check for at least one byte fails. A
// non-null pointer must have its first four bytes readable, since the size is loaded before any
// bound exists.
EditDataView ViewOfHostBlock(const void* edPtr) {
    if (!edPtr) return EditDataView{};
    const uint8_t* bytes = static_cast<const uint8_t*>(edPtr);
    const uint32_t size = LoadU32(bytes + kExtSizeBytesAt);
    // A stored size of 12 becomes 20: the header can be read, but a block head at offset 20 is
    // refused because no bytes remain.
    return EditDataView{bytes, size < kEHeaderBytes ? kEHeaderBytes : size};
}

EditDataSpan SpanOfHostBlock(void* edPtr) {
    const EditDataView view = ViewOfHostBlock(edPtr);
    return EditDataSpan{static_cast<uint8_t*>(edPtr), view.size};
}

namespace Properties {

// Decodes only: the magic and the hashes are handed back unjudged, so comparing them is up to the
// caller. On false, *out keeps its old content.
bool ReadBlockHead(EditDataView view, uint32_t blockOffset, BlockHead* out) {
    if (!view.Holds(blockOffset, kPropertiesHeadBytes)) return false;
    const uint8_t* at = view.data + blockOffset;
    out->magic = LoadU32(at + kBlockMagicAt);
    out->hashTitlesAndTypes = LoadU32(at + kBlockHashTitlesAndTypesAt);
    out->hashTypes = LoadU32(at + kBlockHashTypesAt);
    out->propCount = LoadU16(at + kBlockPropCountAt);
    out->reserved = LoadU16(at + kBlockReservedAt);
    out->totalSizeBytes = LoadU32(at + kBlockTotalSizeBytesAt);
    return true;
}

void WriteBlockHead(uint8_t* at, const BlockHead& head) {
    StoreU32(at + kBlockMagicAt, head.magic);
    StoreU32(at + kBlockHashTitlesAndTypesAt, head.hashTitlesAndTypes);
    StoreU32(at + kBlockHashTypesAt, head.hashTypes);
    StoreU16(at + kBlockPropCountAt, head.propCount);
    StoreU16(at + kBlockReservedAt, head.reserved);
    StoreU32(at + kBlockTotalSizeBytesAt, head.totalSizeBytes);
}

namespace {

// The checkbox byte of index, as an offset, or false when it cannot be addressed.
bool CheckboxByteOffset(uint32_t size, uint32_t blockOffset, uint32_t index, uint32_t* out) {
    // Widened before adding, so a blockOffset near 2^32 cannot wrap to a small offset that passes
    // the check. For a block at 20, index 10 gives 20 + 20 + 1 = 41, and the callers then use bit
    // 2.
    const uint64_t offset = static_cast<uint64_t>(blockOffset) + kPropertiesHeadBytes + index / 8;
    if (offset >= size) return false;
    *out = static_cast<uint32_t>(offset);
    return true;
}

} // namespace

bool ReadCheckboxBit(EditDataView view, uint32_t blockOffset, uint32_t index, bool* checked) {
    uint32_t at = 0;
    if (!CheckboxByteOffset(view.size, blockOffset, index, &at)) return false;
    *checked = (view.data[at] >> (index % 8)) & 1;
    return true;
}

bool WriteCheckboxBit(EditDataSpan span, uint32_t blockOffset, uint32_t index, bool checked) {
    uint32_t at = 0;
    if (!CheckboxByteOffset(span.size, blockOffset, index, &at)) return false;
    // The pointer already stands on the right byte, so only the bit number is passed; the full
    // index would advance by index / 8 a second time.
    SetCheckboxBit(span.data + at, index % 8, checked);
    return true;
}

uint32_t FirstEntry(EditDataView view, uint32_t blockOffset) {
    BlockHead head;
    if (!ReadBlockHead(view, blockOffset, &head)) return 0;
    // At most 2^32 - 1 + 20 + 8192: may pass the view's end, which ReadEntry then refuses.
    const uint64_t first = static_cast<uint64_t>(blockOffset) + kPropertiesHeadBytes +
                           CheckboxByteCount(head.propCount);
    // Clamping keeps the cast lossless, and an offset equal to the size leaves no room for an
    // entry head. With propCount 10 and the block at 20, the result is 20 + 20 + 2 = 42.
    return first > view.size ? view.size : static_cast<uint32_t>(first);
}

bool ReadEntry(EditDataView view, uint32_t offset, Entry* out) {
    if (!view.Holds(offset, kEntryTitleAt)) return false;
    Entry entry;
    entry.offset = offset;
    entry.entrySize = LoadU32(view.data + offset + kEntrySizeAt);
    entry.typeId = LoadU16(view.data + offset + kEntryTypeIdAt);
    entry.titleLength = view.data[offset + kEntryTitleLengthAt];
    // Keeps ValueSize() from wrapping below zero: with a 5-byte title, 12 is an empty value and 11
    // is refused. It also guarantees at least 7 bytes of progress per entry, so a walk cannot
    // stall on a zero size.
    if (entry.entrySize < kEntryTitleAt + static_cast<uint32_t>(entry.titleLength)) return false;
    if (!view.Holds(offset, entry.entrySize)) return false;
    *out = entry;
    return true;
}

bool EntryAtIndex(EditDataView view, uint32_t blockOffset, uint32_t index, Entry* out) {
    BlockHead head;
    if (!ReadBlockHead(view, blockOffset, &head) || index >= head.propCount) return false;
    uint32_t offset = FirstEntry(view, blockOffset);
    Entry entry;
    // Needs no end condition: index is below propCount, so the loop ends at the wanted entry or at
    // the first one that fails its check. Each call walks from the start, so the cost grows with
    // index.
    for (uint32_t i = 0;; ++i) {
        if (!ReadEntry(view, offset, &entry)) return false;
        if (i == index) break;
        offset += entry.entrySize; // the entry lies inside the view: no wrap
    }
    *out = entry;
    return true;
}

bool DataAt(EditDataView view, uint32_t index, Entry* out) {
    BlockHead head;
    if (!ReadBlockHead(view, kPropertiesBlockOffset, &head) || index >= head.propCount)
        return false;
    // The index is a position in both this array and the stored entries, so the block must have
    // been built for the same property order.
    const json_value& properties = CurrentLanguage()["Properties"];
    if (properties.type != json_array) {
        ErrorBox(u"Premature function call",
                 u"Internal_DataAt() called for prop ID %u without Kestrune_Props for language "
                 u"%s being valid.",
                 index, CurrentLanguageName);
        return false;
    }
    // Judged by the type in the definition, not the stored typeId. Such properties still occupy an
    // entry, which EntryAtIndex steps over to reach later ones.
    if (IsNoValueType(AsText(properties[static_cast<int32_t>(index)]["Type"]))) return false;
    return EntryAtIndex(view, kPropertiesBlockOffset, index, out);
}

PropName ReadPropName(EditDataView view, const Entry& entry) {
    PropName name;
    name.typeId = entry.typeId;
    if (view.Holds(entry.TitleOffset(), entry.titleLength))
        name.title.assign(reinterpret_cast<const char*>(view.data + entry.TitleOffset()),
                          entry.titleLength);
    return name;
}

bool AppendEntry(std::vector<uint8_t>& stream, uint16_t typeId, const char* title,
                 size_t titleBytes, const void* value, uint32_t valueSize) {
    // With this limit and a title of at most 254 bytes, entrySize peaks at 7 + 254 + 65535 =
    // 65796, so the 32-bit sum cannot wrap.
    if (valueSize > kEditDataMaxValueBytes) return false;
    const uint32_t titleLength = StoredTitleLength(titleBytes);
    const uint32_t entrySize = kEntryTitleAt + titleLength + valueSize;
    try {
        const size_t at = stream.size();
        // The only step that can run out of memory, and it leaves the stream as it was when it
        // does. The write pointer is taken afterwards because growing may move the bytes; for the
        // same reason title and value must not point into the stream.
        stream.resize(at + entrySize);
        uint8_t* p = stream.data() + at;
        StoreU32(p + kEntrySizeAt, entrySize);
        StoreU16(p + kEntryTypeIdAt, typeId);
        p[kEntryTitleLengthAt] = static_cast<uint8_t>(titleLength);
        if (titleLength) std::memcpy(p + kEntryTitleAt, title, titleLength);
        if (valueSize) std::memcpy(p + kEntryTitleAt + titleLength, value, valueSize);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

} // namespace Properties
} // namespace Kestrune
