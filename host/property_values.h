// The property sheet's value objects as the host calls them: an object starts with a
// pointer to its class's table of operations, which the host calls in slot order with the
// object in ECX (thiscall). The tables are declared as plain function tables rather than
// C++ virtual functions: a g++ virtual destructor takes two slots, the host's one.
#pragma once

#include "host/abi.h"

#if defined(__GNUC__) && defined(__i386__)
#define KESTRUNE_THISCALL __attribute__((thiscall))
#elif defined(_MSC_VER)
#define KESTRUNE_THISCALL __thiscall
#else
#define KESTRUNE_THISCALL
#endif

namespace Host {

struct PropValue;

// The six operations every value class has, in the host's slot order.
struct PropValueTable {
    // Destroys the object; frees its memory when flags bit 0 is set. Answers the object.
    void*(KESTRUNE_THISCALL* Destroy)(PropValue* self, uint32_t flags);
    // Destroys and frees the object (and what it owns).
    void(KESTRUNE_THISCALL* Release)(PropValue* self);
    // A new object of the same class with the same value, or null.
    PropValue*(KESTRUNE_THISCALL* Duplicate)(PropValue* self);
    // Nonzero when other (same class) holds an equal value.
    int32_t(KESTRUNE_THISCALL* SameValue)(PropValue* self, PropValue* other);
    uint32_t(KESTRUNE_THISCALL* ClassTag)(PropValue* self);
    // Copies this value into destination (same class); nonzero on success.
    int32_t(KESTRUNE_THISCALL* CopyInto)(PropValue* self, PropValue* destination);
};
static_assert(sizeof(PropValueTable) == 24, "six slots");

struct PropValue {
    const PropValueTable* table;
};

// Class tags, read from the most significant byte down.
constexpr uint32_t kTagInt = 0x494E5420;    // "INT "
constexpr uint32_t kTagDword = 0x44575244;  // "DWRD"
constexpr uint32_t kTagFloat = 0x464C4F54;  // "FLOT"
constexpr uint32_t kTagSize = 0x53495A45;   // "SIZE"
constexpr uint32_t kTagInt64 = 0x494E5432;  // "INT2"
constexpr uint32_t kTagDouble = 0x44424C45; // "DBLE"
constexpr uint32_t kTagWide = 0x53545257;   // "STRW"
constexpr uint32_t kTagAnsi = 0x53545241;   // "STRA"
constexpr uint32_t kTagData = 0x44415441;   // "DATA"

// Where the value lies in an object of each tag, from the object's start.
constexpr size_t kValue32At = 4;     // INT, DWRD, FLOT; SIZE's width (height at 8)
constexpr size_t kValue64At = 8;     // INT2, DBLE: the first 8-aligned field after the table
constexpr size_t kTextPointerAt = 8; // STRW, STRA, DATA: the third 32-bit field

} // namespace Host
