// The property definitions of the language in use: the host's property table
// (EdittimeProperties), the two layout hashes, and each property's type code by JSON index.
#pragma once

#include "framework/json/json.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Tarn {
class SDK;
}

namespace Kestrune {

// One row of the host's property table; the table ends with an all-zero row.
struct HostPropertyEntry {
    uint32_t propId;          // kPropIdBase + table index; kPropIdFolderEnd for a FolderEnd
    const char16_t* nameText; // "Title"; null for FolderEnd and custom rows
    const char16_t* infoText; // "Info"; null for FolderEnd and custom rows
    uint32_t hostType;        // 1000 + code; 3 for FolderEnd; 27 + JSON index for custom
    uint32_t options;         // kPropOption* bits
    const void* createParam;  // creation parameter, or null
};
static_assert(offsetof(HostPropertyEntry, propId) == 0,
              "HostPropertyEntry::propId lies at byte 0, as the host lays it out");
static_assert(offsetof(HostPropertyEntry, nameText) == 4,
              "HostPropertyEntry::nameText lies at byte 4, as the host lays it out");
static_assert(offsetof(HostPropertyEntry, infoText) == 8,
              "HostPropertyEntry::infoText lies at byte 8, as the host lays it out");
static_assert(offsetof(HostPropertyEntry, hostType) == 12,
              "HostPropertyEntry::hostType lies at byte 12, as the host lays it out");
static_assert(offsetof(HostPropertyEntry, options) == 16,
              "HostPropertyEntry::options lies at byte 16, as the host lays it out");
static_assert(offsetof(HostPropertyEntry, createParam) == 20,
              "HostPropertyEntry::createParam lies at byte 20, as the host lays it out");
static_assert(sizeof(HostPropertyEntry) == 24, "the host steps through the table in 24s");

constexpr uint32_t kPropIdBase = 0x80000;
constexpr uint32_t kPropIdFolderEnd = 0x7FFFF;

constexpr uint32_t kPropOptionCheckbox = 0x1;
constexpr uint32_t kPropOptionBold = 0x2;
constexpr uint32_t kPropOptionParameter = 0x4;
constexpr uint32_t kPropOptionRemovable = 0x8;
constexpr uint32_t kPropOptionRenameable = 0x10;
constexpr uint32_t kPropOptionMoveable = 0x20;
constexpr uint32_t kPropOptionList = 0x40;
constexpr uint32_t kPropOptionSingleSelect = 0x80;
constexpr uint32_t kPropOptionPassword = 0x10000;
constexpr uint32_t kPropOptionLowerCase = 0x20000;
constexpr uint32_t kPropOptionUpperCase = 0x40000;

// FNV-1a, 32 bits, over length bytes.
constexpr uint32_t kFnvOffsetBasis = 0x811C9DC5;
uint32_t Fnv1a(const void* bytes, size_t length);

// Builds EdittimeProperties, hashTitlesAndTypes and hashTypes of Tarn::SDKPointer from the
// "Properties" of the language in use, freeing a previous table. Shows each problem of the
// definition in a box and goes on. Does nothing without a framework object.
void BuildPropertyDefinitions();
// The same for a framework object under construction.
void BuildPropertyDefinitions(Tarn::SDK& sdk);
// Releases what BuildPropertyDefinitions made for this object (the table and its texts).
void FreePropertyDefinitions(Tarn::SDK& sdk);

// The "Properties" item of the language in use (json_none_value when absent).
const json_value& CurrentProperties();
// Its element count; 0 when it is not an array.
uint32_t CurrentPropertyCount();
// The element at a JSON index of the "Properties" of language block k, in the order of
// LanguageBlockInTitleOrder (k = 0 the language in use): json_none_value when that block
// has no such element, null when there is no block k. The blocks keep their properties in
// the same order, so one index names the same property in each.
const json_value* PropertyInLanguageBlock(uint32_t k, uint32_t index);

// The position of a combo item's text (length bytes) among an element's "Items" (text items
// only, compared byte for byte), or -1.
int32_t ComboItemPosition(const json_value& element, const char* text, uint32_t length);
// The same for a saved item, which is the text of the block its editor used: the element's
// (of the language in use, at JSON index) own position of it, else the position the
// element at the same index of another language block lists it at (the blocks list items in
// the same order). -1 when no block lists it within the element's own "Items".
int32_t SavedComboItemPosition(const json_value& element, uint32_t index, const char* text,
                               uint32_t length);

// The type code of the element at a JSON index as readers and the EDITDATA writer use it:
// the code of its "Type"; 3 for FolderEnd; 18 (Custom) for any "Custom..." type; 0 for an
// element the table leaves out (a string, a reserved or unknown type) or no element.
uint16_t PropertyTypeCode(uint32_t jsonIndex);
// The same for one element of "Properties".
uint16_t PropertyTypeCodeOf(const json_value& element);

// An integer key: a JSON integer by its low 32 bits; with numbers allowed, a fraction
// truncated toward zero (clamped, so a huge one cannot overflow); anything else 0.
int32_t IntegerKey(const json_value& value, bool numbers);

// A string item of the definition as UTF-16, its whole length; empty for anything else.
std::u16string WideText(const json_value& value);

// True for the types whose stored title is empty and which have no value: "Text", names
// beginning "Folder", "Edit button", "Group" (ignoring case). The hashes skip these too.
bool IsTitleLessType(const char* typeName);

} // namespace Kestrune
