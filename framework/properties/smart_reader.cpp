// The smart reader: walks the old entry chain once, then matches by title.
#include "framework/properties/smart_reader.h"

#include "framework/base/ascii_text.h"
#include "framework/properties/property_definitions.h"
#include "framework/properties/property_types.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Kestrune {
namespace Properties {

namespace {

// Pairs the old pointer with its size, so that the reads of headers and entries are bounded by the
// old EDITDATA.
EditDataView OldView(const UpgradeContext& context) {
    return EditDataView{context.oldEditData, context.oldEditDataSize};
}

// Bytes outside A to Z come back unchanged, so accented or multi-byte characters must match
// exactly.
char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Lengths are compared first, so neither title needs a terminator and a mere prefix does not
// match.
bool SameTitleNoCase(const uint8_t* stored, uint32_t storedLength, const char* title,
                     uint32_t titleLength) {
    if (storedLength != titleLength) return false;
    for (uint32_t i = 0; i < titleLength; ++i)
        if (LowerAscii(char(stored[i])) != LowerAscii(title[i])) return false;
    return true;
}

// Hashes the lower-cased bytes. It must fold case exactly as SameTitleNoCase does, or titles that
// differ only in case would land under different hashes and Find would miss them. The
// multiplication wraps in 32 bits, which is well defined for unsigned values.
uint32_t TitleHash(const uint8_t* title, uint32_t length) {
    uint32_t hash = 0x811C9DC5u;
    for (uint32_t i = 0; i < length; ++i) {
        hash ^= uint8_t(LowerAscii(char(title[i])));
        hash *= 0x01000193u;
    }
    return hash;
}

// A code without type information belongs to no family.
bool InFamily(uint32_t code, ConversionFamily family) {
    const PropertyTypeInfo* info = PropertyTypeInfoOf(code);
    return info && info->family == family;
}

// The stored width a property of this type reads, or -1 for a value of any length.
int32_t FixedWidthOf(uint32_t code) {
    const PropertyTypeInfo* info = PropertyTypeInfoOf(code);
    return info && info->fixedBytes ? int32_t(info->fixedBytes) : -1;
}

// Whether a stored value of size bytes holds what a property of newType reads: fixed
// widths exactly, an image list its count and that many identifiers.
bool FitsType(const uint8_t* value, uint32_t size, uint32_t newType) {
    const int32_t fixed = FixedWidthOf(newType);
    if (fixed >= 0) return size == uint32_t(fixed);
    // The size is tested before the count is loaded, so a value shorter than two bytes is not
    // read. A count of 3 needs exactly 2 + 2 * 3 = 8 bytes.
    if (newType == kPropImageList) return size >= 2 && size == 2 + 2 * uint32_t(LoadU16(value));
    return size <= kEditDataMaxValueBytes;
}

// The item of the language in use that a stored combo text stands for (itself, or the item
// at the position another language block lists it at); null when no block lists it.
const json_value* ItemInUse(const json_value& element, uint32_t index, const uint8_t* text,
                            uint32_t length) {
    const int32_t position =
        SavedComboItemPosition(element, index, reinterpret_cast<const char*>(text), length);
    if (position < 0) return nullptr;
    const json_value& item = element["Items"][position];
    return item.type == json_string ? &item : nullptr;
}

} // namespace

// The one instance is reused by each upgrade, so its entries, index and context last until the
// next Initialise.
SmartPropertyReader& TheSmartPropertyReader() {
    static SmartPropertyReader reader;
    return reader;
}

// Checks the old header and block head, then walks the entry chain once to fill entries and
// titleIndex, which ReadProperty searches later. The context is kept by pointer, so it must
// outlive the reads, and this must run before the reads of each upgrade. A block of another kind
// answers Excluded; a damaged chain or lack of memory is an error.
void SmartPropertyReader::Initialise(UpgradeContext& context_, ReaderResult& result) {
    context = &context_;
    // Cleared before any early return, so entries of an earlier upgrade cannot be matched against
    // this one's data.
    entries.clear();
    titleIndex.clear();
    const EditDataView view = OldView(*context);
    eHeader header;
    if (!context->oldEditData || !ReadEHeader(view, &header)) {
        TraceLine(u"SmartPropertyReader: No old edPtr, not initing.\n");
        result.kind = Excluded;
        return;
    }
    if (header.extPrivateOffset == 0 || header.extPrivateOffset >= header.extSizeBytes) {
        TraceLine(u"SmartPropertyReader: offset to Properties is invalid.\n");
        result.kind = Excluded;
        return;
    }
    BlockHead head;
    if (!context->oldBlock || !ReadBlockHead(view, context->oldBlockOffset, &head)) {
        TraceLine(u"SmartPropertyReader: offset to Properties is invalid.\n");
        result.kind = Excluded;
        return;
    }
    if (head.magic != kPropertiesMagic) {
        const uint8_t* stored = view.data + context->oldBlockOffset;
        // The stored tag has no terminator of its own, so a fifth zero byte is added for the log.
        char storedTag[5] = {char(stored[0]), char(stored[1]), char(stored[2]), char(stored[3]), 0};
        TraceLine(u"SmartPropertyReader: smart property is implemented with Kestrune::Properties "
                  u"struct %.4hs, but this reader is %.4hs.\n",
                  storedTag, "1TSK");
        result.kind = Excluded;
        return;
    }
    // An empty block counts as a successful start: the lookups then find nothing and each property
    // is passed on.
    if (head.propCount == 0) {
        TraceLine(u"SmartPropertyReader: num properties is zero. No Data reading.\n");
        result.SetFound(nullptr, 0, nullptr, -1);
        return;
    }
    try {
        // Both vectors get their full capacity here, so the appends in the walk below do not
        // allocate outside this try.
        entries.reserve(head.propCount);
        titleIndex.reserve(head.propCount);
    } catch (const std::bad_alloc&) {
        result.SetError(u"SmartPropertyReader: out of memory for %zu entries.\n",
                        size_t(head.propCount));
        return;
    }
    // An entry must lie whole inside the old EDITDATA: one that starts at its end, or
    // whose entrySize reaches past it (however large), ends the walk as corrupt.
    uint32_t offset = FirstEntry(view, context->oldBlockOffset);
    for (uint32_t i = 0; i < head.propCount; ++i) {
        Entry entry;
        if (!ReadEntry(view, offset, &entry)) {
            // Entries read before the broken one are dropped too, so no lookup works on half a
            // chain.
            entries.clear();
            titleIndex.clear();
            result.SetError(u"SmartPropertyReader: failed to read Data for property %zu / %zu.\n",
                            size_t(i), size_t(head.propCount));
            return;
        }
        entries.push_back(entry);
        // The title itself is not copied; the index holds its hash and position, and the entry's
        // offsets lead back to the bytes in the old block.
        titleIndex.emplace_back(TitleHash(view.data + entry.TitleOffset(), entry.titleLength), i);
        // The chain has no table of offsets: each entry's start is the previous start plus its
        // entrySize. An entry at 60 with entrySize 25 puts the next at 85.
        offset += entry.entrySize;
    }
    // Pairs sort by hash and then by position, the order Find's binary search relies on.
    std::sort(titleIndex.begin(), titleIndex.end());
    result.SetFound(nullptr, 0, nullptr, -1);
}

int32_t SmartPropertyReader::Find(const char* title, uint32_t titleLength, uint32_t newType) const {
    const uint8_t* old = context->oldEditData;
    const uint32_t hash = TitleHash(reinterpret_cast<const uint8_t*>(title), titleLength);
    // Same-hash positions come in stored order: the first match is the first stored.
    auto it = std::lower_bound(titleIndex.begin(), titleIndex.end(), std::make_pair(hash, 0u));
    for (; it != titleIndex.end() && it->first == hash; ++it) {
        const Entry& entry = entries[it->second];
        // An equal hash only makes a candidate, since different titles can share one. An entry
        // with the right title but an inconvertible type is skipped, and the search goes on to a
        // later entry of the same title.
        if (SameTitleNoCase(old + entry.TitleOffset(), entry.titleLength, title, titleLength) &&
            IsConvertibleType(entry.typeId, newType))
            return int32_t(it->second);
    }
    return -1;
}

int32_t SmartPropertyReader::FindByTitles(const json_value& element, uint32_t newType,
                                          bool inUse) const {
    for (const char* key : {"OldTitle", "Title"}) {
        const json_value& item = element[key];
        // Titles are stored cut to what titleLength holds; compare what was stored.
        const uint32_t length =
            StoredTitleLength(item.type == json_string ? item.u.string.length : 0);
        // An empty title of another block would match every title-less row; the language
        // in use matches its own, as it always has.
        if (length == 0 && !(inUse && key[0] == 'T')) continue;
        const int32_t k = Find(AsText(item), length, newType);
        if (k >= 0) return k;
    }
    return -1;
}

void SmartPropertyReader::ReadProperty(uint32_t index, ReaderResult& result) {
    if (!context) {
        result.kind = Excluded;
        return;
    }
    const json_value& p = (*context->jsonProperties)[static_cast<int32_t>(index)];
    const char* title = AsText(p["Title"]);
    const uint32_t newType = PropertyTypeCodeOf(p);
    if (newType == kPropStartItem) {
        result.SetError(u"SmartPropertyReader: failed to read Data for property %zu. Type ID in "
                        u"JSON %hs could not be converted to ID.\n",
                        size_t(index), AsText(p["Type"]));
        return;
    }

    // By "OldTitle", then "Title", in the language in use; then the same in each other
    // language block (the property at the same index there): an object saved in an editor
    // that used another block keeps that block's titles.
    int32_t k = -1;
    for (uint32_t block = 0; k < 0; ++block) {
        const json_value* q = block == 0 ? &p : PropertyInLanguageBlock(block, index);
        if (!q) break;
        k = FindByTitles(*q, newType, block == 0);
        if (k >= 0)
            TraceLine(u"SmartPropertyReader: found property %zu, name %hs at index %zu (language "
                      u"block %u).\n",
                      size_t(index), title, size_t(k), block);
    }
    if (k < 0) {
        TraceLine(u"SmartPropertyReader: property ID %zu couldn't be found by title \"%hs\" or "
                  u"old title \"%hs\" in any language block. Passing it on for reset.\n",
                  size_t(index), title, AsText(p["OldTitle"]));
        result.kind = PassOn;
        return;
    }

    const Entry& entry = entries[size_t(k)];
    const EditDataView view = OldView(*context);
    bool checked = false;
    // Entry k lies inside the view, and the checkbox bits lie before the first entry.
    ReadCheckboxBit(view, context->oldBlockOffset, uint32_t(k), &checked);
    const int32_t c = checked ? 1 : 0;
    const uint8_t* value = view.data + entry.ValueOffset();
    const uint32_t size = entry.ValueSize();

    if (IsNoValueTypeCode(newType)) {
        result.SetFound(nullptr, 0, nullptr, c);
        return;
    }
    // A value the new type would read past (or a length the format cannot hold) is not
    // taken over: the property is reset.
    if (!FitsType(value, size, newType)) {
        TraceLine(u"SmartPropertyReader: property ID %zu, stored value of %u bytes does not fit "
                  u"its type %u. Passing it on for reset.\n",
                  index, size, newType);
        result.kind = PassOn;
        return;
    }
    if (InFamily(entry.typeId, ConversionFamily::Integer) &&
        InFamily(newType, ConversionFamily::Float)) {
        const float converted = float(int32_t(LoadU32(value)));
        uint32_t bits = 0;
        std::memcpy(&bits, &converted, sizeof bits);
        StoreU32(floatSlot, bits);
        result.SetFound(floatSlot, 4, nullptr, c);
        return;
    }
    if (InFamily(newType, ConversionFamily::ComboBox)) {
        // An item saved under another language block becomes the item at the same position
        // in the language in use.
        if (const json_value* item = ItemInUse(p, index, value, size)) {
            result.SetFound(item->u.string.length ? item->u.string.ptr : nullptr,
                            item->u.string.length, nullptr, c);
            return;
        }
    }
    result.SetFound(size ? value : nullptr, size, nullptr, c);
}

// Reads the checkbox bit at the same position in the old block, with no title lookup. A position
// the old block does not have, such as index 3 where propCount is 3, is passed on.
void SmartPropertyReader::ReadPropertyCheckbox(uint32_t index, ReaderResult& result) {
    if (!context || !context->oldBlock) {
        result.kind = Excluded;
        return;
    }
    const EditDataView view = OldView(*context);
    BlockHead head;
    bool checked = false;
    if (!ReadBlockHead(view, context->oldBlockOffset, &head) || index >= head.propCount ||
        !ReadCheckboxBit(view, context->oldBlockOffset, index, &checked)) {
        result.kind = PassOn;
        return;
    }
    result.SetFound(nullptr, 0, nullptr, checked ? 1 : 0);
}

} // namespace Properties
} // namespace Kestrune
