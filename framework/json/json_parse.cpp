// The two passes. Pass 1 checks the text, allocates every node in the order the values
// start (chained through the reserved word), counts members and elements, measures every
// string and each object's key bytes, and computes every number. Pass 2 reads the text
// again, takes the nodes from the chain, and gives each string, array and object the one
// allocation pass 1 sized. Open values are tracked through the parent pointers: neither
// pass recurses.
//
// Both passes read a text that ends with a zero byte (the pre-scan sees to it), so every
// byte loop stops at that byte without a separate bound; the loops that read four bytes
// at a time do so only while four bytes remain before the end.
#include "framework/json/json_internal.h"
#include "framework/json/powers_of_ten.h"

#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Every double operation must round once, to a double: in x87 registers the sums and
// products keep more bits, and a number's last bit would follow register allocation and
// the host's precision setting rather than the text.
#if FLT_EVAL_METHOD != 0
#error "the JSON reader needs strict double arithmetic: on i386, -msse2 -mfpmath=sse"
#endif

// Builds for processors with SSE2 (the i386 builds ask for it) scan plain string bytes
// sixteen at a time; others go four or one at a time.
#if defined(__SSE2__)
#include <emmintrin.h>
#define KESTRUNE_JSON_SSE2 1
#endif

namespace Kestrune {
namespace JsonDetail {

namespace {

// ---------------------------------------------------------------------------------------
// Byte classes
// ---------------------------------------------------------------------------------------

enum : unsigned char {
    kClassWhite = 1,      // space, tab, carriage return, line feed
    kClassStringStop = 2, // double quote, backslash, zero
};

struct ByteTables {
    unsigned char classes[256];
    signed char hex[256]; // value of a hexadecimal digit, or -1
};

constexpr ByteTables MakeByteTables() {
    ByteTables t{};
    for (int c = 0; c < 256; ++c) {
        t.hex[c] = -1;
        t.classes[c] = 0;
    }
    t.classes[static_cast<unsigned char>(' ')] |= kClassWhite;
    t.classes[static_cast<unsigned char>('\t')] |= kClassWhite;
    t.classes[static_cast<unsigned char>('\r')] |= kClassWhite;
    t.classes[static_cast<unsigned char>('\n')] |= kClassWhite;
    t.classes[static_cast<unsigned char>('"')] |= kClassStringStop;
    t.classes[static_cast<unsigned char>('\\')] |= kClassStringStop;
    t.classes[0] |= kClassStringStop;
    for (int c = '0'; c <= '9'; ++c)
        t.hex[c] = static_cast<signed char>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c)
        t.hex[c] = static_cast<signed char>(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c)
        t.hex[c] = static_cast<signed char>(c - 'A' + 10);
    return t;
}

constexpr ByteTables kBytes = MakeByteTables();

inline bool IsWhite(unsigned char c) {
    return (kBytes.classes[c] & kClassWhite) != 0;
}
inline bool IsStringStop(unsigned char c) {
    return (kBytes.classes[c] & kClassStringStop) != 0;
}
inline bool IsDigit(unsigned char c) {
    return static_cast<unsigned>(c - '0') < 10u;
}

// Past this an exponent only ever means infinity or zero; saturating keeps it from wrapping.
constexpr uint32_t kExponentCeiling = 100000;

// Past the tables a factor would be infinity or zero, and 0 x infinity is NaN; steps of
// 10^308 keep a value that is zero, or that the steps bring back in range, as it is.
__attribute__((noinline)) double ScaleFarByPowerOfTen(double value, uint32_t power, bool negative) {
    const uint32_t last = negative ? kSmallestPowerOfTen : kLargestPowerOfTen;
    for (; power > last; power -= kLargestPowerOfTen) {
        if (value == 0 || !std::isfinite(value)) return value;
        value *=
            negative ? kNegativePowersOfTen[kLargestPowerOfTen] : kPowersOfTen[kLargestPowerOfTen];
    }
    return value * (negative ? kNegativePowersOfTen[power] : kPowersOfTen[power]);
}

inline uint32_t Saturated(size_t power) {
    return power < kExponentCeiling ? static_cast<uint32_t>(power) : kExponentCeiling;
}

// value x 10^power (10^-power when negative), the factor the double nearest the power.
// Up to 10^22 a negative power divides by the exact power instead: x 0.1 (a double a
// little above a tenth) makes 3e-1 read 0.30000000000000004, / 10 the double nearest 0.3.
inline double ScaleByPowerOfTen(double value, uint32_t power, bool negative) {
    if (negative) {
        if (power <= kLargestExactPowerOfTen) return value / kPowersOfTen[power];
        if (power <= kSmallestPowerOfTen) return value * kNegativePowersOfTen[power];
    } else if (power <= kLargestPowerOfTen) {
        return value * kPowersOfTen[power];
    }
    return ScaleFarByPowerOfTen(value, power, negative);
}

constexpr uint32_t kPowersOfTen32[] = {1,      10,      100,      1000,      10000,
                                       100000, 1000000, 10000000, 100000000, 1000000000};

// Four bytes at a time, read without alignment.
inline uint32_t Load32(const unsigned char* p) {
    uint32_t word;
    std::memcpy(&word, p, 4);
    return word;
}
inline void Store32(char* p, uint32_t word) {
    std::memcpy(p, &word, 4);
}
inline bool HasZeroByte(uint32_t word) {
    return ((word - 0x01010101u) & ~word & 0x80808080u) != 0;
}
// A double quote, a backslash or a zero byte among the four.
inline bool HasStringStop(uint32_t word) {
    return HasZeroByte(word) || HasZeroByte(word ^ 0x22222222u) || HasZeroByte(word ^ 0x5C5C5C5Cu);
}
constexpr uint32_t kFourSpaces = 0x20202020u;

// ---------------------------------------------------------------------------------------
// Plain string bytes, sixteen at a time
// ---------------------------------------------------------------------------------------
// A string's bytes up to its next double quote, backslash or zero byte are copied as they
// are; with SSE2 sixteen of them are tested at once, while sixteen remain before the end.

#if defined(KESTRUNE_JSON_SSE2)
// One bit per byte of the sixteen at s that stops a run.
inline uint32_t StopBits(const unsigned char* s) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')),
                                                    _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))),
                                       _mm_cmpeq_epi8(bytes, _mm_setzero_si128()));
    return static_cast<uint32_t>(_mm_movemask_epi8(stops));
}
#endif

