// The property type table (a name's index is its type code) and the type tests the
// property code shares. Every name comparison ignores ASCII letter case.
#pragma once

#include "framework/base/ascii_text.h"

#include <cstddef>
#include <cstdint>

namespace Kestrune {

// Type codes as EDITDATA stores them (typeId); the host is given 1000 + code.
enum PropertyTypeCode : uint16_t {
    kPropStartItem = 0, // reserved
    kPropText = 1,
    kPropFolder = 2,
    kPropFolderEnd = 3,
    kPropEditButton = 4,
    kPropEditString = 5,
    kPropEditNumber = 6,
    kPropComboBox = 7,
    kPropSize = 8,
    kPropColor = 9,
    kPropCheckbox = 10,
    kPropEditSlider = 11,
    kPropEditSpin = 12,
    kPropEditDirection = 13,
    kPropGroup = 14,
    kPropListButton = 15, // reserved
    kPropEditFile = 16,
    kPropFont = 17,
    kPropCustom = 18,
    kPropEditImageFile = 19,
    kPropComboBoxButton = 20,
    kPropEditFloat = 21,
    kPropEditStringMultiline = 22,
    kPropImageList = 23,
    kPropComboBoxIcons = 24,
    kPropUrlButton = 25,
    kPropEditFolder = 26,
    kPropEditSpinFloat = 27,
};

constexpr size_t kPropertyTypeCount = 28;
constexpr uint32_t kHostTypeBase = 1000;

// Index = type code. Names starting with '!' are reserved and never valid in a definition.
// Defined in the header so that the stand-in host names types without the framework.
inline constexpr const char* PropertyTypeNames[kPropertyTypeCount] = {
    "!Start item",
    "Text",
    "Folder",
    "FolderEnd",
    "Edit button",
    "Editbox String",
    "Editbox Number",
    "Combo Box",
    "Size",
    "Color",
    "Checkbox",
    "Edit slider",
    "Edit spin",
    "Edit direction",
    "Group",
    "!List button",
    "Editbox File",
    "Font",
    "Custom",
    "Editbox Image File",
    "Combo Box Button",
    "Editbox Float",
    "Editbox String Multiline",
    "Image List",
    "Combo Box Icons",
    "URL button",
    "Editbox Folder",
    "Edit spin float",
};

// The code of a usable type name (1 to 27), or -1 for a reserved, unknown or null name.
int32_t PropertyTypeFromName(const char* name);

// Text-valued types: "Editbox String..." (also Multiline), "Editbox File", "Editbox Image
// File", "URL button", "Editbox Folder"; with comboBoxes, also every "Combo Box..." type.
bool IsStringType(const char* name, bool comboBoxes);
// Types that store no value: "Checkbox", "Text", "Folder..." (also FolderEnd), "Edit
// button", "Group".
bool IsNoValueType(const char* name);
// The same test on a type code (Text, Folder, FolderEnd, Edit button, Checkbox, Group).
bool IsNoValueTypeCode(uint32_t code);
// Whether a value stored under storedCode may be taken over by a property of newCode.
bool IsConvertibleType(uint32_t storedCode, uint32_t newCode);

} // namespace Kestrune
