// The property type table and the shared type tests.
#include "framework/properties/property_types.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Kestrune;

// These tests fix the property type table and the functions that read it, one aspect at a time.
// Names and codes must convert both ways, except that names starting with "!" hold a code but
// cannot be looked up. The string and no-value tests pin which names match exactly and which by
// prefix, and the conversion test pins which stored code may become which other. The last two
// tests compare whole table rows, by code and then by name. The functions are called without any
// set-up, so the tests do not depend on their order.
TEST(PropertyTypes, NamesSitAtTheirCodes) {
    const struct {
        size_t code;
        const char* name;
    } cases[] = {{0, "!Start item"}, {1, "Text"},
                 {3, "FolderEnd"},   {5, "Editbox String"},
                 {10, "Checkbox"},   {12, "Edit spin"},
                 {14, "Group"},      {15, "!List button"},
                 {18, "Custom"},     {22, "Editbox String Multiline"},
                 {25, "URL button"}, {27, "Edit spin float"}};
    for (const auto& c : cases)
        EXPECT_STREQ(PropertyTypeName(c.code), c.name);
    for (size_t code = 0; code < kPropertyTypeCount; ++code) {
        ASSERT_NE(PropertyTypeName(code), nullptr);
        const int32_t expected = PropertyTypeName(code)[0] == '!' ? -1 : int32_t(code);
        EXPECT_EQ(PropertyTypeFromName(PropertyTypeName(code)), expected);
    }
}

// A name must match in full apart from case, so the trailing space in "Edit spin " makes it
// unknown. Reserved names are refused in any case, and null and empty names give -1 like any
// unknown one.
TEST(PropertyTypes, LookupIgnoresCaseAndRefusesReservedNames) {
    EXPECT_EQ(PropertyTypeFromName("edit SPIN float"), 27);
    EXPECT_EQ(PropertyTypeFromName("COMBO BOX"), 7);
    EXPECT_EQ(PropertyTypeFromName("!Start item"), -1);
    EXPECT_EQ(PropertyTypeFromName("!list button"), -1);
    EXPECT_EQ(PropertyTypeFromName("Edit spin "), -1);
    EXPECT_EQ(PropertyTypeFromName(""), -1);
    EXPECT_EQ(PropertyTypeFromName(nullptr), -1);
}

TEST(PropertyTypes, StringTypes) {
    const struct {
        const char* name;
        // The answer with the second argument false; withComboBoxes is the answer with it true.
        // Only the combo box names differ between the two. "Editbox String" matches as a prefix,
        // while "Editbox File" must match in full, so "Editbox File2" is no string type.
        bool plain;
        bool withComboBoxes;
    } cases[] = {
        {"Editbox String", true, true},    {"editbox string multiline", true, true},
        {"Editbox Stringish", true, true}, // a prefix match, as the host's own list has it
        {"Editbox File", true, true},      {"EDITBOX IMAGE FILE", true, true},
        {"URL button", true, true},        {"Editbox Folder", true, true},
        {"Combo Box", false, true},        {"combo box button", false, true},
        {"Combo Box Icons", false, true},  {"Editbox Number", false, false},
        {"Editbox File2", false, false},   {"Editbox", false, false},
        {"Checkbox", false, false},        {"", false, false},
        {nullptr, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsStringType(c.name, false), c.plain) << (c.name ? c.name : "null");
        EXPECT_EQ(IsStringType(c.name, true), c.withComboBoxes) << (c.name ? c.name : "null");
    }
}

TEST(PropertyTypes, NoValueTypes) {
    // Only Folder works as a prefix here, which is why "folder anything" passes while "Text2" and
    // "Checkboxes" below do not.
    for (const char* name :
         {"Checkbox", "TEXT", "Folder", "FolderEnd", "folder anything", "Edit button", "group"})
        EXPECT_TRUE(IsNoValueType(name)) << name;
    // The cast gives the null entry the same type as the names; a bare nullptr would leave the
    // list without one common element type.
    for (const char* name : {"Text2", "Checkboxes", "Fold", "Edit buttons", "Edit spin", "",
                             static_cast<const char*>(nullptr)})
        EXPECT_FALSE(IsNoValueType(name)) << (name ? name : "null");
}