// The first double quote, backslash or zero byte at or after s.
inline const unsigned char* SkipPlain(const unsigned char* s, const unsigned char* end) {
#if defined(KESTRUNE_JSON_SSE2)
    for (; end - s >= 16; s += 16)
        if (const uint32_t bits = StopBits(s)) return s + __builtin_ctz(bits);
#else
    (void)end;
#endif
    while (!IsStringStop(*s))
        ++s;
    return s;
}

// Copies count bytes, fewer than sixteen, with moves that overlap rather than a loop.
inline void CopyShort(char* out, const unsigned char* s, uint32_t count) {
    if (count >= 8) {
        std::memcpy(out, s, 8);
        std::memcpy(out + count - 8, s + count - 8, 8);
    } else if (count >= 4) {
        std::memcpy(out, s, 4);
        std::memcpy(out + count - 4, s + count - 4, 4);
    } else {
        for (uint32_t i = 0; i < count; ++i)
            out[i] = static_cast<char>(s[i]);
    }
}

// Copies the plain bytes at s to out, up to the next double quote, backslash or zero
// byte; both advance past what was copied. The bytes are bytes of the result, so the copy
// stays inside it.
inline void CopyPlain(const unsigned char*& s, const unsigned char* end, char*& out) {
#if defined(KESTRUNE_JSON_SSE2)
    // One test finds the end of a short run (most keys), then a few moves copy it.
    for (; end - s >= 16; s += 16, out += 16) {
        if (const uint32_t bits = StopBits(s)) {
            const uint32_t count = static_cast<uint32_t>(__builtin_ctz(bits));
            CopyShort(out, s, count);
            s += count;
            out += count;
            return;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
    }
#endif
    for (uint32_t word; end - s >= 4 && !HasStringStop(word = Load32(s)); s += 4, out += 4)
        Store32(out, word);
    while (!IsStringStop(*s))
        *out++ = static_cast<char>(*s++);
}

// Past the spaces of an indentation: sixteen at a time with SSE2, else four.
inline const unsigned char* SkipIndent(const unsigned char* p, const unsigned char* end) {
#if defined(KESTRUNE_JSON_SSE2)
    for (; end - p >= 16; p += 16) {
        const uint32_t spaces = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi8(' '))));
        if (spaces != 0xFFFFu) return p + __builtin_ctz(~spaces);
    }
