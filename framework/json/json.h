// A compact JSON reader: comments, a leading BOM, trailing commas; two passes that
// allocate exactly; no recursion in parsing or freeing; precise error messages.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Kestrune {

enum json_type : int32_t {
    json_none = 0,
    json_object = 1,
    json_array = 2,
    json_integer = 3,
    json_double = 4,
    json_string = 5,
    json_boolean = 6,
    json_null = 7,
};

struct json_value;

struct json_object_entry {
    const char* name; // zero-terminated UTF-8 key
    json_value* value;
};

struct json_value {
    json_value* parent; // null for the root
    json_type type;
    union {
        int32_t boolean;
        int64_t integer;
        double dbl;
        struct {
            uint32_t length; // bytes, terminator not counted
            char* ptr;       // UTF-8 followed by a zero byte
        } string;
        struct {
            uint32_t length; // member count
            json_object_entry* values;
        } object;
        struct {
            uint32_t length; // element count
            json_value** values;
        } array;
    } u;
    union {
        json_value* next_alloc; // reader-private
        void* object_mem;
    } _reserved;

    // Member by key (first match, byte for byte), or json_none_value.
    const json_value& operator[](const char* key) const;
    // Element by index, or json_none_value.
    const json_value& operator[](int32_t index) const;
    // Member or element count; 0 for every other type.
    uint32_t Count() const {
        return (type == json_object || type == json_array) ? u.array.length : 0;
    }
};
static_assert(offsetof(json_value, parent) == 0,
              "json_value keeps parent at byte 0 in both builds");
static_assert(offsetof(json_value, type) == 4, "json_value keeps type at byte 4 in both builds");
static_assert(offsetof(json_value, u) == 8, "json_value keeps u at byte 8 in both builds");
static_assert(offsetof(json_value, _reserved) == 16,
              "json_value keeps _reserved at byte 16 in both builds");
// The 64-bit payload aligns to 8 under the Windows ABI, which pads the node to 24 bytes;
// the field offsets are the same in both builds.
static_assert(sizeof(json_value) == 20 || sizeof(json_value) == 24,
              "json_value is 20 bytes, or 24 where the 64-bit payload aligns to 8");

// The shared "nothing": type json_none, no parent, zero payload.
extern const json_value json_none_value;

// Text of a json_string; "" for anything else.
const char* AsText(const json_value& value);
// True only for a json_boolean with a nonzero payload.
bool AsBoolean(const json_value& value);

// Parses length bytes of text (followed in memory by a zero byte). Answers the root,
// or null with the message copied into error (which must hold at least 128 bytes when
// not null). Nothing of a failed parse survives.
json_value* ParseJSON(const char* text, size_t length, char* error, size_t errorSize);
// Releases a whole tree without recursion; null does nothing.
void FreeJSON(json_value* root);
// How many trees FreeJSON has released: what was found in a tree stays good while this
// stands still, even when a later tree lands at the same address.
uint32_t TreesFreed();

} // namespace Kestrune
