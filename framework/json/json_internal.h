// The reader's inner steps, shared by its sources and reachable from its tests.
#pragma once

#include "framework/json/json.h"

#include <cstddef>
#include <cstdint>

namespace Kestrune {
namespace JsonDetail {

// Every message fits this buffer with its terminator.
constexpr size_t kMessageSize = 128;
// Longest string and largest member count the reader accepts (2^32 - 9).
constexpr uint32_t kSizeLimit = 4294967287u;

// The text the passes read: zero-terminated at text[length]. owned is the reader's
// own copy (comments left out) or null when text points into the caller's input.
struct ParseText {
    const char* text = nullptr;
    size_t length = 0;
    char* owned = nullptr;
};

// Skips a leading BOM and leaves comments out. On success fills out (the caller
// releases out.owned with std::free); on failure writes a message into message
// (kMessageSize bytes) and owns nothing.
bool StripJSONComments(const char* text, size_t length, ParseText& out, char* message);

// The two passes over a prepared text. Answers the root, or null with a message in
// message (kMessageSize bytes) and every allocation released. sizeLimit is the size
// guard (kSizeLimit; lower only in tests).
json_value* ParsePrepared(const char* text, const char* end, uint32_t sizeLimit, char* message);

// ParseJSON with a chosen size guard.
json_value* ParseJSONLimited(const char* text, size_t length, char* error, size_t errorSize,
                             uint32_t sizeLimit);

} // namespace JsonDetail
} // namespace Kestrune
