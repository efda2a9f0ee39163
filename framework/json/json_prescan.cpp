// The comment pre-scan: a leading BOM is skipped, `//` and `/* */` comments are left out
// of a copy that keeps every line feed, so positions in later messages stay on the lines
// of the text as written.
#include "framework/json/json_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
#include <emmintrin.h>
#define KESTRUNE_JSON_SSE2 1
#endif

namespace Kestrune {
namespace JsonDetail {

namespace {

bool IsStartWhiteSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Position of offset on its line as the parser counts it: line 1 from the first byte
// (char 0), later lines from the line feed before them (first byte char 1).
void LineAndChar(const char* text, size_t offset, int& line, int& column) {
    line = 1 + static_cast<int>(std::count(text, text + offset, '\n'));
    const void* lastFeed = nullptr;
    for (size_t i = offset; i-- > 0;) {
        if (text[i] == '\n') {
            lastFeed = text + i;
            break;
        }
    }
    column = static_cast<int>(lastFeed ? text + offset - static_cast<const char*>(lastFeed)
                                       : static_cast<ptrdiff_t>(offset));
}

// The first byte at or after from that is c, or limit.
size_t Find(const char* text, size_t from, size_t limit, char c) {
    if (from >= limit) return limit;
    const void* hit = std::memchr(text + from, c, limit - from);
    return hit ? static_cast<size_t>(static_cast<const char*>(hit) - text) : limit;
}

// The first slash at or after from that a slash or a star follows, or limit.
size_t NextOpener(const char* text, size_t from, size_t limit) {
    for (size_t at = Find(text, from, limit, '/'); at < limit;
         at = Find(text, at + 1, limit, '/')) {
        if (at + 1 < limit && (text[at + 1] == '/' || text[at + 1] == '*')) return at;
    }
    return limit;
}

#if defined(KESTRUNE_JSON_SSE2)
// Sixteen bytes at a time where the processor has SSE2 (the build does not assume it):
// one bit per quote, XOR-ed together.
__attribute__((target("sse2"))) uint32_t QuoteBitsSse2(const unsigned char*& p,
                                                       const unsigned char* last) {
    const __m128i quote = _mm_set1_epi8('"');
    uint32_t bits = 0;
    for (; last - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        bits ^= static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, quote)));
    }
    return bits;
}

bool HasSse2() {
    static const bool has = __builtin_cpu_supports("sse2");
    return has;
}
#endif

// Whether [from, to) holds an odd number of double quotes that no backslash precedes
// (the byte before from counts as preceding).
bool OddUnescapedQuotes(const char* text, size_t from, size_t to) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text) + from;
    const unsigned char* const last = reinterpret_cast<const unsigned char*>(text) + to;
    bool odd = false;
#if defined(KESTRUNE_JSON_SSE2)
    if (last - p >= 16 && HasSse2()) odd = __builtin_parity(QuoteBitsSse2(p, last)) != 0;
#endif
    // Four bytes at a time: the high bit of each lane that holds a quote, XOR-ed together.
    uint32_t lanes = 0;
    for (; last - p >= 4; p += 4) {
        uint32_t word;
        std::memcpy(&word, p, 4);
        word ^= 0x22222222u;
        lanes ^= ~(((word & 0x7F7F7F7Fu) + 0x7F7F7F7Fu) | word) & 0x80808080u;
    }
    lanes ^= lanes >> 16;
    lanes ^= lanes >> 8;
    odd ^= (lanes & 0x80u) != 0;
    for (; p != last; ++p)
        odd ^= *p == '"';
    // Backslashes are rare: each one before a quote takes that quote back out.
    for (size_t b = Find(text, from != 0 ? from - 1 : 0, to, '\\'); b + 1 < to;
         b = Find(text, b + 1, to, '\\')) {
        if (text[b + 1] == '"') odd = !odd;
    }
    return odd;
}

} // namespace

