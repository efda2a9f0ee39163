// ASCII case-insensitive comparisons of 8-bit texts: the definition's type names, keys and
// menu words are matched this way, so letters beyond ASCII must match exactly.
#pragma once

namespace Kestrune {

// Null counts as "" on either side.
bool EqualsNoCase(const char* text, const char* other);
// A null prefix is the empty prefix; a null text is "".
bool StartsWithNoCase(const char* text, const char* prefix);

// Whether the first bytes of two non-null texts match without case: a table search tests
// this before it calls EqualsNoCase, which settles most entries without the call.
inline bool FirstMatchesNoCase(const char* text, const char* other) {
    return ((text[0] ^ other[0]) & ~0x20) == 0 &&
           (text[0] == other[0] || (static_cast<unsigned char>((text[0] | 0x20) - 'a') < 26));
}

} // namespace Kestrune
