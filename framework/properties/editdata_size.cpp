// GetEDITDATASizeFromJSON: what the EDITDATA builder will need for a new object.
#include "framework/properties/editdata_size.h"

#include "framework/base/diagnostics.h"
#include "framework/base/module_state.h"
#include "framework/definition/language.h"
#include "framework/json/json.h"
#include "framework/properties/property_types.h"

#include <cstring>
#include <new>

namespace Kestrune {

namespace {

// Bytes of a string item, 0 for anything else.
uint64_t TextBytes(const json_value& value) {
    return value.type == json_string ? value.u.string.length : 0;
}

// The conversion of the name may run out of memory; the size is still answered, since
// GetRunObjectInfos and CreateObject must not let an exception reach the host.
void ReportUnknownType(const char* type) {
    try {
        ErrorBox(u"GetEDITDATASizeFromJSON failed",
                 u"Calculation of edittime property size can't understand property type "
                 u"\"%s\". (%s)",
                 Utf8ToWide(type, std::strlen(type)), CurrentLanguageName);
    } catch (const std::bad_alloc&) {
        LogSwallowedException(u"GetEDITDATASizeFromJSON");
    }
}

// The bytes a new object's value takes, by the defaults the default reader stores; 0 after
// the box for a type it stores nothing for.
uint64_t NewValueBytes(const PropertyTypeInfo* rules, const json_value& property,
                       const char* type) {
    switch (rules ? rules->value : PropertyValue::Other) {
    case PropertyValue::None: // a checkbox's value lives in the checkbox bits
        return 0;
    case PropertyValue::Text:
    case PropertyValue::ComboItem:
        return TextBytes(property["DefaultState"]);
    case PropertyValue::Integer:
    case PropertyValue::Float:
    case PropertyValue::Size:
        return rules->fixedBytes;
    case PropertyValue::ImageList:
        return kEmptyImageListBytes;
    case PropertyValue::Font:
    case PropertyValue::Other:
        break;
    }
    ReportUnknownType(type);
    return 0;
}

} // namespace

uint16_t GetEDITDATASizeFromJSON() {
    const json_value& properties = CurrentLanguage()["Properties"];
    const uint32_t count = properties.type == json_array ? properties.Count() : 0;

    // 64 bits: a definition can hold texts long enough to wrap 32.
    uint64_t size = kEditDataFixedBytes + (static_cast<uint64_t>(count) + 7) / 8;
    for (uint32_t i = 0; i < count; ++i) {
        const json_value& property = properties[static_cast<int32_t>(i)];
        const char* type = AsText(property["Type"]);
        size += kEditDataEntryHeadBytes;
        const PropertyTypeInfo* rules = PropertyTypeRulesFor(type);
        if (rules && !rules->hasTitle) continue;

        const uint64_t title = TextBytes(property["Title"]);
        size += title < kEditDataMaxTitleBytes ? title : kEditDataMaxTitleBytes;
        size += NewValueBytes(rules, property, type);
    }

    if (size >= kEditDataSizeLimit)
        ErrorBox(u"EDITDATA too large!",
                 u"The JSON extension properties use more than %u bytes to store, and are too "
                 u"large for Fusion. (%s)",
                 kEditDataSizeLimit, CurrentLanguageName);
    return static_cast<uint16_t>(size & 0xFFFF);
}

} // namespace Kestrune