bool StripJSONComments(const char* text, size_t length, ParseText& out, char* message) {
    out = ParseText();
    const unsigned char first = (text != nullptr && length != 0) ? text[0] : 0;
    if (first != '{' && first != '/' && !IsStartWhiteSpace(first)) {
        if (text != nullptr && length >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) {
            text += 3;
            length -= 3;
        } else {
            std::snprintf(message, kMessageSize,
                          "Line 1, char 0: Unrecognised start; not a UTF-8 BOM or brace. Is the "
                          "JSON not in UTF-8 encoding?");
            return false;
        }
    }

    // The copy is made at the first comment found; until then nothing is copied, and a
    // text whose every slash sits in a string or stands alone is read in place.
    char* copy = nullptr;
    size_t copied = 0;   // bytes written to copy
    size_t runStart = 0; // first input byte not yet copied
    auto appendRun = [&](size_t to) {
        std::memcpy(copy + copied, text + runStart, to - runStart);
        copied += to - runStart;
    };

    // Only a slash followed by a slash or a star can open a comment. Whether it stands in
    // a string is the parity of the quotes before it that no backslash precedes, counted
    // from the end of the last comment; so only comment openers need looking at.
    size_t slash = NextOpener(text, 0, length);
    size_t i = 0; // the in-string state is known here
    bool inString = false;
    while (slash < length) {
        inString ^= OddUnescapedQuotes(text, i, slash);
        i = slash;
        if (inString) {
            slash = NextOpener(text, slash + 1, length);
            continue;
        }
        const size_t at = slash;
        const char next = text[at + 1];
        if (copy == nullptr) {
            copy = static_cast<char*>(std::malloc(length + 1));
            if (copy == nullptr) {
                std::snprintf(message, kMessageSize,
                              "Memory allocation failure: no room for a copy of %lu bytes "
                              "without comments",
                              static_cast<unsigned long>(length));
                return false;
            }
        }
        appendRun(at);
        if (next == '/') {
            const size_t feed = Find(text, at + 2, length, '\n');
            if (feed == length) {
                std::free(copy);
                std::snprintf(message, kMessageSize,
                              "Line %d, char %d: Opened // comment but no newline encountered.",
                              static_cast<int>(std::count(text, text + at, '\n')),
                              static_cast<int>(at));
                return false;
            }
            copy[copied++] = '\r';
            copy[copied++] = '\n';
            i = feed + 1;
        } else {
            // The star is the comment's first byte, so "/*/" closes itself.
            size_t j = at + 1;
            for (;;) {
                j = Find(text, j, length, '*');
                if (j + 1 >= length) {
                    std::free(copy);
                    int line = 0, column = 0;
                    LineAndChar(text, at, line, column);
                    std::snprintf(message, kMessageSize,
                                  "Line %d, char %d: Opened /* */ comment without closing it.",
                                  line, column);
                    return false;
                }
                if (text[j + 1] == '/') break;
                ++j;
            }
            // Line feeds inside the comment stay, so later lines keep their numbers.
            for (size_t k = Find(text, at + 2, j, '\n'); k < j; k = Find(text, k + 1, j, '\n'))
                copy[copied++] = '\n';
            i = j + 2;
        }
        runStart = i;
        slash = NextOpener(text, i, length);
    }

    if (copy == nullptr) {
        out.text = text;
        out.length = length;
        // The passes stop at a zero byte; a caller whose text lacks it gets a copy that has one.
        if (text[length] != '\0') {
            copy = static_cast<char*>(std::malloc(length + 1));
            if (copy == nullptr) {
                std::snprintf(message, kMessageSize, "Memory allocation failure");
                return false;
            }
            std::memcpy(copy, text, length);
            copy[length] = '\0';
            out.text = copy;
            out.owned = copy;
        }
        return true;
    }
    appendRun(length);
    copy[copied] = '\0';
    out.text = copy;
    out.length = copied;
    out.owned = copy;
    return true;
}

} // namespace JsonDetail
} // namespace Kestrune