#endif
    while (end - p >= 4 && Load32(p) == kFourSpaces)
        p += 4;
    return p;
}

#if defined(__SSE2__)
// 16 zero bytes then 16 of 0xFF: the 16 bytes at kKeepLast + n keep the last n lanes.
constexpr unsigned char kKeepLast[32] = {
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// A run of fewer than 16 digits at s, when 16 bytes can be read at s and the 16 that end
// with the run lie at or after begin: its length into run and its value, exact, also as
// a double (below 10^15, so the double is exact too, whichever way it is summed). Else
// false, and the caller counts digit by digit.
inline bool ShortDigitRun(const unsigned char* s, const unsigned char* begin,
                          const unsigned char* end, size_t& run, uint64_t& value, double& real) {
    if (end - s < 16) return false;
    const __m128i zero = _mm_setzero_si128();
    const __m128i ascii = _mm_set1_epi8('0');
    const __m128i ahead = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)), ascii);
    const uint32_t digits = static_cast<uint32_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_subs_epu8(ahead, _mm_set1_epi8(9)), zero)));
    run = static_cast<size_t>(__builtin_ctz(~digits)); // at most 16
    if (run == 16) return false;
    if (run <= 4) {
        // Up to four in one word: the bytes after the run shifted out (a borrow from one
        // of them only reaches those after it), the pairs summed, then the two pairs.
        uint32_t small = 0;
        if (run != 0) {
            const uint32_t word = (Load32(s) - 0x30303030u) << (32 - 8 * run);
            const uint32_t pairs = (word * 10 + (word >> 8)) & 0x00FF00FFu;
            small = (pairs & 0xFFu) * 100 + (pairs >> 16);
        }
        value = small;
        real = static_cast<double>(static_cast<int32_t>(small));
        return true;
    }
    if (static_cast<size_t>(s - begin) + run < 16) return false;
    // The 16 bytes that end with the run, those before it cleared: the run's digits as a
    // 16-digit number with leading zeros, summed in pairs, fours and eights.
    const __m128i tail = _mm_and_si128(
        _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + run - 16)), ascii),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(kKeepLast + run)));
    const __m128i tens = _mm_set_epi16(1, 10, 1, 10, 1, 10, 1, 10);
    const __m128i pairs = _mm_packs_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(tail, zero), tens),
                                          _mm_madd_epi16(_mm_unpackhi_epi8(tail, zero), tens));
    const __m128i fours = _mm_madd_epi16(pairs, _mm_set_epi16(1, 100, 1, 100, 1, 100, 1, 100));
    const __m128i eights = _mm_madd_epi16(_mm_packs_epi32(fours, fours),
                                          _mm_set_epi16(1, 10000, 1, 10000, 1, 10000, 1, 10000));
    const uint32_t high = static_cast<uint32_t>(_mm_cvtsi128_si32(eights));
    const uint32_t low = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(eights, 4)));
    value = static_cast<uint64_t>(high) * 100000000u + low;
    real = static_cast<double>(static_cast<int32_t>(high)) * 1e8 +
           static_cast<double>(static_cast<int32_t>(low));
    return true;
}
#endif