TEST(PropertyTypes, ConvertibleCodes) {
    const struct {
        // Direction matters: a stored 5 may become 22, but a stored 22 may not become 5. Steps do
        // not chain either: 12 to 27 and 27 to 21 are allowed, yet 27 to 12 is not. A code always
        // converts to itself in the cases shown, 8 and 23.
        uint32_t stored, next;
        bool convertible;
    } cases[] = {
        {8, 8, true},    {5, 22, true},  {22, 5, false}, {16, 26, true}, {26, 19, true},
        {7, 24, true},   {20, 7, true},  {7, 5, false},  {6, 12, true},  {11, 6, true},
        {6, 21, true},   {12, 27, true}, {21, 27, true}, {27, 21, true}, {21, 6, false},
        {27, 12, false}, {9, 6, false},  {6, 9, false},  {5, 7, false},  {23, 23, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsConvertibleType(c.stored, c.next), c.convertible)
            << c.stored << " -> " << c.next;
}

// The table's rows as the stored format has them: what each type keeps in its entry.
TEST(PropertyTypes, EachCodeSaysWhatItsEntryStores) {
    const struct {
        uint32_t code;
        PropertyValue value;
        // Bytes of a value whose size does not depend on its content. It is 0 for types without a
        // value and for texts, whose length varies.
        uint8_t fixedBytes;
        // Separate from having a value: a checkbox stores no value in its entry but does keep its
        // title.
        bool hasTitle;
    } cases[] = {
        {kPropText, PropertyValue::None, 0, false},
        {kPropFolder, PropertyValue::None, 0, false},
        {kPropFolderEnd, PropertyValue::None, 0, false},
        {kPropEditButton, PropertyValue::None, 0, false},
        {kPropGroup, PropertyValue::None, 0, false},
        {kPropCheckbox, PropertyValue::None, 0, true},
        {kPropEditString, PropertyValue::Text, 0, true},
        {kPropUrlButton, PropertyValue::Text, 0, true},
        {kPropEditStringMultiline, PropertyValue::Text, 0, true},
        {kPropComboBoxIcons, PropertyValue::ComboItem, 0, true},
        {kPropEditNumber, PropertyValue::Integer, 4, true},
        {kPropColor, PropertyValue::Integer, 4, true},
        {kPropEditDirection, PropertyValue::Integer, 4, true},
        {kPropEditSpinFloat, PropertyValue::Float, 4, true},
        {kPropSize, PropertyValue::Size, 8, true},
        {kPropFont, PropertyValue::Font, 2, true},
        {kPropImageList, PropertyValue::ImageList, 0, true},
        {kPropCustom, PropertyValue::Other, 0, true},
    };
    for (const auto& c : cases) {
        const PropertyTypeInfo* info = PropertyTypeInfoOf(c.code);
        ASSERT_NE(info, nullptr) << c.code;
        EXPECT_EQ(info->value, c.value) << info->name;
        EXPECT_EQ(info->fixedBytes, c.fixedBytes) << info->name;
        EXPECT_EQ(info->hasTitle, c.hasTitle) << info->name;
        // Ties the shortcut function to the row, so a type whose value kind changes must change in
        // both.
        EXPECT_EQ(IsNoValueTypeCode(c.code), c.value == PropertyValue::None) << info->name;
    }
    // The count is one past the last code, so it is the first that must give null.
    EXPECT_EQ(PropertyTypeInfoOf(kPropertyTypeCount), nullptr);
    EXPECT_EQ(PropertyTypeName(kPropertyTypeCount), nullptr);
    EXPECT_FALSE(IsNoValueTypeCode(1000));
}

// A name the table does not hold follows its family's rules by prefix, and no others.
TEST(PropertyTypes, RulesForNamesOutsideTheTableComeFromTheirFamily) {
    const struct {
        const char* name;
        // An exact name goes before its family: "FolderEnd" and "Combo Box Icons" must find their
        // own rows and not those of Folder and Combo Box, whose names they begin with. A reserved
        // name gets no rules, although the table holds it.
        int32_t rulesOf; // -1: no rules
    } cases[] = {
        {"Editbox Stringish", kPropEditString},
        {"folder anything", kPropFolder},
        {"COMBO BOX something", kPropComboBox},
        {"Edit spin float", kPropEditSpinFloat},
        {"Combo Box Icons", kPropComboBoxIcons},
        {"FolderEnd", kPropFolderEnd},
        {"Editbox", -1},
        {"Custom thing", -1},
        {"!Start item", -1},
        {"", -1},
        {nullptr, -1},
    };
    for (const auto& c : cases) {
        // The comparisons below are between pointers, so the result must be the table's own row
        // and not an equal copy.
        const PropertyTypeInfo* rules = PropertyTypeRulesFor(c.name);
        const char* label = c.name ? c.name : "null";
        if (c.rulesOf < 0)
            EXPECT_EQ(rules, nullptr) << label;
        else
            EXPECT_EQ(rules, PropertyTypeInfoOf(uint32_t(c.rulesOf))) << label;
    }
}
