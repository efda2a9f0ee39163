// ASCII case-insensitive comparisons of 8-bit texts: the definition's type names, keys and
// menu words are matched this way, so letters beyond ASCII must match exactly.
#pragma once

namespace Kestrune {

// Null counts as "" on either side.
bool EqualsNoCase(const char* text, const char* other);
// A null prefix is the empty prefix; a null text is "".
bool StartsWithNoCase(const char* text, const char* prefix);

} // namespace Kestrune