// Reads up to limit digits at s, advancing s: their value modulo 2^64. Nine digits at a
// time fit 32 bits, which spares a 64-bit multiply per digit in this 32-bit build. A run
// shorter than 16 (and than limit) is exact in 64 bits whichever way it is summed. real
// gets the value as static_cast<double> gives it.
inline uint64_t ReadDigits(const unsigned char*& s, const unsigned char* begin,
                           const unsigned char* end, size_t limit, double& real) {
#if defined(__SSE2__)
    size_t run;
    uint64_t whole;
    if (limit >= 16 && ShortDigitRun(s, begin, end, run, whole, real)) {
        s += run;
        return whole;
    }
#else
    (void)begin;
    (void)end;
#endif
    uint32_t head = 0;
    size_t n = 0;
    const size_t first = limit < 9 ? limit : 9;
    for (unsigned digit; n < first && (digit = static_cast<unsigned>(s[n] - '0')) < 10; ++n)
        head = head * 10 + digit;
    s += n;
    if (n < 9 || n >= limit || !IsDigit(*s)) {
        real = static_cast<double>(head);
        return head;
    }
    uint64_t value = head;
    size_t count = n;
    while (count < limit && IsDigit(*s)) {
        uint32_t part = 0;
        size_t chunk = 0;
        for (; chunk < 9 && count < limit && IsDigit(*s); ++s, ++chunk, ++count)
            part = part * 10 + static_cast<unsigned>(*s - '0');
        value = value * kPowersOfTen32[chunk] + part;
    }
    real = static_cast<double>(value);
    return value;
}

inline size_t Utf8Length(uint32_t unit) {
    return unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
}

inline char* PutUtf8(char* out, uint32_t unit) {
    if (unit < 0x80) {
        *out++ = static_cast<char>(unit);
    } else if (unit < 0x800) {
        *out++ = static_cast<char>(0xC0 | (unit >> 6));
        *out++ = static_cast<char>(0x80 | (unit & 0x3F));
    } else {
        *out++ = static_cast<char>(0xE0 | (unit >> 12));
        *out++ = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (unit & 0x3F));
    }
    return out;
}

inline char EscapedByte(unsigned char c) {
    switch (c) {
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    default:
        return static_cast<char>(c); // \" \\ \/ and unknown escapes stand for themselves
    }
}

inline uint32_t HexUnit(const unsigned char* digits) {
    return static_cast<uint32_t>(kBytes.hex[digits[0]] << 12 | kBytes.hex[digits[1]] << 8 |
                                 kBytes.hex[digits[2]] << 4 | kBytes.hex[digits[3]]);
}

// During pass 1 a string node keeps its raw span (bytes between the quotes) and an
// object node its key bytes in the payload's pointer slot; pass 2 replaces both.
inline void StashSize(char*& slot, size_t size) {
    slot = reinterpret_cast<char*>(size);
}
inline void StashSize(json_object_entry*& slot, size_t size) {
    slot = reinterpret_cast<json_object_entry*>(size);
}
inline size_t StashedSize(const void* slot) {
    return reinterpret_cast<size_t>(slot);
}

void FreeChain(json_value* node) {
    while (node != nullptr) {
        json_value* const next = node->_reserved.next_alloc;
        std::free(node);
        node = next;
    }
}

inline void Attach(json_value* node, json_value* parent) {
    if (parent->type == json_array)
        parent->u.array.values[parent->u.array.length++] = node;
    else
        parent->u.object.values[parent->u.object.length++].value = node;
}

// ---------------------------------------------------------------------------------------
// Pass 1
// ---------------------------------------------------------------------------------------

class FirstPass {
  public:
    FirstPass(const unsigned char* text, const unsigned char* end, uint32_t sizeLimit,
              char* message)
        : text_(text), end_(end), lineStart_(text), sizeLimit_(sizeLimit), message_(message) {}

    // The root with every node chained from it, or null with the message formed and
    // every node released.
    json_value* Run();

  private:
    // Line and character of p, as messages give them.
    int Column(const unsigned char* p) const { return static_cast<int>(p - lineStart_); }
    void FailLineChar(const unsigned char* p, const char* format, ...);
    bool NewNode(json_type type, json_value* parent, json_value*& node);
    // Measures the string whose opening quote is at p; answers the byte after its closing
    // quote, or null with a message.
    const unsigned char* MeasureString(const unsigned char* p, size_t& length);
    const unsigned char* ReadNumber(const unsigned char* p, json_value* node);

    const unsigned char* const text_;
    const unsigned char* const end_; // the zero byte after the text
    const unsigned char* lineStart_;
    int line_ = 1;
    const uint32_t sizeLimit_;
    char* const message_;
    json_value* first_ = nullptr;
    json_value** link_ = &first_; // where the next node is chained
};

