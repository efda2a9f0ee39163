// UTF conversion and padding for mfxhost's output.
#include "tools/mfxhost/text.h"

#include "platform/sim/utf8_text.h"

#include <cstdio>

namespace Mfxhost {

std::string Utf8(const char16_t* text, size_t max) {
    if (!text) return std::string();
    size_t length = 0;
    // max is tested before the unit is read, so a text without a terminator is not read beyond max
    // units.
    while (length < max && text[length])
        ++length;
    return HostText::Utf8(text, length);
}

std::string Utf8(const std::u16string& text) {
    return Utf8(text.c_str(), text.size());
}

std::u16string Utf16(const std::string& text) {
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        uint32_t code = 0xFFFD;
        size_t length = 1;
        if (lead < 0x80) {
            code = lead;
        } else {
            // The lead byte gives the length of the sequence. A stray continuation byte, 0x80 to
            // 0xBF, gets length 1 and so keeps the U+FFFD set above.
            length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (length > 1 && i + length <= text.size()) {
                // The mask keeps the lead's payload bits. For E2 80 A2 the length is 3 and the
                // mask 0x0F, which leaves 2; two steps of 6 bits then give U+2022.
                code = lead & (0x3F >> (length - 1));
                for (size_t k = 1; k < length; ++k)
                    code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
            } else {
                // A sequence cut off by the end of the text yields U+FFFD for its lead and moves
                // on by one byte, so the loop still advances.
                length = 1;
            }
        }
        i += length;
        if (code >= 0x10000) {
            // Beyond U+FFFF a code needs two units: U+1F600 less 0x10000 is 0xF600, which splits
            // into D83D and DE00.
            out += char16_t(0xD800 + ((code - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            out += char16_t(code);
        }
    }
    return out;
}

size_t Width(const std::string& text) {
    // Continuation bytes (10xxxxxx) are not counted, so "é" is one character although it takes two
    // bytes.
    size_t width = 0;
    for (char c : text)
        width += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return width;
}

std::string Pad(const std::string& text, size_t width) {
    const size_t have = Width(text);
    return have >= width ? text : text + std::string(width - have, ' ');
}

std::string PadLeft(const std::string& text, size_t width) {
    const size_t have = Width(text);
    return have >= width ? text : std::string(width - have, ' ') + text;
}

std::string Hex(uint32_t value, int digits) {
    char buffer[16];
    // digits is a minimum: Hex(10, 4) gives 0x000A, and a value that needs more digits is printed
    // whole.
    std::snprintf(buffer, sizeof buffer, "0x%0*X", digits, unsigned(value));
    return buffer;
}

void Out(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}
void Err(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
}

} // namespace Mfxhost
