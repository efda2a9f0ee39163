// Text helpers of mfxhost: UTF-16 to UTF-8, padding by characters, output.
#pragma once

#include <cstdint>
#include <string>

namespace Mfxhost {

// UTF-16 (zero-terminated, at most max units) to UTF-8; unpaired surrogates become U+FFFD.
std::string Utf8(const char16_t* text, size_t max = 65536);
std::string Utf8(const std::u16string& text);
std::u16string Utf16(const std::string& text);

// The number of characters (code points) in a UTF-8 text.
size_t Width(const std::string& text);
// text followed by spaces up to width characters (never cut).
std::string Pad(const std::string& text, size_t width);
// text preceded by spaces up to width characters.
std::string PadLeft(const std::string& text, size_t width);
std::string Hex(uint32_t value, int digits);

// Writes to standard output (or standard error) as it is: UTF-8 bytes.
void Out(const std::string& text);
void Err(const std::string& text);

} // namespace Mfxhost
