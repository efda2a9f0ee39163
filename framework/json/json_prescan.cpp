// The comment pre-scan: a leading BOM is skipped, `//` and `/* */` comments are left out
// of a copy that keeps every line feed, so positions in later messages stay on the lines
// of the text as written.
#include "framework/json/json_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

    // Only a slash followed by a slash or a star can open a comment, wherever the strings
    // lie; a text without one (slashes in web addresses, say) needs no string tracking.
    size_t slash = Find(text, 0, length, '/');
    while (slash < length &&
           (slash + 1 >= length || (text[slash + 1] != '/' && text[slash + 1] != '*')))
        slash = Find(text, slash + 1, length, '/');
    if (slash < length) slash = Find(text, 0, length, '/');
    size_t quote = slash == length ? length : Find(text, 0, length, '"');
    size_t i = 0;
    bool inString = false;
    while (slash < length) {
        if (inString) {
            // A quote after a backslash does not end the string, whatever came before.
            size_t q = quote;
            while (q < length && q > 0 && text[q - 1] == '\\')
                q = Find(text, q + 1, length, '"');
            if (q >= length) break; // no slash from here on can open a comment
            inString = false;
            i = q + 1;
            quote = Find(text, i, length, '"');
            if (slash < i) slash = Find(text, i, length, '/');
            continue;
        }
        if (quote < slash) {
            if (quote == 0 || text[quote - 1] != '\\') inString = true;
            i = quote + 1;
            quote = Find(text, i, length, '"');
            continue;
        }
        // An unquoted slash: a comment opens only when a slash or star follows.
        const size_t at = slash;
        const char next = at + 1 < length ? text[at + 1] : '\0';
        if (next != '/' && next != '*') {
            i = at + 1;
            slash = Find(text, i, length, '/');
            continue;
        }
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
        slash = Find(text, i, length, '/');
        if (quote < i) quote = Find(text, i, length, '"');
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