void FirstPass::FailLineChar(const unsigned char* p, const char* format, ...) {
    // Every "Line %d, char %d: ..." message takes the position first.
    const int prefix =
        std::snprintf(message_, kMessageSize, "Line %d, char %d: ", line_, Column(p));
    if (prefix < 0 || static_cast<size_t>(prefix) >= kMessageSize) return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(message_ + prefix, kMessageSize - static_cast<size_t>(prefix), format, args);
    va_end(args);
}

bool FirstPass::NewNode(json_type type, json_value* parent, json_value*& node) {
    node = static_cast<json_value*>(std::malloc(sizeof(json_value)));
    if (node == nullptr) {
        std::snprintf(message_, kMessageSize, "Memory allocation failure");
        return false;
    }
    node->parent = parent;
    node->type = type;
    node->u.integer = 0;
    node->_reserved.next_alloc = nullptr;
    *link_ = node;
    link_ = &node->_reserved.next_alloc;
    return true;
}

const unsigned char* FirstPass::MeasureString(const unsigned char* p, size_t& length) {
    const unsigned char* s = p + 1;
    size_t size = 0;
    for (;;) {
        const unsigned char* const run = s;
        s = SkipPlain(s, end_);
        size += static_cast<size_t>(s - run);
        if (*s == '"') break;
        if (*s == '\0') {
            std::snprintf(message_, kMessageSize, "Unexpected EOF in string (at line %d, char %d)",
                          line_, Column(s));
            return nullptr;
        }
        // A backslash.
        const unsigned char escaped = s[1];
        if (escaped == 'u') {
            for (int i = 2; i < 6; ++i) {
                if (kBytes.hex[s[i]] < 0) {
                    std::snprintf(message_, kMessageSize,
                                  "Invalid character value `%c` (at line %d, char %d)", 'u', line_,
                                  Column(s + i));
                    return nullptr;
                }
            }
            size += Utf8Length(HexUnit(s + 2));
            s += 6;
        } else if (escaped == '\0') {
            std::snprintf(message_, kMessageSize, "Unexpected EOF in string (at line %d, char %d)",
                          line_, Column(s + 1));
            return nullptr;
        } else {
            size += 1;
            s += 2;
        }
    }
    if (size > sizeLimit_) {
        FailLineChar(p, "Too long (caught overflow)");
        return nullptr;
    }
    length = size;
    return s + 1;
}

const unsigned char* FirstPass::ReadNumber(const unsigned char* p, json_value* node) {
    const unsigned char* s = p;
    const bool negative = *s == '-';
    if (negative) ++s;
    const unsigned char* const digits = s;
    uint64_t integer = 0; // modulo 2^64, as integers are meant to wrap
    double integerReal = 0;
    if (*s == '0') {
        ++s;
        if (IsDigit(*s)) {
            FailLineChar(s, "Unexpected `0` before `%c`", *s);
            return nullptr;
        }
    } else {
        // One or two digits (IDs, counts, flags, degrees) need nothing more.
        if (IsDigit(s[0]) && !IsDigit(s[1])) {
            integer = static_cast<uint32_t>(*s++ - '0');
            integerReal = static_cast<double>(static_cast<int32_t>(integer));
        } else if (IsDigit(s[0]) && !IsDigit(s[2])) {
            integer = static_cast<uint32_t>((s[0] - '0') * 10 + (s[1] - '0'));
            integerReal = static_cast<double>(static_cast<int32_t>(integer));
            s += 2;
        } else {
            integer = ReadDigits(s, text_, end_, SIZE_MAX, integerReal);
        }
    }
    const size_t integerDigits = static_cast<size_t>(s - digits);
    const bool fraction = *s == '.';
    const bool exponent = (*s == 'e' || *s == 'E') && integerDigits != 0;
    if (!fraction && !exponent) {
        node->type = json_integer;
        node->u.integer = static_cast<int64_t>(negative ? 0 - integer : integer);
        return s;
    }

    double value;
    if (integerDigits <= 19) {
        value = integerReal;
    } else {
        // A wrapped integer part would make a plainly wrong double.
        value = 0;
        for (const unsigned char* d = digits; d != s; ++d)
            value = value * 10 + (*d - '0');
    }
    if (fraction) {
        if (integerDigits == 0) {
            FailLineChar(s, "Expected digit before `.`");
            return nullptr;
        }
        ++s;
        const unsigned char* const fractionStart = s;
        // Up to 19 digits after the leading zeros fit 64 bits; later ones are below a
        // double's precision, and accumulating them would wrap.
        while (*s == '0')
            ++s;
        // At most 19 digits after the zeros never wrap: the double is zero just when they are.
        double partReal;
        ReadDigits(s, text_, end_, 19, partReal);
        const size_t used = static_cast<size_t>(s - fractionStart);
        while (IsDigit(*s))
            ++s;
        if (s == fractionStart) {
            FailLineChar(s, "Expected digit after `.`");
            return nullptr;
        }
        if (partReal != 0)
            value += used <= kLargestPowerOfTen
                         ? partReal / kPowersOfTen[used]
                         : ScaleFarByPowerOfTen(partReal, Saturated(used), true);
    }
    if (*s == 'e' || *s == 'E') {
        ++s;
        bool negativeExponent = false;
        if (*s == '+' || *s == '-') negativeExponent = *s++ == '-';
        const unsigned char* const exponentStart = s;
        uint32_t power = 0;
        for (; IsDigit(*s); ++s)
            if (power < kExponentCeiling) power = power * 10 + static_cast<unsigned>(*s - '0');
        if (s == exponentStart) {
            FailLineChar(s, "Expected digit after `e`");
            return nullptr;
        }
        value = ScaleByPowerOfTen(value, power, negativeExponent);
    }
    node->type = json_double;
    node->u.dbl = negative ? -value : value;
    return s;
}

