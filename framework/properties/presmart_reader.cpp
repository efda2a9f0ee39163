// The pre-smart reader: steps through a bare value sequence in property order.
#include "framework/properties/presmart_reader.h"

#include "framework/base/ascii_text.h"
#include "framework/base/module_state.h"
#include "framework/properties/editdata_format.h"
#include "framework/properties/property_definitions.h"
#include "framework/properties/property_types.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace Kestrune {
namespace Properties {

namespace {

// The layout read here is a 32-bit size at byte 20, the checkbox bits from byte 24, then the
// values packed without gaps. With two bytes of bits, the values start at byte 26.
constexpr uint32_t kPreSmartSizeAt = 20;
constexpr uint32_t kPreSmartCheckboxBitsAt = 24;

// Says how ReadNext moves past a property. Only Text, Four, Combo and Eight take bytes from the
// value sequence.
enum class Width { None, Text, Four, Combo, Eight, CheckboxBit, End, NotRead };

// What a property of type code t stores in the pre-smart layout: the value the type
// table gives it, except that a checkbox is a bit, a Group was never stored and the
// reserved start item ends the data.
Width WidthOf(uint32_t t) {
    // These three codes are settled before the type table is asked, because this layout treats
    // them differently from the table.
    if (t == kPropStartItem) return Width::End;
    if (t == kPropCheckbox) return Width::CheckboxBit;
    if (t == kPropGroup) return Width::NotRead;
    const PropertyTypeInfo* info = PropertyTypeInfoOf(t);
    switch (info ? info->value : PropertyValue::Other) {
    case PropertyValue::None:
        return Width::None;
    case PropertyValue::Text:
        return Width::Text;
    case PropertyValue::Integer:
    case PropertyValue::Float:
        return Width::Four;
    // A combo box is stored as the 32-bit position of its item, not as the item's text, so it
    // needs its own case.
    case PropertyValue::ComboItem:
        return Width::Combo;
    case PropertyValue::Size:
        return Width::Eight;
    default: // !List button, Font, Custom, Image List, unknown
        return Width::NotRead;
    }
}

// The type code of a "Properties" element for this layout: an element the definition
// leaves out (unknown type, a string) is not the end marker but an unrecognised type.
uint32_t TypeCodeAt(const json_value& element) {
    const uint16_t code = PropertyTypeCodeOf(element);
    // Returning the end code for an unknown type would make ReadNext spend the reader there and
    // lose every value after it.
    if (code != kPropStartItem) return code;
    return EqualsNoCase(AsText(element["Type"]), PropertyTypeName(kPropStartItem))
               ? uint32_t(kPropStartItem)
               : 0xFFFFu;
}

} // namespace

// The read position lives in this one instance, so two upgrades cannot be read in turns;
// Initialise starts it afresh.
PreSmartPropertyReader& ThePreSmartPropertyReader() {
    static PreSmartPropertyReader reader;
    return reader;
}

void PreSmartPropertyReader::Initialise(UpgradeContext& context_, ReaderResult& result) {
    context = &context_;
    // Cleared before any early return: a zero readPos and zero readable checkboxes make both read
    // methods answer Excluded if initialising stops below.
    readPos = readEnd = 0;
    nextIndex = 0;
    readableCheckboxes = 0;
    const EditDataView view{context->oldEditData, context->oldEditDataSize};
    eHeader header;
    if (!context->oldEditData || !ReadEHeader(view, &header)) {
        TraceLine(u"PreSmartPropertyReader: No old edPtr, not initing.\n");
        result.kind = Excluded;
        return;
    }
    if (header.extPrivateOffset != 0) {
        TraceLine(u"PreSmartPropertyReader: Private ext data is non-null, assuming smart "
                  u"properties.\n");
        result.kind = Excluded;
        return;
    }
    uint32_t stored = 0;
    const bool hasSize = view.U32(kPreSmartSizeAt, &stored);
    // Taken as signed, so a stored value with the top bit set becomes negative and fails the
    // minimum of 20.
    const int32_t preSmartSize = static_cast<int32_t>(stored);
    if (!hasSize || preSmartSize < 20) {
        TraceLine(u"PreSmartPropertyReader: size in bytes of props is %i, not %u, expecting wrong "
                  u"converter.\n",
                  preSmartSize, 0u);
        result.kind = Excluded;
        return;
    }
    const json_value& properties = *context->jsonProperties;
    const uint32_t count = properties.type == json_array ? properties.Count() : 0;
    const uint32_t bitBytes = CheckboxByteCount(count);
    oldCheckboxBits = kPreSmartCheckboxBitsAt;
    // The stored size and the bits may claim more than the host's block holds: read only
    // what lies inside it.
    const uint32_t bytesAfterSize = view.size - kPreSmartCheckboxBitsAt; // view.size >= 24 here
    // With a 25-byte block and two bytes of bits expected, one byte lies after the size field, so
    // only the first 8 checkboxes can be read.
    const uint32_t readableBitBytes = bitBytes < bytesAfterSize ? bitBytes : bytesAfterSize;
    // Whole bytes are counted, so this can exceed the number of properties by the unused bits of
    // the last byte.
    readableCheckboxes = readableBitBytes * 8;
    readPos = kPreSmartCheckboxBitsAt + readableBitBytes;
    // The stored size is measured from the start of the block, like readPos, so the two can be
    // compared directly.
    readEnd = uint32_t(preSmartSize) < view.size ? uint32_t(preSmartSize) : view.size;
    // Cut-off bits leave no values to read. Raising readEnd to readPos also keeps the subtraction
    // in ReadNext from wrapping.
    if (readableBitBytes < bitBytes || readEnd < readPos) readEnd = readPos;
    TraceLine(u"PreSmartPropertyReader: Initialised OK. %i bytes in properties, Fusion reports %u "
              u"bytes without eHeader.\n",
              preSmartSize - 20, header.extSizeBytes - 20);
    result.SetFound(nullptr, 0, nullptr, -1);
}

void PreSmartPropertyReader::Spend(uint32_t index, ReaderResult* result) {
    // Values start at byte 24 or later, so a readPos of 0 is free to mean that no more values can
    // be read.
    readPos = readEnd = 0;
    // Checkboxes before the failing property stay readable. Spending at index 5 with 16 readable
    // leaves 0 to 4.
    if (readableCheckboxes > index) readableCheckboxes = index;
    if (result) result->kind = Excluded;
}

// Reads the next property, or only steps over it when result is null. Both ways must advance by
// the same number of bytes, since nothing in the data marks where a property starts.
PreSmartPropertyReader::Step PreSmartPropertyReader::ReadNext(ReaderResult* result) {
    const uint32_t i = nextIndex++;
    const json_value& element = (*context->jsonProperties)[static_cast<int32_t>(i)];
    const uint32_t t = TypeCodeAt(element);
    const uint8_t* old = context->oldEditData;
    int32_t c = -1;
    // The lowest bit comes first: property 10 is bit 2 of byte 1. Outside the readable bits, c
    // stays -1, meaning no state.
    if (i < readableCheckboxes) c = (old[oldCheckboxBits + i / 8] >> (i % 8)) & 1;
    const Width width = WidthOf(t);
    const uint32_t left = readEnd - readPos;

    if (left == 0) {
        // A checkbox takes nothing from the value sequence, so its bit can still be answered once
        // the values have run out.
        if (width == Width::CheckboxBit && c != -1) {
            if (result) result->SetFound(nullptr, 0, nullptr, c);
            return Step::Read;
        }
        // A property that stores nothing does not need a value: reaching the end there
        // must not cost the later checkboxes their stored states.
        if (width != Width::None && width != Width::NotRead) {
            Spend(i, result);
            return Step::Spent;
        }
    }

    switch (width) {
    case Width::None:
        TraceLine(u"PreSmartPropertyReader: Got static type %hs (ID %i) for ID %zu. Delegating.\n",
                  PropertyTypeName(t), int32_t(t), size_t(i));
        if (result) result->kind = PassOn;
        return Step::Read;
    case Width::Text: {
        // The search is limited to the bytes left, so a text without a terminator cannot lead it
        // past readEnd.
        const void* zero = std::memchr(old + readPos, 0, left);
        if (!zero) {
            TraceLine(
                u"PreSmartPropertyReader: Couldn't find end of string for ID %zu. Killing use "
                u"of converter.\n",
                i);
            Spend(i, result);
            return Step::Spent;
        }
        const uint32_t length = uint32_t(static_cast<const uint8_t*>(zero) - (old + readPos));
        // The terminator is skipped too. For "abc" at 30 the length is 3 and readPos becomes 34,
        // so the start is found again below as 34 - 3 - 1.
        readPos += length + 1;
        // A value no entry can hold is reset, as the smart reader resets one, and the
        // properties after it are still read.
        if (length > kEditDataMaxValueBytes) {
            TraceLine(u"PreSmartPropertyReader: text of %u bytes for ID %zu is more than a "
                      u"property holds. Delegating.\n",
                      length, i);
            if (result) result->kind = PassOn;
            return Step::Read;
        }
        if (result)
            result->SetFound(length ? old + (readPos - length - 1) : nullptr, length, nullptr, c);
        return Step::Read;
    }
    case Width::Four:
    case Width::Eight: {
        const uint32_t bytes = width == Width::Four ? 4 : 8;
        if (left < bytes) {
            TraceLine(u"PreSmartPropertyReader: Exceeded sizeof data %zu. Killing converter.\n", i);
            Spend(i, result);
            return Step::Spent;
        }
        // The pointer leads into the old EDITDATA and has no release, so that block must outlive
        // the result.
        if (result) result->SetFound(old + readPos, bytes, nullptr, c);
        readPos += bytes;
        return Step::Read;
    }
    case Width::Combo: {
        if (left < 4) {
            TraceLine(u"PreSmartPropertyReader: Exceeded sizeof data %zu. Killing converter.\n", i);
            Spend(i, result);
            return Step::Spent;
        }
        const uint32_t k = LoadU32(old + readPos);
        // Advanced before the item is looked up, so an unusable position costs only this property
        // and the following ones still line up.
        readPos += 4;
        if (!result) return Step::Read;
        const json_value& items = element["Items"];
        // With three items, positions 0 to 2 are valid and 3 is passed on.
        if (items.type != json_array || items.Count() <= k) {
            TraceLine(u"PreSmartPropertyReader: Can't find stored ID %zu in JSON Items array. "
                      u"Delegating.\n",
                      k);
            result->kind = PassOn;
            return Step::Read;
        }
        const json_value& item = items[static_cast<int32_t>(k)];
        const uint32_t length = item.type == json_string ? item.u.string.length : 0;
        // An empty item, or one that is not a string, counts as an empty value rather than as a
        // failure.
        if (length == 0) {
            result->SetFound(nullptr, 0, nullptr, c);
            return Step::Read;
        }
        void* copy = std::malloc(length);
        if (!copy) {
            result->SetError(u"PreSmartPropertyReader: out of memory copying item %zu.", k);
            // The step still counts as read, because the four bytes were consumed and the later
            // properties are unaffected.
            return Step::Read;
        }
        std::memcpy(copy, item.u.string.ptr, length);
        result->SetFound(copy, length, &FreeHeapCopy, c);
        return Step::Read;
    }
    case Width::CheckboxBit:
        if (result) result->SetFound(nullptr, 0, nullptr, c);
        return Step::Read;
    case Width::End:
        TraceLine(u"PreSmartPropertyReader: Hit end of property data (prop ID %zu, type ID %i). "
                  u"Killing converter.\n",
                  i, t);
        Spend(i, result);
        return Step::Spent;
    case Width::NotRead:
        TraceLine(u"PreSmartPropertyReader: Custom or unrecognised property name %hs, ID %zu, "
                  u"language %s, type ID %i. Delegating.\n",
                  AsText(element["Title"]), size_t(i), CurrentLanguageName, int32_t(t));
        if (result) result->kind = PassOn;
        return Step::Read;
    }
    return Step::Read;
}

void PreSmartPropertyReader::ReadProperty(uint32_t index, ReaderResult& result) {
    if (!readPos) {
        result.kind = Excluded;
        return;
    }
    // Values have no fixed positions, so the ones in between must be stepped over. With nextIndex
    // 1, asking for 3 skips 1 and 2 first.
    while (nextIndex < index)
        if (ReadNext(nullptr) == Step::Spent) {
            result.kind = Excluded;
            return;
        }
    // Asked again for an index already passed: that value is behind the read position.
    if (nextIndex > index) {
        result.kind = PassOn;
        return;
    }
    // The returned step can be ignored: with a result given, Spend has already set it to Excluded.
    ReadNext(&result);
}

void PreSmartPropertyReader::ReadPropertyCheckbox(uint32_t index, ReaderResult& result) {
    // Independent of nextIndex, so checkboxes may be asked for in any order, though a spent reader
    // has lowered this limit.
    if (index >= readableCheckboxes) {
        result.kind = Excluded;
        return;
    }
    const int32_t c = (context->oldEditData[oldCheckboxBits + index / 8] >> (index % 8)) & 1;
    result.SetFound(nullptr, 0, nullptr, c);
}

} // namespace Properties
} // namespace Kestrune
