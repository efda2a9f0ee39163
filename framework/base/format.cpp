// The module's own printf over UTF-16, with the meanings of Windows' wide printf.
// Every conversion checks the argument it consumes, so a wrong type is a failure
// and never a read of the wrong bytes.
#include "framework/base/format.h"

#include "framework/base/diagnostics.h"
#include "platform/os.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

namespace Kestrune {

// ---------------------------------------------------------------------------------
// Argument builders
// ---------------------------------------------------------------------------------

namespace {

// A long becomes Signed or Signed64 by its size on the target; TakeInteger later matches the
// width, not the kind, against the length modifier.
FormatArg SignedArg(int64_t value, uint8_t width) {
    FormatArg arg{};
    arg.kind = width == 8 ? FormatArg::Kind::Signed64 : FormatArg::Kind::Signed;
    arg.width = width;
    arg.i = value;
    return arg;
}

FormatArg UnsignedArg(uint64_t value, uint8_t width) {
    FormatArg arg{};
    arg.kind = width == 8 ? FormatArg::Kind::Unsigned64 : FormatArg::Kind::Unsigned;
    arg.width = width;
    arg.u = value;
    return arg;
}

} // namespace

FormatArg MakeFormatArg(signed char v) {
    return SignedArg(v, 1);
}
FormatArg MakeFormatArg(unsigned char v) {
    return UnsignedArg(v, 1);
}
// Goes through unsigned char so that byte 0xE9 is stored as 233 and not sign-extended:
// WriteCharacter compares it with 0x80, and TakeInteger turns it back into a signed char for the
// number conversions.
FormatArg MakeFormatArg(char v) {
    FormatArg arg{};
    arg.kind = FormatArg::Kind::Char8;
    arg.width = 1;
    arg.u = static_cast<unsigned char>(v);
    return arg;
}
FormatArg MakeFormatArg(short v) {
    return SignedArg(v, sizeof(short));
}
FormatArg MakeFormatArg(unsigned short v) {
    return UnsignedArg(v, sizeof(unsigned short));
}
FormatArg MakeFormatArg(int v) {
    return SignedArg(v, sizeof(int));
}
FormatArg MakeFormatArg(unsigned int v) {
    return UnsignedArg(v, sizeof(unsigned int));
}
FormatArg MakeFormatArg(long v) {
    return SignedArg(v, sizeof(long));
}
FormatArg MakeFormatArg(unsigned long v) {
    return UnsignedArg(v, sizeof(unsigned long));
}
FormatArg MakeFormatArg(long long v) {
    return SignedArg(v, 8);
}
FormatArg MakeFormatArg(unsigned long long v) {
    return UnsignedArg(v, 8);
}
FormatArg MakeFormatArg(double v) {
    FormatArg arg{};
    arg.kind = FormatArg::Kind::Double;
    arg.width = 8;
    arg.d = v;
    return arg;
}
FormatArg MakeFormatArg(char16_t v) {
    FormatArg arg{};
    arg.kind = FormatArg::Kind::Char16;
    arg.width = 2;
    arg.u = v;
    return arg;
}
FormatArg MakeFormatArg(const char* v) {
    FormatArg arg{};
    arg.kind = FormatArg::Kind::Text8;
    arg.text8 = v;
    return arg;
}
FormatArg MakeFormatArg(const char16_t* v) {
    FormatArg arg{};
    arg.kind = FormatArg::Kind::Text16;
    arg.text16 = v;
    return arg;
}
// Keeps only the string's c_str() pointer, so the string must outlive the formatting call, and an
// embedded zero ends the text there.
FormatArg MakeFormatArg(const std::u16string& v) {
    return MakeFormatArg(v.c_str());
}
FormatArg MakeFormatArg(const std::string& v) {
    return MakeFormatArg(v.c_str());
}
FormatArg MakeFormatArg(const void* v) {
    FormatArg arg{};
    arg.kind = FormatArg::Kind::Pointer;
    arg.width = sizeof(void*);
    arg.pointer = v;
    return arg;
}

// ---------------------------------------------------------------------------------
// Formatting
// ---------------------------------------------------------------------------------

namespace {

// Counts every unit of the result but stores only what fits before the terminator.
class Output {
  public:
    // One unit is set aside for the terminator: capacity 8 gives room_ 7. Capacity 0 gives no
    // buffer and no room, so the object then only counts.
    Output(char16_t* buffer, size_t capacity)
        : buffer_(capacity ? buffer : nullptr), room_(capacity ? capacity - 1 : 0) {}

