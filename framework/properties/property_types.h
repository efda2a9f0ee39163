// The property type table: for each type code, its name, what it stores and how it
// converts. Every reader, the writer, the sheet and the size computation ask it, so a
// type's rules are written once. Every name comparison ignores ASCII letter case.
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

// What an entry's value holds.
enum class PropertyValue : uint8_t {
    None,      // nothing (a checkbox's state lives in the checkbox bits)
    Text,      // UTF-8 without terminator
    ComboItem, // the chosen item's text
    Integer,   // i32
    Float,     // 32-bit IEEE float
    Size,      // i32 width, i32 height
    ImageList, // u16 count, then that many u16 image identifiers
    Font,      // u16 font identifier
    Other,     // reserved, or the extension's own (Custom): not the framework's to read
};

// Types whose stored values may move into one another (see IsConvertibleType).
enum class ConversionFamily : uint8_t {
    Own, // only into the same type
    SingleLineText,
    MultiLineText,
    ComboBox,
    Integer,
    Float,
};

struct PropertyTypeInfo {
    const char* name; // a leading '!' marks a reserved type, never valid in a definition
    PropertyValue value;
    uint8_t fixedBytes; // the exact width of a stored value; 0 where it varies or is absent
    bool hasTitle;      // false: the entry stores an empty title
    ConversionFamily family;

    bool StoresNoValue() const { return value == PropertyValue::None; }
    bool IsText() const { return value == PropertyValue::Text; }
};

// A new object's image list is empty: just its count.
constexpr uint32_t kEmptyImageListBytes = 2;

// The row of a type code, or null for a code past the table.
const PropertyTypeInfo* PropertyTypeInfoOf(uint32_t code);
// The name of a type code; null for a code past the table.
const char* PropertyTypeName(uint32_t code);

// The code of a usable type name (1 to 27), or -1 for a reserved, unknown or null name.
int32_t PropertyTypeFromName(const char* name);
// The row whose rules a definition's type name follows: its own, or for a name the table
// does not hold, its family's by prefix ("Editbox String...", "Folder...", "Combo Box...").
// Null for any other name.
const PropertyTypeInfo* PropertyTypeRulesFor(const char* name);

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
