// UTF-8 <-> UTF-16, the module's own, behaving like Windows' default conversion:
// invalid input becomes U+FFFD instead of failing.
#include "framework/base/diagnostics.h"

#include <cstdlib>
#include <cstring>

namespace Kestrune {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Units that one character takes in UTF-16.
size_t WideUnits(char32_t character) {
    return character >= 0x10000 ? 2 : 1;
}

size_t PutWide(char16_t* out, char32_t character) {
    if (character >= 0x10000) {
        character -= 0x10000;
        out[0] = static_cast<char16_t>(0xD800 + (character >> 10));
        out[1] = static_cast<char16_t>(0xDC00 + (character & 0x3FF));
        return 2;
    }
    out[0] = static_cast<char16_t>(character);
    return 1;
}

// One character of UTF-16: a pair, or U+FFFD for a lone surrogate.
size_t DecodeWide(const char16_t* text, size_t length, char32_t* out) {
    const char16_t first = text[0];
    if (first >= 0xD800 && first <= 0xDBFF && length > 1 && text[1] >= 0xDC00 &&
        text[1] <= 0xDFFF) {
        *out = 0x10000 + ((char32_t(first) - 0xD800) << 10) + (char32_t(text[1]) - 0xDC00);
        return 2;
    }
    *out = first >= 0xD800 && first <= 0xDFFF ? kReplacement : first;
    return 1;
}

size_t Utf8Bytes(char32_t character) {
    return character < 0x80 ? 1 : character < 0x800 ? 2 : character < 0x10000 ? 3 : 4;
}

void PutUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

size_t DecodeUtf8(const char* text, size_t length, char32_t* out) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    const unsigned char lead = bytes[0];
    if (lead < 0x80) {
        *out = lead;
        return 1;
    }
    size_t needed;
    char32_t value;
    // The second byte's range excludes overlong forms, surrogates and values past U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        needed = 1;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        needed = 2;
        value = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        needed = 3;
        value = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        *out = kReplacement;
        return 1;
    }
    size_t used = 1;
    for (size_t i = 0; i < needed; ++i) {
        if (used >= length) {
            *out = kReplacement;
            return used;
        }
        const unsigned char byte = bytes[used];
        const bool inRange = i == 0 ? byte >= low && byte <= high : IsContinuation(byte);
        if (!inRange) {
            *out = kReplacement;
            return used;
        }
        value = (value << 6) | (byte & 0x3F);
        ++used;
    }
    *out = value;
    return used;
}

namespace {

// UTF-16 units that length bytes of UTF-8 become.
size_t WideLength(const char* text, size_t length) {
    size_t units = 0;
    for (size_t position = 0; position < length;) {
        if (static_cast<unsigned char>(text[position]) < 0x80) { // most texts are ASCII
            ++units;
            ++position;
            continue;
        }
        char32_t character;
        position += DecodeUtf8(text + position, length - position, &character);
        units += WideUnits(character);
    }
    return units;
}

// Converts length bytes into out, which holds WideLength(text, length) units.
void ConvertToWide(const char* text, size_t length, char16_t* out) {
    for (size_t position = 0; position < length;) {
        const unsigned char byte = static_cast<unsigned char>(text[position]);
        if (byte < 0x80) {
            *out++ = byte;
            ++position;
            continue;
        }
        char32_t character;
        position += DecodeUtf8(text + position, length - position, &character);
        out += PutWide(out, character);
    }
}

} // namespace

std::u16string Utf8ToWide(const char* text, size_t length) {
    if (!text || length == 0) return std::u16string();
    // Measure first, then convert into exactly that size.
    std::u16string result(WideLength(text, length), u'\0');
    ConvertToWide(text, length, &result[0]);
    return result;
}

std::string WideToUtf8(const char16_t* text, size_t length) {
    if (!text || length == 0) return std::string();
    size_t bytes = 0;
    for (size_t position = 0; position < length;) {
        char32_t character;
        position += DecodeWide(text + position, length - position, &character);
        bytes += Utf8Bytes(character);
    }
    std::string result;
    result.reserve(bytes);
    for (size_t position = 0; position < length;) {
        char32_t character;
        position += DecodeWide(text + position, length - position, &character);
        PutUtf8(result, character);
    }
    return result;
}

// When the text does not fit, the destination keeps as many whole characters as fit
// and its terminator: the caller always gets a valid, terminated text, never a write
// past its buffer and never half of a surrogate pair.
char16_t* Utf8ToWideBuffer(char16_t* destination, const char* source, size_t capacity) {
    if (!destination || capacity == 0) return destination;
    size_t out = 0;
    if (source) {
        const size_t length = std::strlen(source);
        for (size_t position = 0; position < length;) {
            const unsigned char byte = static_cast<unsigned char>(source[position]);
            if (byte < 0x80) {
                // A run of ASCII, as much of it as fits, with one test of the room.
                const size_t room = capacity - 1 - out;
                if (room == 0) break;
                const size_t stop = length - position < room ? length : position + room;
                do {
                    destination[out++] = static_cast<unsigned char>(source[position++]);
                } while (position < stop && static_cast<unsigned char>(source[position]) < 0x80);
                continue;
            }
            char32_t character;
            const size_t used = DecodeUtf8(source + position, length - position, &character);
            if (out + WideUnits(character) > capacity - 1) break;
            out += PutWide(destination + out, character);
            position += used;
        }
    }
    destination[out] = 0;
    return destination;
}

char16_t* Utf8ToWideAlloc(const char* source) {
    const size_t length = source ? std::strlen(source) : 0;
    const size_t units = WideLength(source, length) + 1; // the terminator
    auto* copy = static_cast<char16_t*>(std::calloc(units, sizeof(char16_t)));
    if (!copy) return nullptr;
    ConvertToWide(source, length, copy);
    return copy;
}

} // namespace Kestrune
