// GetProperty(): one stored value as a value object for the sheet.
#include "framework/properties/property_editing.h"

#include "framework/base/ascii_text.h"
#include "framework/base/diagnostics.h"
#include "framework/base/module_state.h"
#include "framework/properties/prop_values.h"
#include "framework/properties/property_definitions.h"
#include "framework/properties/property_types.h"

#include <cstring>
#include <string>

namespace Kestrune {

namespace {

// Turns one stored property into a value object, with the current definition deciding how the
// bytes are interpreted. GetProperty maps the ID to an index, checks the block head, answers some
// types straight from the definition, and fetches the entry through DataAt for the rest. The
// value's kind then selects the decoding, with combo boxes translated from stored text to an item
// position. Null stands both for a property without a value and for a failure; most failures also
// show a box.
Host::PropValue* WideValue(const char* utf8, size_t length) {
    const std::u16string text = Utf8ToWide(utf8, length);
    return NewPropWStr(text.data(), text.size());
}

void WarnCorrupt() {
    WarningBox(u"Kestrune property error",
               u"Warning: Returned null Data. Properties are corrupt; replace the existing %s, by "
               u"creating a new one and using \"Replace by another object\" in event editor.",
               ExtensionName);
}

Host::PropValue* ComboValue(const json_value& element, uint32_t index, const char* stored,
                            uint32_t length) {
    const json_value& items = element["Items"];
    if (items.type != json_array) {
        ErrorBox(u"Property error",
                 u"GetProperty error: JSON Items not valid in Combo Box property \"%s\", ID %i, "
                 u"language %s.",
                 WideText(element["Title"]), static_cast<int32_t>(index), CurrentLanguageName);
        return nullptr;
    }
    for (uint32_t k = 0; k < items.Count(); ++k) {
        const json_value& item = *items.u.array.values[k];
        const uint32_t itemLength = item.type == json_string ? item.u.string.length : 0;
        if (itemLength == length &&
            (length == 0 || std::memcmp(item.u.string.ptr, stored, length) == 0))
            return NewPropUInt(k);
    }
    // An object saved in an editor that used another language block holds that block's item.
    const int32_t position = SavedComboItemPosition(element, index, stored, length);
    if (position >= 0) return NewPropUInt(static_cast<uint32_t>(position));
    ErrorBox(u"Property error",
             u"GetProperty error: JSON Items does not contain given value %s (Combo Box property "
             u"\"%s\", ID %zu, JSON language %s).",
             Utf8ToWide(stored, length), WideText(element["Title"]), static_cast<size_t>(index),
             CurrentLanguageName);
    return nullptr;
}

} // namespace

Host::PropValue* GetProperty(EditDataView view, uint32_t id) {
    uint32_t index = 0;
    if (!IndexOfPropId(id, &index)) return nullptr;
    const json_value& properties = CurrentProperties();
    if (properties.type == json_null || index >= properties.Count()) return nullptr;

    Properties::BlockHead head;
    // Checked before the type is looked at, so even the types answered from the definition need a
    // readable head with a nonzero total size.
    if (!Properties::ReadBlockHead(view, kPropertiesBlockOffset, &head) ||
        head.totalSizeBytes == 0) {
        ErrorBox(u"Premature function call",
                 u"GetProperty() called without edPtr->Kestrune::Properties being valid.");
        return nullptr;
    }

    const json_value& element = properties[static_cast<int32_t>(index)];
    const char* type = AsText(element["Type"]);
    const int32_t code = PropertyTypeFromName(type);
    // These two show the definition's DefaultState and ignore whatever the entry holds; a default
    // that is not a string becomes empty text.
    if (code == kPropText || code == kPropEditButton) {
        const json_value& text = element["DefaultState"];
        return text.type == json_string ? WideValue(text.u.string.ptr, text.u.string.length)
                                        : NewPropWStr(u"", 0);
    }
    const PropertyTypeInfo* rules = PropertyTypeRulesFor(type);
    const PropertyValue kind = rules ? rules->value : PropertyValue::Other;
    // Must come before DataAt, which also answers false for types without a value; that false
    // would be reported below as corruption.
    if (kind == PropertyValue::None) return nullptr;

    Properties::Entry entry;
    if (!Properties::DataAt(view, index, &entry)) {
        WarnCorrupt();
        return nullptr;
    }
    // Points into the view and has no terminator, so text must be taken together with size.
    const uint8_t* value = view.data + entry.ValueOffset();
    const uint32_t size = entry.ValueSize();

    if (kind == PropertyValue::Text) return WideValue(reinterpret_cast<const char*>(value), size);
    if (kind == PropertyValue::ComboItem)
        return ComboValue(element, index, reinterpret_cast<const char*>(value), size);
    // rules cannot be null in this branch, because a type without rules was given the kind Other.
    if (kind == PropertyValue::Integer || kind == PropertyValue::Float ||
        kind == PropertyValue::Size) {
        // A value shorter than its type is corrupt data, not something to read past.
        if (size < rules->fixedBytes) {
            WarnCorrupt();
            return nullptr;
        }
        if (kind == PropertyValue::Integer)
            return NewPropSInt(static_cast<int32_t>(LoadU32(value)));
        // Two 32-bit numbers, at 0 and 4; the second read relies on fixedBytes covering all 8
        // bytes.
        if (kind == PropertyValue::Size)
            return NewPropSize(static_cast<int32_t>(LoadU32(value)),
                               static_cast<int32_t>(LoadU32(value + 4)));
        // The bits are assembled from little-endian bytes and copied into the float unchanged,
        // without a numeric conversion: 00 00 80 3F loads as 0x3F800000 and becomes 1.0.
        const uint32_t bits = LoadU32(value);
        float f = 0;
        std::memcpy(&f, &bits, 4);
        return NewPropFloat(f);
    }
    // Reached by kinds with an entry but no decoding above, such as fonts and image lists.
    ErrorBox(u"Property error", u"GetProperty error: JSON property type \"%hs\" is unexpected.",
             type);
    return nullptr;
}

} // namespace Kestrune
