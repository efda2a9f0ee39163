// Type-checked printf-style formatting over UTF-16, with Windows wide-printf meanings:
// %s and %ls a UTF-16 text, %hs an 8-bit (UTF-8) text whose precision counts bytes and
// never splits a sequence, %d %i %u %o %x %X, the length modifiers h hh l ll z, %c
// (char16_t or int) and %hc, %p, %f %e %g %a, %%, flags "-+ 0#", width and precision
// (also *). %h and %hh accept an int whose value fits; no other size mix is accepted.
// A char or char16_t given to a number conversion counts as the int it promotes to.
// A conversion that does not match its argument, a missing or extra argument, or a
// result that does not fit the capacity is a failure, never undefined behaviour.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Kestrune {

// One formatting argument with its C++ type remembered.
struct FormatArg {
    enum class Kind : uint8_t {
        Signed,
        Unsigned,
        Signed64,
        Unsigned64,
        Double,
        Char8,
        Char16,
        Text8,
        Text16,
        Pointer
    };
    Kind kind;
    uint8_t width; // size in bytes of the integer type it came from (1, 2, 4, 8)
    union {
        int64_t i;
        uint64_t u;
        double d;
        const char* text8;
        const char16_t* text16;
        const void* pointer;
    };
};

// Builders for each argument type. size_t is unsigned int on ILP32, so %zu and %u
// both accept it. A std::string or std::u16string stands for its c_str(): it ends at
// its first zero, as the same call with a C text would.
FormatArg MakeFormatArg(signed char v);
FormatArg MakeFormatArg(unsigned char v);
FormatArg MakeFormatArg(char v);
FormatArg MakeFormatArg(short v);
FormatArg MakeFormatArg(unsigned short v);
FormatArg MakeFormatArg(int v);
FormatArg MakeFormatArg(unsigned int v);
FormatArg MakeFormatArg(long v);
FormatArg MakeFormatArg(unsigned long v);
FormatArg MakeFormatArg(long long v);
FormatArg MakeFormatArg(unsigned long long v);
FormatArg MakeFormatArg(double v);
FormatArg MakeFormatArg(char16_t v);
FormatArg MakeFormatArg(const char* v);
FormatArg MakeFormatArg(const char16_t* v);
FormatArg MakeFormatArg(const std::u16string& v);
FormatArg MakeFormatArg(const std::string& v);
FormatArg MakeFormatArg(const void* v);

enum class FormatResult { Ok, Truncated, BadFormat };

// Formats into buffer (capacity units, terminator included). On Ok, *written holds the
// units written without the terminator. On Truncated the buffer holds as much as fit,
// terminated (when capacity > 0). On BadFormat the buffer holds an empty text.
FormatResult FormatArgs(char16_t* buffer, size_t capacity, const char16_t* format,
                        const FormatArg* args, size_t count, size_t* written);

template <typename... Args>
FormatResult Format(char16_t* buffer, size_t capacity, size_t* written, const char16_t* format,
                    const Args&... args) {
    const FormatArg list[sizeof...(Args) + 1] = {MakeFormatArg(args)...};
    return FormatArgs(buffer, capacity, format, list, sizeof...(Args), written);
}

// Secure formatting as the run-time's _snwprintf_s with _TRUNCATE off: a result that
// does not fit, or a bad format, is reported through Os::RaiseInvalidParameter and
// answers -1 with an empty buffer; else the units written.
int32_t SecureFormatArgs(char16_t* buffer, size_t capacity, const char16_t* format,
                         const FormatArg* args, size_t count);

template <typename... Args>
int32_t SecureFormat(char16_t* buffer, size_t capacity, const char16_t* format,
                     const Args&... args) {
    const FormatArg list[sizeof...(Args) + 1] = {MakeFormatArg(args)...};
    return SecureFormatArgs(buffer, capacity, format, list, sizeof...(Args));
}

} // namespace Kestrune
