// The property type table and the shared type tests.
#include "framework/properties/property_types.h"

#include <initializer_list>

namespace Kestrune {

namespace {

bool IsOneOf(uint32_t code, std::initializer_list<uint32_t> codes) {
    for (uint32_t c : codes)
        if (c == code) return true;
    return false;
}

} // namespace

int32_t PropertyTypeFromName(const char* name) {
    if (!name || name[0] == '!') return -1;
    for (size_t code = 1; code < kPropertyTypeCount; ++code)
        if (EqualsNoCase(name, PropertyTypeNames[code])) return static_cast<int32_t>(code);
    return -1;
}

bool IsStringType(const char* name, bool comboBoxes) {
    if (StartsWithNoCase(name, "Editbox String") || EqualsNoCase(name, "Editbox File") ||
        EqualsNoCase(name, "Editbox Image File") || EqualsNoCase(name, "URL button") ||
        EqualsNoCase(name, "Editbox Folder"))
        return true;
    return comboBoxes && StartsWithNoCase(name, "Combo Box");
}

bool IsNoValueType(const char* name) {
    return EqualsNoCase(name, "Checkbox") || EqualsNoCase(name, "Text") ||
           StartsWithNoCase(name, "Folder") || EqualsNoCase(name, "Edit button") ||
           EqualsNoCase(name, "Group");
}

bool IsNoValueTypeCode(uint32_t code) {
    return IsOneOf(
        code, {kPropText, kPropFolder, kPropFolderEnd, kPropEditButton, kPropCheckbox, kPropGroup});
}

bool IsConvertibleType(uint32_t storedCode, uint32_t newCode) {
    if (storedCode == newCode) return true;
    // A multi-line text may receive a single-line text, not the reverse.
    if (IsOneOf(storedCode,
                {kPropEditString, kPropEditFile, kPropEditImageFile, kPropEditFolder}) &&
        IsOneOf(newCode, {kPropEditString, kPropEditFile, kPropEditImageFile,
                          kPropEditStringMultiline, kPropEditFolder}))
        return true;
    if (IsOneOf(storedCode, {kPropComboBox, kPropComboBoxButton, kPropComboBoxIcons}) &&
        IsOneOf(newCode, {kPropComboBox, kPropComboBoxButton, kPropComboBoxIcons}))
        return true;
    if (IsOneOf(storedCode, {kPropEditNumber, kPropEditSlider, kPropEditSpin}) &&
        IsOneOf(newCode, {kPropEditNumber, kPropEditSlider, kPropEditSpin}))
        return true;
    // An integer or float may become a float; a float never becomes an integer.
    return IsOneOf(storedCode, {kPropEditNumber, kPropEditSlider, kPropEditSpin, kPropEditFloat,
                                kPropEditSpinFloat}) &&
           IsOneOf(newCode, {kPropEditFloat, kPropEditSpinFloat});
}

} // namespace Kestrune
