// The module's value objects for the property sheet: Prop_SInt, Prop_UInt, Prop_Float,
// Prop_Size and Prop_WStr. They live on the run-time heap; the host owns each one it is
// given and destroys it through its table (Release).
#pragma once

#include "host/property_values.h"

#include <cstddef>
#include <cstdint>

namespace Kestrune {

struct Prop_SInt {
    const Host::PropValueTable* table;
    int32_t value;
    uint8_t extra; // what the seventh slot stores; inside the object, not past it
};
// Prop_SInt's table: the six shared slots, then the one that stores a byte.
struct PropSIntTable {
    Host::PropValueTable base;
    void(KESTRUNE_THISCALL* SetExtraByte)(Host::PropValue* self, uint8_t value);
};

struct Prop_UInt {
    const Host::PropValueTable* table;
    uint32_t value;
};

struct Prop_Float {
    const Host::PropValueTable* table;
    float value;
};

struct Prop_Size {
    const Host::PropValueTable* table;
    int32_t width;
    int32_t height;
};

// CopyInto gives a destination the module made its own copy of the text. Into a
// destination the host laid out it writes the text right after the fixed fields: that
// space is the host's, so the destination's 32-bit field must say how many UTF-16 units
// it holds; a text (terminator included) that does not fit is not copied and CopyInto
// answers 0. The field is never changed. Every object the module makes has the field 0.
struct Prop_WStr {
    const Host::PropValueTable* table;
    uint32_t field;
    char16_t* text; // NUL-terminated; malloc'd in the module's own objects
};
static_assert(offsetof(Prop_SInt, value) == 4,
              "Prop_SInt::value lies at byte 4, as the host lays it out");
static_assert(offsetof(Prop_Size, height) == 8,
              "Prop_Size::height lies at byte 8, as the host lays it out");
static_assert(offsetof(Prop_WStr, text) == Host::kTextPointerAt,
              "Prop_WStr::text lies at byte Host::kTextPointerAt, as the host lays it out");
static_assert(sizeof(Prop_WStr) == 12, "Prop_WStr is 12 bytes, as the host lays it out");

// New objects, or null when memory runs out. NewPropWStr copies length units of text
// (null text: an empty one).
Host::PropValue* NewPropSInt(int32_t value);
Host::PropValue* NewPropUInt(uint32_t value);
Host::PropValue* NewPropFloat(float value);
Host::PropValue* NewPropSize(int32_t width, int32_t height);
Host::PropValue* NewPropWStr(const char16_t* text, size_t length);

} // namespace Kestrune
