// ASCII case-insensitive comparisons.
#include "framework/base/ascii_text.h"

namespace Kestrune {

namespace {

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool EqualsNoCase(const char* text, const char* other) {
    if (!text) text = "";
    if (!other) other = "";
    for (; *text && *other; ++text, ++other)
        if (LowerAscii(*text) != LowerAscii(*other)) return false;
    // The loop stops at the first terminator, so this is true only when both texts end together:
    // "run" against "runs" compares 0 with 's' and fails.
    return *text == *other;
}

bool StartsWithNoCase(const char* text, const char* prefix) {
    if (!text) text = "";
    if (!prefix) return true;
    // A text shorter than the prefix fails at its own terminator.
    for (; *prefix; ++text, ++prefix)
        if (!*text || LowerAscii(*text) != LowerAscii(*prefix)) return false;
    return true;
}

} // namespace Kestrune