    void Put(char16_t unit) {
        if (count_ < room_) buffer_[count_] = unit;
        Advance(1);
    }
    void Repeat(char16_t unit, size_t times) {
        // Stops at room_, so a huge padding costs no more than the free part of the buffer. i -
        // count_ is compared because count_ + times could wrap.
        for (size_t i = count_; i < room_ && i - count_ < times; ++i)
            buffer_[i] = unit;
        Advance(times);
    }
    void PutAscii(const char* text, size_t length) {
        for (size_t i = 0; i < length; ++i)
            Put(static_cast<unsigned char>(text[i]));
    }
    // UTF-16 units beyond a 32-bit count make the result unusable anyway.
    bool Overflowed() const { return overflow_; }
    size_t Count() const { return count_; }
    size_t Stored() const { return count_ < room_ ? count_ : room_; }
    void Terminate() {
        if (buffer_) buffer_[Stored()] = 0;
    }

  private:
    // Saturates instead of wrapping, so a count that overflowed cannot look small again and pass
    // for a result that fits.
    void Advance(size_t n) {
        if (n > SIZE_MAX - count_) {
            overflow_ = true;
            count_ = SIZE_MAX;
        } else {
            count_ += n;
        }
    }
    char16_t* buffer_;
    size_t room_;
    size_t count_ = 0;
    bool overflow_ = false;
};

enum class Length { None, H, HH, L, LL, Z };

struct Directive {
    bool left = false, plus = false, space = false, zero = false, alternate = false;
    size_t width = 0;
    bool hasPrecision = false;
    size_t precision = 0;
    Length length = Length::None;
    char16_t conversion = 0;
};

// Width and precision are capped so a hostile or mistaken format cannot ask for a
// result no buffer could hold.
constexpr size_t kMaxFieldSize = 1u << 20;

bool IsIntegerKind(FormatArg::Kind kind) {
    return kind == FormatArg::Kind::Signed || kind == FormatArg::Kind::Unsigned ||
           kind == FormatArg::Kind::Signed64 || kind == FormatArg::Kind::Unsigned64;
}

bool IsSignedKind(FormatArg::Kind kind) {
    return kind == FormatArg::Kind::Signed || kind == FormatArg::Kind::Signed64;
}

// An int-sized argument is accepted by %h and %hh when its value fits the smaller type
// (literals and promoted expressions are ints); any other wider type is not.
bool FitsBits(const FormatArg& arg, int bits) {
    // The range covers both readings of the narrow type: for 16 bits, -32768 to 65535 passes, so
    // the int 40000 is accepted by %hd and printed as -25536.
    if (IsSignedKind(arg.kind))
        return arg.i >= -(int64_t(1) << (bits - 1)) && arg.i < (int64_t(1) << bits);
    return arg.u < (uint64_t(1) << bits);
}

// Checks an integer argument against the length modifier and answers its value as the
// conversion sees it: 64 bits, sign-extended for d/i, zero-extended otherwise.
bool TakeInteger(const FormatArg& given, Length length, bool signedConversion, uint64_t* bits) {
    // Through "..." a char or char16_t arrives as the int it promotes to (char is signed
    // on both targets), so the number conversions print its value as Windows does.
    FormatArg promoted{};
    if (given.kind == FormatArg::Kind::Char8)
        promoted = SignedArg(static_cast<signed char>(given.u), sizeof(int));
    else if (given.kind == FormatArg::Kind::Char16)
        promoted = SignedArg(static_cast<int>(given.u), sizeof(int));
    const FormatArg& arg = promoted.width ? promoted : given;
    if (!IsIntegerKind(arg.kind)) return false;
    int typeBits = 32;
    // The argument's width has to agree with the modifier: a 64-bit integer passes only with %ll,
    // and %ll takes nothing narrower. Arguments narrower than int pass without a modifier, as they
    // would after promotion.
    switch (length) {
    case Length::None:
    case Length::L:
    case Length::Z:
        if (arg.width > 4) return false;
        typeBits = 32;
        break;
    case Length::H:
        if (arg.width > 2 && !(arg.width == 4 && FitsBits(arg, 16))) return false;
        typeBits = 16;
        break;
    case Length::HH:
        if (arg.width > 1 && !(arg.width == 4 && FitsBits(arg, 8))) return false;
        typeBits = 8;
        break;
    case Length::LL:
        if (arg.width != 8) return false;
        typeBits = 64;
        break;
    }
    uint64_t raw = IsSignedKind(arg.kind) ? static_cast<uint64_t>(arg.i) : arg.u;
    // The value is cut to the type's bits and then sign-extended for d and i: the int -1 becomes
    // 0xFFFFFFFF for %x and 64 one bits for %d. Width 64 is left out because shifting by 64 is
    // undefined.
    if (typeBits < 64) {
        const uint64_t mask = (uint64_t(1) << typeBits) - 1;
        raw &= mask;
        if (signedConversion && (raw >> (typeBits - 1)) & 1) raw |= ~mask;
    }
    *bits = raw;
    return true;
}

void Pad(Output& out, size_t contentLength, size_t width, char16_t unit) {
    if (width > contentLength) out.Repeat(unit, width - contentLength);
}

// Works out prefix, zeros and digits before it writes, because the padding needs their total
// length. The order out is spaces, prefix, zero padding, precision zeros, digits, trailing spaces:
// 42 gives "+00042" with "%+06d" and "   042" with "%6.3d".
void WriteInteger(Output& out, const Directive& directive, uint64_t bits) {
    const bool signedConversion = directive.conversion == u'd' || directive.conversion == u'i';
    bool negative = false;
    uint64_t magnitude = bits;
    if (signedConversion && static_cast<int64_t>(bits) < 0) {
        negative = true;
        // Unsigned negation also holds for the lowest 64-bit value, whose magnitude has no signed
        // form.
        magnitude = 0 - bits;
    }
    unsigned base = 10;
    const char* digitSet = "0123456789abcdef";
    if (directive.conversion == u'x') {
        base = 16;
    } else if (directive.conversion == u'X') {
        base = 16;
        digitSet = "0123456789ABCDEF";
    } else if (directive.conversion == u'o') {
        base = 8;
    }
    // Room for the longest case, a 64-bit value in octal, which takes 22 digits. They are produced
    // lowest first and written out backwards below.
    char digits[24];
    size_t digitCount = 0;
    // Zero yields no digits here. The default minimum of 1 supplies its "0", while an explicit
    // precision of 0 prints zero as an empty field.
    for (uint64_t v = magnitude; v != 0; v /= base)
        digits[digitCount++] = digitSet[v % base];
    const size_t minimumDigits = directive.hasPrecision ? directive.precision : 1;
    size_t zeros = minimumDigits > digitCount ? minimumDigits - digitCount : 0;
    // '#' with octal asks for a leading zero, added only when the precision has not supplied one:
    // 8 gives "010" with "%#o" and also with "%#.3o".
    if (directive.conversion == u'o' && directive.alternate && zeros == 0 &&
        (digitCount == 0 || digits[digitCount - 1] != '0'))
        zeros = 1;

    char prefix[2];
    size_t prefixLength = 0;
    if (signedConversion) {
        if (negative)
            prefix[prefixLength++] = '-';
        else if (directive.plus)
            prefix[prefixLength++] = '+';
        else if (directive.space)
            prefix[prefixLength++] = ' ';
    } else if (directive.alternate && base == 16 && magnitude != 0) {
        prefix[prefixLength++] = '0';
        prefix[prefixLength++] = directive.conversion == u'X' ? 'X' : 'x';
    }

    const size_t length = prefixLength + zeros + digitCount;
    // Exactly one of the three Pad calls runs. A precision switches the '0' flag off, so the field
    // is then filled with spaces, and '-' overrides both by moving the padding to the end.
    if (!directive.left && !(directive.zero && !directive.hasPrecision))
        Pad(out, length, directive.width, u' ');
    out.PutAscii(prefix, prefixLength);
    if (!directive.left && directive.zero && !directive.hasPrecision)
        Pad(out, length, directive.width, u'0');
    out.Repeat(u'0', zeros);
    while (digitCount > 0)
        out.Put(static_cast<unsigned char>(digits[--digitCount]));
    if (directive.left) Pad(out, length, directive.width, u' ');
}

// Bytes a UTF-8 sequence with this lead byte takes when it is valid.
size_t SequenceLength(unsigned char lead) {
    // 0xC0, 0xC1 and bytes above 0xF4 start no valid sequence. They count as 1, like ASCII and
    // stray continuation bytes, so WalkUtf8 does not take them for a sequence cut short.
    return lead >= 0xC2 && lead <= 0xDF   ? 2
           : lead >= 0xE0 && lead <= 0xEF ? 3
           : lead >= 0xF0 && lead <= 0xF4 ? 4
                                          : 1;
}

// Walks a UTF-8 text as the conversion uses it: the precision counts input bytes and a
// sequence that would cross it is left out whole. No byte at or past the precision is
// read, as C allows an unterminated array there.
template <typename Sink> void WalkUtf8(const char* text, size_t limitBytes, Sink sink) {
    // total is the distance to the terminator or to the limit, whichever comes first; the limit is
    // tested first so that text[limitBytes] is not read.
    size_t total = 0;
    while (total < limitBytes && text[total] != 0)
        ++total;
    // Whether the text goes on is not knowable without reading past the precision.
    const bool cutByPrecision = total == limitBytes;
    size_t position = 0;
    while (position < total) {
        char32_t character;
        const size_t used = DecodeUtf8(text + position, total - position, &character);
        // Only a sequence cut short at the very end counts. "é" takes two bytes, so "%.1hs" prints
        // nothing of it, while a lone lead byte followed by the terminator becomes U+FFFD.
        const bool incomplete = position + used == total &&
                                used < SequenceLength(static_cast<unsigned char>(text[position]));
        if (incomplete && cutByPrecision) break;
        if (character >= 0x10000) {
            // Splits the character into a surrogate pair: U+1F600 leaves 0xF600, which gives
            // 0xD83D and 0xDE00.
            character -= 0x10000;
            sink(static_cast<char16_t>(0xD800 + (character >> 10)));
            sink(static_cast<char16_t>(0xDC00 + (character & 0x3FF)));
        } else {
            sink(static_cast<char16_t>(character));
        }
        position += used;
    }
}

void WriteText8(Output& out, const Directive& directive, const char* text) {
    if (!text) text = "(null)";
    const size_t limit = directive.hasPrecision ? directive.precision : SIZE_MAX;
    // The text is walked twice: padding on the left goes out before the text, and the width counts
    // UTF-16 units while the precision counts bytes.
    size_t units = 0;
    WalkUtf8(text, limit, [&](char16_t) { ++units; });
    if (!directive.left) Pad(out, units, directive.width, u' ');
    WalkUtf8(text, limit, [&](char16_t unit) { out.Put(unit); });
    if (directive.left) Pad(out, units, directive.width, u' ');
}

void WriteText16(Output& out, const Directive& directive, const char16_t* text) {
    if (!text) text = u"(null)";
    const size_t limit = directive.hasPrecision ? directive.precision : SIZE_MAX;
    size_t units = 0;
    while (units < limit && text[units] != 0)
        ++units;
    if (!directive.left) Pad(out, units, directive.width, u' ');
    for (size_t i = 0; i < units; ++i)
        out.Put(text[i]);
    if (directive.left) Pad(out, units, directive.width, u' ');
}

// The argument is checked before anything is written, so a mismatch adds no padding. The precision
// and the '0' flag have no effect here.
bool WriteCharacter(Output& out, const Directive& directive, const FormatArg& arg) {
    char16_t unit;
    if (directive.length == Length::H) {
        // An 8-bit character: one byte, which alone is UTF-8 only when it is ASCII.
        uint64_t byte;
        if (arg.kind == FormatArg::Kind::Char8)
            byte = arg.u;
        else if (!TakeInteger(arg, Length::HH, false, &byte))
            return false;
        unit = byte < 0x80 ? static_cast<char16_t>(byte) : u'\xFFFD';
    } else if (directive.length == Length::None || directive.length == Length::L) {
        if (arg.kind == FormatArg::Kind::Char16) {
            unit = static_cast<char16_t>(arg.u);
        } else if (arg.kind == FormatArg::Kind::Char8) {
            unit = arg.u < 0x80 ? static_cast<char16_t>(arg.u) : u'\xFFFD';
        } else {
            uint64_t value;
            if (!TakeInteger(arg, Length::None, false, &value)) return false;
            unit = static_cast<char16_t>(value);
        }
    } else {
        return false;
    }
    if (!directive.left) Pad(out, 1, directive.width, u' ');
    out.Put(unit);
    if (directive.left) Pad(out, 1, directive.width, u' ');
    return true;
}

void WritePointer(Output& out, Directive directive, const void* pointer) {
    // Windows prints a pointer as all its hex digits, upper case, without a prefix.
    directive.conversion = u'X';
    // The directive is a copy, so it can be reshaped for WriteInteger. The full-size precision
    // supplies the leading zeros and switches off the '0' flag, so a wider field is padded with
    // spaces. With 4-byte pointers, 0x1A2B prints as "00001A2B".
    directive.hasPrecision = true;
    directive.precision = 2 * sizeof(void*);
    directive.alternate = false;
    WriteInteger(out, directive, reinterpret_cast<uintptr_t>(pointer));
}

// Rebuilds the directive as an 8-bit format and leaves the digits to snprintf. Width and precision
// travel as '*' arguments, so the format takes at most 11 of the 32 bytes. The l modifier is
// dropped, since it changes nothing for a double.
bool WriteDouble(Output& out, const Directive& directive, double value) {
    char narrow[32];
    size_t n = 0;
    narrow[n++] = '%';
    if (directive.left) narrow[n++] = '-';
    if (directive.plus) narrow[n++] = '+';
    if (directive.space) narrow[n++] = ' ';
    if (directive.zero) narrow[n++] = '0';
    if (directive.alternate) narrow[n++] = '#';
    narrow[n++] = '*';
    if (directive.hasPrecision) {
        narrow[n++] = '.';
        narrow[n++] = '*';
    }
    narrow[n++] = static_cast<char>(directive.conversion);
    narrow[n] = 0;
    // Both casts keep the value, because ReadField caps the fields at kMaxFieldSize, 1048576.
    const int width = static_cast<int>(directive.width);
    const int precision = static_cast<int>(directive.precision);
    // The first call only measures, because the result has no small upper bound: 1e300 under %f
    // takes more than 300 characters.
    const int needed = directive.hasPrecision
                           ? std::snprintf(nullptr, 0, narrow, width, precision, value)
                           : std::snprintf(nullptr, 0, narrow, width, value);
    if (needed < 0) return false;
    std::vector<char> text(static_cast<size_t>(needed) + 1);
    if (directive.hasPrecision)
        std::snprintf(text.data(), text.size(), narrow, width, precision, value);
    else
        std::snprintf(text.data(), text.size(), narrow, width, value);
    out.PutAscii(text.data(), static_cast<size_t>(needed));
    return true;
}

// Reads a decimal field or '*'; answers false for a field too large or a bad '*'.
bool ReadField(const char16_t*& p, const FormatArg* args, size_t count, size_t& next,
               bool* negative, size_t* value) {
    *negative = false;
    if (*p == u'*') {
        ++p;
        // A '*' takes its argument from the same list, ahead of the value to format: "%*d" reads
        // the width first, then the number.
        if (next >= count) return false;
        uint64_t bits;
        if (!TakeInteger(args[next++], Length::None, true, &bits)) return false;
        const int64_t v = static_cast<int64_t>(bits);
        *negative = v < 0;
        // bits holds v sign-extended, so 0 - bits is its magnitude. The sign goes out separately:
        // ReadDirective takes it as '-' for a width and as no precision for a precision.
        const uint64_t magnitude = v < 0 ? 0 - bits : bits;
        if (magnitude > kMaxFieldSize) return false;
        *value = static_cast<size_t>(magnitude);
        return true;
    }
    size_t v = 0;
    while (*p >= u'0' && *p <= u'9') {
        // The cap is checked after each digit, so v stays below about ten times the cap and cannot
        // overflow even a 32-bit size_t. No digits at all gives 0, so "%.f" has precision 0.
        v = v * 10 + static_cast<size_t>(*p - u'0');
        if (v > kMaxFieldSize) return false;
        ++p;
    }
    *value = v;
    return true;
}

// Reads a directive's flags, width, precision, length and conversion, starting after
// '%'; answers false for a bad field or a format that ends inside the directive.
bool ReadDirective(const char16_t*& p, const FormatArg* args, size_t count, size_t& next,
                   Directive* directive) {
    // Flags may come in any order and may repeat. A '0' met here is a flag, so "%08d" is the flag
    // and width 8.
    for (;; ++p) {
        if (*p == u'-')
            directive->left = true;
        else if (*p == u'+')
            directive->plus = true;
        else if (*p == u' ')
            directive->space = true;
        else if (*p == u'0')
            directive->zero = true;
        else if (*p == u'#')
            directive->alternate = true;
        else
            break;
    }
    bool negative;
    if (!ReadField(p, args, count, next, &negative, &directive->width)) return false;
    if (negative) directive->left = true;
    if (*p == u'.') {
        ++p;
        if (!ReadField(p, args, count, next, &negative, &directive->precision)) return false;
        // A negative precision from '*' counts as none, as in C.
        directive->hasPrecision = !negative;
    }
    // The two-letter forms are tested first; otherwise "%hhd" would be read as modifier h with
    // conversion 'h'. p[1] is read only when p[0] is not the terminator.
    if (p[0] == u'h' && p[1] == u'h') {
        directive->length = Length::HH;
        p += 2;
    } else if (p[0] == u'h') {
        directive->length = Length::H;
        ++p;
    } else if (p[0] == u'l' && p[1] == u'l') {
        directive->length = Length::LL;
        p += 2;
    } else if (p[0] == u'l') {
        directive->length = Length::L;
        ++p;
    } else if (p[0] == u'z') {
        directive->length = Length::Z;
        ++p;
    }
    directive->conversion = *p;
    // Answers before p moves past the terminator, so the loop in FormatArgs cannot run on beyond
    // the end of the format. A lone '%' at the end stops here.
    if (directive->conversion == 0) return false;
    ++p;
    return true;
}

// Writes one argument by its directive; answers false when the two do not match.
bool WriteArgument(Output& out, const Directive& directive, const FormatArg& arg) {
    switch (directive.conversion) {
    case u'd':
    case u'i':
    case u'u':
    case u'o':
    case u'x':
    case u'X': {
        uint64_t bits;
        const bool signedConversion = directive.conversion == u'd' || directive.conversion == u'i';
        if (!TakeInteger(arg, directive.length, signedConversion, &bits)) return false;
        WriteInteger(out, directive, bits);
        return true;
    }
    case u'c':
        return WriteCharacter(out, directive, arg);
    case u's':
        // The text kinds must match exactly: %hs takes only 8-bit text, %s and %ls only UTF-16. A
        // char pointer given to %s therefore fails instead of being read as 16-bit units.
        if (directive.length == Length::H) {
            if (arg.kind != FormatArg::Kind::Text8) return false;
            WriteText8(out, directive, arg.text8);
            return true;
        }
        if (directive.length != Length::None && directive.length != Length::L) return false;
        if (arg.kind != FormatArg::Kind::Text16) return false;
        WriteText16(out, directive, arg.text16);
        return true;
    case u'p':
        if (directive.length != Length::None) return false;
        if (arg.kind == FormatArg::Kind::Pointer)
            WritePointer(out, directive, arg.pointer);
        else if (arg.kind == FormatArg::Kind::Text8)
            WritePointer(out, directive, arg.text8);
        else if (arg.kind == FormatArg::Kind::Text16)
            WritePointer(out, directive, arg.text16);
        else
            return false;
        return true;
    case u'f':
    case u'F':
    case u'e':
    case u'E':
    case u'g':
    case u'G':
    case u'a':
    case u'A':
        if ((directive.length != Length::None && directive.length != Length::L) ||
            arg.kind != FormatArg::Kind::Double)
            return false;
        return WriteDouble(out, directive, arg.d);
    default:
        // %n among others: writing through an argument is never allowed.
        return false;
    }
}

// Formats one conversion starting after '%'; answers false for a bad format or argument.
bool Convert(Output& out, const char16_t*& p, const FormatArg* args, size_t count, size_t& next) {
    Directive directive;
    if (!ReadDirective(p, args, count, next, &directive)) return false;
    // "%%" formats no argument, so it is settled before the check that one is left. The comma
    // expression writes the sign and yields true.
    if (directive.conversion == u'%')
        return directive.length == Length::None && (out.Put(u'%'), true);
    if (next >= count) return false;
    return WriteArgument(out, directive, args[next++]);
}

} // namespace

// Writes and counts in a single pass. Ok and Truncated leave a terminated text, if there is room
// for one, and its length in *written; BadFormat leaves an empty text and 0. Without a buffer a
// good format answers Truncated with 0, so such a call only checks format and arguments.
FormatResult FormatArgs(char16_t* buffer, size_t capacity, const char16_t* format,
                        const FormatArg* args, size_t count, size_t* written) {
    if (written) *written = 0;
    if (!buffer) capacity = 0;
    Output out(buffer, capacity);
    bool good = format != nullptr;
    size_t next = 0;
    for (const char16_t* p = format; good && *p;) {
        if (*p != u'%') {
            out.Put(*p++);
            continue;
        }
        ++p;
        good = Convert(out, p, args, count, next);
    }
    if (good && next != count)
        good = false; // a surplus argument means the format is not the one the caller meant
    if (!good || out.Overflowed()) {
        if (capacity) buffer[0] = 0;
        return FormatResult::BadFormat;
    }
    out.Terminate();
    // Capacity 0 is tested first because capacity - 1 would wrap. With capacity 8, seven units are
    // Ok and eight are Truncated with *written 7.
    if (capacity == 0 || out.Count() > capacity - 1) {
        if (written) *written = out.Stored();
        return FormatResult::Truncated;
    }
    if (written) *written = out.Count();
    return FormatResult::Ok;
}

// The strict form of FormatArgs, where truncation is a failure too. A failure empties the buffer,
// if there is one, before it raises the invalid-parameter handler, and answers -1 when that
// returns. Success answers the units written, without the terminator.
int32_t SecureFormatArgs(char16_t* buffer, size_t capacity, const char16_t* format,
                         const FormatArg* args, size_t count) {
    size_t written = 0;
    const FormatResult result = buffer && capacity
                                    ? FormatArgs(buffer, capacity, format, args, count, &written)
                                    : FormatResult::BadFormat;
    if (result == FormatResult::Ok && written <= INT32_MAX) return static_cast<int32_t>(written);
    if (buffer && capacity) buffer[0] = 0;
    Os::RaiseInvalidParameter();
    return -1;
}

} // namespace Kestrune