json_value* FirstPass::Run() {
    const unsigned char* p = text_;
    json_value* top = nullptr; // innermost open array or object
    json_value* node = nullptr;
    unsigned char c;

    // Indentation comes in runs of spaces after a line feed.
#define KESTRUNE_SKIP_WHITE()                                                                      \
    for (c = *p; IsWhite(c); c = *p) {                                                             \
        ++p;                                                                                       \
        if (c == '\n') {                                                                           \
            ++line_;                                                                               \
            lineStart_ = p - 1;                                                                    \
            p = SkipIndent(p, end_);                                                               \
        }                                                                                          \
    }

seek_value:
    KESTRUNE_SKIP_WHITE();
    if (c == ']') {
        if (top == nullptr || top->type != json_array) {
            FailLineChar(p, "Unexpected ]");
            goto fail;
        }
        ++p;
        goto close;
    }
    if (top != nullptr && top->type == json_array) {
        if (top->u.array.length >= sizeLimit_) {
            FailLineChar(p, "Too long (caught overflow)");
            goto fail;
        }
        ++top->u.array.length;
    }
    switch (c) {
    case '{':
        if (!NewNode(json_object, top, node)) goto fail;
        top = node;
        ++p;
        goto object_key;
    case '[':
        if (!NewNode(json_array, top, node)) goto fail;
        top = node;
        ++p;
        goto seek_value;
    case '"': {
        if (!NewNode(json_string, top, node)) goto fail;
        size_t length = 0;
        const unsigned char* const after = MeasureString(p, length);
        if (after == nullptr) goto fail;
        node->u.string.length = static_cast<uint32_t>(length);
        StashSize(node->u.string.ptr, static_cast<size_t>(after - p) - 2);
        p = after;
        goto after_scalar;
    }
    case 't':
        if (p[1] != 'r' || p[2] != 'u' || p[3] != 'e') goto unknown_value;
        if (!NewNode(json_boolean, top, node)) goto fail;
        node->u.boolean = 1;
        p += 4;
        goto after_scalar;
    case 'f':
        if (p[1] != 'a' || p[2] != 'l' || p[3] != 's' || p[4] != 'e') goto unknown_value;
        if (!NewNode(json_boolean, top, node)) goto fail;
        p += 5;
        goto after_scalar;
    case 'n':
        if (p[1] != 'u' || p[2] != 'l' || p[3] != 'l') goto unknown_value;
        if (!NewNode(json_null, top, node)) goto fail;
        p += 4;
        goto after_scalar;
    case '-':
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
        if (!NewNode(json_integer, top, node)) goto fail;
        p = ReadNumber(p, node);
        if (p == nullptr) goto fail;
        goto after_scalar;
    default:
        FailLineChar(p, "Unexpected %c when seeking value", c);
        goto fail;
    }

unknown_value:
    FailLineChar(p, "Unknown value");
    goto fail;

after_scalar:
    // Pass 2 resumes past the scalar and the white space after it: the node's parent is
    // free to hold that position until pass 2 sets it again.
    KESTRUNE_SKIP_WHITE();
    node->parent = reinterpret_cast<json_value*>(const_cast<unsigned char*>(p));
    goto after_white;

close:
    // The innermost open value is complete.
    top = top->parent;
    goto after_value;

after_value:
    KESTRUNE_SKIP_WHITE();
after_white:
    if (top == nullptr) {
        if (c != '\0') {
            FailLineChar(p, "Trailing garbage: `%c`", c);
            goto fail;
        }
        return first_;
    }
    if (top->type == json_array) {
        if (c == ',') {
            ++p;
            goto seek_value;
        }
        if (c == ']') {
            ++p;
            goto close;
        }
        FailLineChar(p, "Expected , before %c", c);
        goto fail;
    }
    if (c == ',') {
        ++p;
        goto object_key;
    }
    if (c == '"') {
        FailLineChar(p, "Expected , before \"");
        goto fail;
    }
    goto object_other;

object_key:
    KESTRUNE_SKIP_WHITE();
    if (c == '"') {
        if (top->u.object.length >= sizeLimit_) {
            FailLineChar(p, "Too long (caught overflow)");
            goto fail;
        }
        ++top->u.object.length;
        size_t length = 0;
        const unsigned char* const after = MeasureString(p, length);
        if (after == nullptr) goto fail;
        StashSize(top->u.object.values, StashedSize(top->u.object.values) + length + 1);
        p = after;
        KESTRUNE_SKIP_WHITE();
        if (c != ':') {
            FailLineChar(p, "Expected : before %c", c);
            goto fail;
        }
        ++p;
        goto seek_value;
    }
    goto object_other;

object_other:
    if (c == '}') {
        ++p;
        goto close;
    }
    if (c == '\0')
        FailLineChar(p, "Unexpected `\\0` in object");
    else
        FailLineChar(p, "Unexpected `%c` in object", c);
    goto fail;

#undef KESTRUNE_SKIP_WHITE

fail:
    FreeChain(first_);
    first_ = nullptr;
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// Pass 2
// ---------------------------------------------------------------------------------------

// Copies the string whose opening quote is at p into out, unescaped; answers the byte
// after the closing quote and leaves out past the last byte written. The text was
// checked by pass 1.
const unsigned char* DecodeString(const unsigned char* p, const unsigned char* end, char*& out) {
    const unsigned char* s = p + 1;
    for (;;) {
        CopyPlain(s, end, out);
        if (*s == '"') return s + 1;
        if (s[1] == 'u') {
            out = PutUtf8(out, HexUnit(s + 2));
            s += 6;
        } else {
            *out++ = EscapedByte(s[1]);
            s += 2;
        }
    }
}

class SecondPass {
  public:
    SecondPass(const unsigned char* text, const unsigned char* end, json_value* first,
               char* message)
        : text_(text), end_(end), next_(first), message_(message) {}
    // Fills every string, array and object; answers the root, or null with everything
    // released.
    json_value* Run();

  private:
    // Where pass 1 left the text after a scalar and its trailing white space.
    static const unsigned char* ResumePoint(const json_value* node) {
        return reinterpret_cast<const unsigned char*>(node->parent);
    }
    json_value* Take() {
        json_value* const node = next_;
        next_ = node->_reserved.next_alloc;
        return node;
    }
    // Releases what exists: the nodes not yet taken, the one that could not be filled,
    // and the partial tree (open values are attached first so FreeJSON reaches them).
    json_value* Fail(json_value* unfilled, json_value* top);

    const unsigned char* const text_;
    const unsigned char* const end_;
    json_value* next_;
    char* const message_;
};

json_value* SecondPass::Fail(json_value* unfilled, json_value* top) {
    std::snprintf(message_, kMessageSize, "Memory allocation failure");
    FreeChain(next_);
    std::free(unfilled);
    json_value* root = nullptr;
    for (json_value* open = top; open != nullptr; open = open->parent) {
        if (open->parent != nullptr)
            Attach(open, open->parent);
        else
            root = open;
    }
    FreeJSON(root);
    return nullptr;
}

json_value* SecondPass::Run() {
    const unsigned char* p = text_;
    json_value* top = nullptr;
    json_value* node = nullptr;
    json_value* root = nullptr;
    unsigned char c;

#define KESTRUNE_SKIP_WHITE()                                                                      \
    for (c = *p; IsWhite(c); c = *p) {                                                             \
        ++p;                                                                                       \
        if (c == '\n') p = SkipIndent(p, end_);                                                    \
    }

seek_value:
    KESTRUNE_SKIP_WHITE();
    switch (c) {
    case ']':
        ++p;
        goto close;
    case '{': {
        node = Take();
        const uint64_t count = node->u.object.length;
        const uint64_t size =
            count * sizeof(json_object_entry) + StashedSize(node->u.object.values);
        node->u.object.length = 0;
        node->u.object.values = nullptr;
        if (size > SIZE_MAX) return Fail(node, top);
        if (size != 0) {
            void* const block = std::malloc(static_cast<size_t>(size));
            if (block == nullptr) return Fail(node, top);
            node->u.object.values = static_cast<json_object_entry*>(block);
        }
        node->_reserved.object_mem = node->u.object.values + count;
        top = node;
        ++p;
        goto object_key;
    }
    case '[': {
        node = Take();
        const uint64_t count = node->u.array.length;
        node->u.array.length = 0;
        if (count * sizeof(json_value*) > SIZE_MAX) return Fail(node, top);
        if (count != 0) {
            void* const table = std::malloc(static_cast<size_t>(count * sizeof(json_value*)));
            if (table == nullptr) return Fail(node, top);
            node->u.array.values = static_cast<json_value**>(table);
        }
        top = node;
        ++p;
        goto seek_value;
    }
    case '"': {
        node = Take();
        const unsigned char* const resume = ResumePoint(node);
        node->parent = top;
        const size_t length = node->u.string.length;
        const size_t raw = StashedSize(node->u.string.ptr);
        char* const buffer = static_cast<char*>(std::malloc(length + 1));
        if (buffer == nullptr) return Fail(node, top);
        if (raw == length) {
            std::memcpy(buffer, p + 1, length);
        } else {
            char* out = buffer;
            DecodeString(p, end_, out);
        }
        buffer[length] = '\0';
        node->u.string.ptr = buffer;
        p = resume;
        c = *p;
        goto complete_white;
    }
    default:
        // A number or a literal: its value is already in the node.
        node = Take();
        p = ResumePoint(node);
        c = *p;
        node->parent = top;
        goto complete_white;
    }

close:
    node = top;
    top = top->parent;
    goto complete;

complete:
    if (top == nullptr) {
        root = node;
        goto done;
    }
    Attach(node, top);
    KESTRUNE_SKIP_WHITE();
    goto next;

complete_white:
    if (top == nullptr) {
        root = node;
        goto done;
    }
    Attach(node, top);
next:
    if (c == ',') {
        ++p;
        if (top->type == json_array) goto seek_value;
        goto object_key;
    }
    ++p; // ']' or '}'
    goto close;

object_key:
    KESTRUNE_SKIP_WHITE();
    if (c == '}') {
        ++p;
        goto close;
    }
    {
        // A key: its text goes to the object's block, after the table, where pass 1
        // counted room for it.
        char* keys = static_cast<char*>(top->_reserved.object_mem);
        top->u.object.values[top->u.object.length].name = keys;
        p = DecodeString(p, end_, keys);
        *keys++ = '\0';
        top->_reserved.object_mem = keys;
        KESTRUNE_SKIP_WHITE();
        ++p; // ':'
        goto seek_value;
    }

#undef KESTRUNE_SKIP_WHITE

done:
    return root;
}

} // namespace

json_value* ParsePrepared(const char* text, const char* end, uint32_t sizeLimit, char* message) {
    const unsigned char* const bytes = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* const last = reinterpret_cast<const unsigned char*>(end);
    json_value* const first = FirstPass(bytes, last, sizeLimit, message).Run();
    if (first == nullptr) return nullptr;
    return SecondPass(bytes, last, first, message).Run();
}

} // namespace JsonDetail
} // namespace Kestrune
