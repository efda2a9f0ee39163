// The property type table and the type tests read from it.
#include "framework/properties/property_types.h"

namespace Kestrune {

namespace {

using V = PropertyValue;
using F = ConversionFamily;

// Index = type code.
constexpr PropertyTypeInfo kTypes[kPropertyTypeCount] = {
    {"!Start item", V::Other, 0, true, F::Own},
    {"Text", V::None, 0, false, F::Own},
    {"Folder", V::None, 0, false, F::Own},
    {"FolderEnd", V::None, 0, false, F::Own},
    {"Edit button", V::None, 0, false, F::Own},
    {"Editbox String", V::Text, 0, true, F::SingleLineText},
    {"Editbox Number", V::Integer, 4, true, F::Integer},
    {"Combo Box", V::ComboItem, 0, true, F::ComboBox},
    {"Size", V::Size, 8, true, F::Own},
    {"Color", V::Integer, 4, true, F::Own},
    {"Checkbox", V::None, 0, true, F::Own},
    {"Edit slider", V::Integer, 4, true, F::Integer},
    {"Edit spin", V::Integer, 4, true, F::Integer},
    {"Edit direction", V::Integer, 4, true, F::Own},
    {"Group", V::None, 0, false, F::Own},
    {"!List button", V::Other, 0, true, F::Own},
    {"Editbox File", V::Text, 0, true, F::SingleLineText},
    {"Font", V::Font, 2, true, F::Own},
    {"Custom", V::Other, 0, true, F::Own},
    {"Editbox Image File", V::Text, 0, true, F::SingleLineText},
    {"Combo Box Button", V::ComboItem, 0, true, F::ComboBox},
    {"Editbox Float", V::Float, 4, true, F::Float},
    {"Editbox String Multiline", V::Text, 0, true, F::MultiLineText},
    {"Image List", V::ImageList, 0, true, F::Own},
    {"Combo Box Icons", V::ComboItem, 0, true, F::ComboBox},
    {"URL button", V::Text, 0, true, F::Own},
    {"Editbox Folder", V::Text, 0, true, F::SingleLineText},
    {"Edit spin float", V::Float, 4, true, F::Float},
};

// The families a name outside the table still belongs to, as the host's own list has it.
constexpr struct {
    // No prefix here begins another, so the order of the rows does not matter.
    const char* prefix;
    PropertyTypeCode code;
} kPrefixFamilies[] = {
    {"Editbox String", kPropEditString},
    {"Folder", kPropFolder},
    {"Combo Box", kPropComboBox},
};

} // namespace

const PropertyTypeInfo* PropertyTypeInfoOf(uint32_t code) {
    // Codes may come straight from saved data, so the range is tested before indexing: 27 gives
    // the last row, 28 gives null. The row is static and must not be freed.
    return code < kPropertyTypeCount ? &kTypes[code] : nullptr;
}

const char* PropertyTypeName(uint32_t code) {
    return code < kPropertyTypeCount ? kTypes[code].name : nullptr;
}

int32_t PropertyTypeFromName(const char* name) {
    // Reserved rows carry a '!' in their names, so refusing it at the start keeps "!List button"
    // from matching its own row.
    if (!name || name[0] == '!') return -1;
    // The whole name has to match, so "FolderEnd" gives 3 and not the 2 of "Folder". Code 0 is
    // reserved and skipped.
    for (size_t code = 1; code < kPropertyTypeCount; ++code)
        if (FirstMatchesNoCase(name, kTypes[code].name) && EqualsNoCase(name, kTypes[code].name))
            return static_cast<int32_t>(code);
    return -1;
}

const PropertyTypeInfo* PropertyTypeRulesFor(const char* name) {
    // The exact name goes first, since a prefix can be too broad: "Editbox String Multiline" must
    // get its multi-line row, although it also begins with "Editbox String". A name such as
    // "Editbox String X" has no row and follows the rules of code 5.
    const int32_t code = PropertyTypeFromName(name);
    if (code >= 0) return &kTypes[code];
    if (!name) return nullptr;
    for (const auto& family : kPrefixFamilies)
        if (StartsWithNoCase(name, family.prefix)) return &kTypes[family.code];
    return nullptr;
}

bool IsStringType(const char* name, bool comboBoxes) {
    const PropertyTypeInfo* rules = PropertyTypeRulesFor(name);
    // An unknown name is not a text type, and IsNoValueType likewise answers false for it. A false
    // from either test therefore does not prove that the type is known.
    if (!rules) return false;
    return rules->IsText() || (comboBoxes && rules->value == PropertyValue::ComboItem);
}

bool IsNoValueType(const char* name) {
    const PropertyTypeInfo* rules = PropertyTypeRulesFor(name);
    // "Checkbox" passes this test although it has a title; its state is kept apart from the value.
    return rules && rules->StoresNoValue();
}

bool IsNoValueTypeCode(uint32_t code) {
    const PropertyTypeInfo* info = PropertyTypeInfoOf(code);
    return info && info->StoresNoValue();
}

bool IsConvertibleType(uint32_t storedCode, uint32_t newCode) {
    // Equal codes are accepted before the table is asked, so this holds for the Own types and even
    // for a code past the table.
    if (storedCode == newCode) return true;
    const PropertyTypeInfo* stored = PropertyTypeInfoOf(storedCode);
    const PropertyTypeInfo* next = PropertyTypeInfoOf(newCode);
    // Own is a marker and not a shared family. Without this test Color and Size, both Own, would
    // pass the comparison below as relatives.
    if (!stored || !next || stored->family == F::Own || next->family == F::Own) return false;
    // Edit spin (12) and Editbox Number (6) are both Integer, so either may take over the other's
    // value.
    if (stored->family == next->family) return true;
    // A multi-line text may receive a single-line text, and a float an integer; never the
    // reverse.
    return (stored->family == F::SingleLineText && next->family == F::MultiLineText) ||
           (stored->family == F::Integer && next->family == F::Float);
}

} // namespace Kestrune
