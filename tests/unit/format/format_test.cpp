// The formatter: Windows wide-printf output for the conversions the module's messages
// use, refusal of every argument that does not match, and capacity handling.
#include "framework/base/format.h"
#include "platform/os.h"
#include "platform/sim/sim_control.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

using Kestrune::Format;
using Kestrune::FormatResult;
using Kestrune::SecureFormat;

namespace {

// Stands in for a refused format in the tables below, so refusals and normal outputs can share one
// string comparison.
const std::u16string kBad = u"<bad format>";

// Runs Format into a 256-unit buffer and returns the text, or kBad when the format is refused. Its
// own checks run while a table is being built, before Check, so their failures carry no case
// label.
template <typename... Args> std::u16string F(const char16_t* format, const Args&... args) {
    char16_t buffer[256];
    // A deliberately wrong start value: if Format left it unset, the length comparison below would
    // fail for the short texts used here.
    size_t written = 99;
    const FormatResult result = Format(buffer, 256, &written, format, args...);
    if (result == FormatResult::BadFormat) {
        EXPECT_EQ(buffer[0], 0) << "a refused format leaves an empty text";
        return kBad;
    }
    EXPECT_EQ(result, FormatResult::Ok);
    // The text read up to its zero must have the reported length, so written excludes the
    // terminator.
    EXPECT_EQ(std::u16string(buffer).size(), written);
    return std::u16string(buffer, written);
}

// One table row. actual already holds the finished output, because F is called in the initializer.
struct Case {
    const char* what;
    std::u16string expected;
    std::u16string actual;
};

// Uses EXPECT, so one wrong row does not hide the rows after it; what names the row in the failure
// output.
void Check(const Case* cases, size_t count) {
    for (size_t i = 0; i < count; ++i)
        EXPECT_EQ(cases[i].expected, cases[i].actual) << cases[i].what;
}

class FormatTest : public ::testing::Test {
  protected:
    void SetUp() override { Sim::Reset(); }
};

TEST_F(FormatTest, Integers) {
    // Integer arguments are judged by type and, for narrow conversions, by value: %hu takes the
    // int 500 because it fits. A negative int under %u wraps, so -1 gives 2^32 - 1 = 4294967295.
    // In %05.3d the precision turns 7 into 007 and cancels the zero flag, so spaces fill the width
    // of 5. A char is signed here: byte 0xE9 prints as 233 - 256 = -23 with %d, but as 233 with
    // %hhu.
    const Case cases[] = {
        {"%d", u"42 -7", F(u"%d %i", 42, -7)},
        {"%u of a large unsigned", u"4000000000", F(u"%u", 4000000000u)},
        {"%u of a negative int wraps", u"4294967295", F(u"%u", -1)},
        {"%zu of size_t", u"123", F(u"%zu", size_t(123))},
        {"%u of size_t", u"123", F(u"%u", size_t(123))},
        {"%hu", u"65535", F(u"%hu", static_cast<unsigned short>(65535))},
        {"%hu of an int that fits", u"500", F(u"%hu", 500)},
        {"%hi", u"-5", F(u"%hi", static_cast<short>(-5))},
        {"%hhu of uint8_t", u"255", F(u"%hhu", static_cast<uint8_t>(255))},
        {"%hhu of an int that fits", u"200", F(u"%hhu", 200)},
        {"%lu of unsigned long", u"7", F(u"%lu", 7ul)},
        {"%ld", u"-2147483648", F(u"%ld", static_cast<long>(INT32_MIN))},
        {"%lld", u"-9223372036854775808", F(u"%lld", static_cast<long long>(INT64_MIN))},
        {"%llu", u"18446744073709551615", F(u"%llu", static_cast<unsigned long long>(UINT64_MAX))},
        {"%lld of int64_t", u"1099511627776", F(u"%lld", int64_t(1) << 40)},
        {"%x %X", u"ff FF", F(u"%x %X", 255, 255u)},
        {"%x of a negative int", u"ffffffff", F(u"%x", -1)},
        {"%#x, zero has no prefix", u"0xff 0", F(u"%#x %#x", 255, 0)},
        {"%08X", u"0000BEEF", F(u"%08X", 0xBEEFu)},
        {"%-5d", u"42   |", F(u"%-5d|", 42)},
        {"%+d and % d", u"+3  3", F(u"%+d % d", 3, 3)},
        {"precision wins over 0", u"  007", F(u"%05.3d", 7)},
        {"zero with precision 0", u"[]", F(u"[%.0d]", 0)},
        {"zero padding after the sign", u"-0042", F(u"%05d", -42)},
        {"%o and %#o", u"10 0", F(u"%o %#o", 8, 0)},
        {"* width", u"   42", F(u"%*d", 5, 42)},
        {"negative * width left-aligns", u"42   |", F(u"%*d|", -5, 42)},
        {"bool as an int", u"1", F(u"%d", true)},
        {"%d of a char, signed as it promotes", u"65 -23", F(u"%d %d", 'A', '\xE9')},
        {"%hhu of a char", u"233", F(u"%hhu", '\xE9')},
        {"%u %x %hu of a char16_t", u"233 ffff 65535",
         F(u"%u %x %hu", u'\u00e9', u'\uffff', u'\uffff')},
        {"%%", u"100%", F(u"%d%%", 100)},
    };
    Check(cases, sizeof(cases) / sizeof(cases[0]));
}

TEST_F(FormatTest, TextsAndCharacters) {
    const std::u16string wide = u"wide";
    const std::string narrow = "nar\xC3\xA9";
    // For %hs the precision counts input bytes, while the width counts output units. In
    // "abc\xC3\xA9z" a precision of 4 would split the two-byte sequence, so it is dropped whole; 5
    // keeps it. By contrast, a sequence cut short by the end of the text itself becomes U+FFFD.
    // The width 6 adds two spaces to the five bytes that decode to four units. The eight digits
    // expected from %p assume 32-bit pointers.
    const Case cases[] = {
        {"%s", u"abc", F(u"%s", u"abc")},
        {"%ls", u"abc", F(u"%ls", u"abc")},
        {"%s of a u16string", u"wide", F(u"%s", wide)},
        {"a u16string ends at its first zero", u"a", F(u"%s", std::u16string(u"a\0b", 3))},
        {"%s of null", u"(null)", F(u"%s", static_cast<const char16_t*>(nullptr))},
        {"%.2s", u"ab", F(u"%.2s", u"abcd")},
        {"%.*s", u"abc", F(u"%.*s", 3, u"abcd")},
        {"%5s and %-5s", u"   ab|ab   |", F(u"%5s|%-5s|", u"ab", u"ab")},
        {"%hs of UTF-8", u"caf\u00e9", F(u"%hs", "caf\xC3\xA9")},
        {"%hs of a std::string", u"nar\u00e9", F(u"%hs", narrow)},
        {"%hs outside the BMP", u"\U0001F600", F(u"%hs", "\xF0\x9F\x98\x80")},
        {"%hs of invalid bytes", u"a\uFFFDb",
         F(u"%hs", "a\xFF"
                   "b")},
        {"%hs of null", u"(null)", F(u"%hs", static_cast<const char*>(nullptr))},
        {"%.4hs cuts before a sequence", u"abc", F(u"%.4hs", "abc\xC3\xA9z")},
        {"%.5hs keeps it whole", u"abc\u00e9", F(u"%.5hs", "abc\xC3\xA9z")},
        {"%.4hs of a 4-byte sequence", u"\U0001F600", F(u"%.4hs", "\xF0\x9F\x98\x80z")},
        {"%.3hs never splits it", u"", F(u"%.3hs", "\xF0\x9F\x98\x80")},
        {"a cut text inside the precision", u"ab\uFFFD", F(u"%.10hs", "ab\xE2\x82")},
        {"%6hs pads by units", u"  caf\u00e9", F(u"%6hs", "caf\xC3\xA9")},
        {"%c of char16_t", u"Z\u00e9", F(u"%c%c", u'Z', u'\u00e9')},
        {"%c of an int", u"A", F(u"%c", 65)},
        {"%hc of char", u"x", F(u"%hc", 'x')},
        {"%hc of a non-ASCII byte", u"\uFFFD", F(u"%hc", '\xE9')},
        {"%p", u"00001234", F(u"%p", reinterpret_cast<const void*>(0x1234))},
        {"%f", u"1.500000 2.25", F(u"%f %.2f", 1.5, 2.25)},
    };
    Check(cases, sizeof(cases) / sizeof(cases[0]));
}

TEST_F(FormatTest, PrecisionReadsNoFurtherThanItNeeds) {
    // Not terminated: C allows this with a precision, and ASan watches the read.
    const char bytes[4] = {'a', 'b', 'c', 'd'};
    // The cast passes a plain pointer; without it the template would deduce an array of four
    // chars. The precision equals the array length, so looking for a terminator after the fourth
    // byte would already read out of bounds.
    EXPECT_EQ(F(u"%.4hs", static_cast<const char*>(bytes)), u"abcd");
    const char16_t units[3] = {u'x', u'y', u'z'};
    // The same limit for 16-bit units: three are allowed and three exist.
    EXPECT_EQ(F(u"%.3s", static_cast<const char16_t*>(units)), u"xyz");
}

TEST_F(FormatTest, MismatchedArgumentsAreRefused) {
    // A fitting value does not rescue a wrong type: %hu refuses 5ll and %hhu refuses an unsigned
    // short of 1, while an int is refused only when too large, as 300 is for %hhu. The %zu row
    // needs a 32-bit size_t, since uint64_t must count as a different type. Missing and surplus
    // arguments are both refused, and F also checks that each refusal leaves an empty text.
    const Case cases[] = {
        {"%d of a wide text", kBad, F(u"%d", u"x")},
        {"%s of an 8-bit text", kBad, F(u"%s", "narrow")},
        {"%hs of a wide text", kBad, F(u"%hs", u"wide")},
        {"%s of an int", kBad, F(u"%s", 5)},
        {"%s of a char16_t", kBad, F(u"%s", u'x')},
        {"%lld of an int", kBad, F(u"%lld", 5)},
        {"%lld of a char", kBad, F(u"%lld", 'x')},
        {"%hhu of a char16_t too large", kBad, F(u"%hhu", u'\u0100')},
        {"%d of a long long", kBad, F(u"%d", 5ll)},
        {"%zu of a 64-bit value", kBad, F(u"%zu", uint64_t(5))},
        {"%hhu of an int too large", kBad, F(u"%hhu", 300)},
        {"%hu of an int too large", kBad, F(u"%hu", 70000)},
        {"%hhu of a 16-bit type", kBad, F(u"%hhu", static_cast<unsigned short>(1))},
        {"%hu of a long long that fits", kBad, F(u"%hu", 5ll)},
        {"%d of a double", kBad, F(u"%d", 1.0)},
        {"%f of an int", kBad, F(u"%f", 1)},
        {"%c of a text", kBad, F(u"%c", u"x")},
        {"%p of an int", kBad, F(u"%p", 1)},
        {"%n", kBad, F(u"%n", 1)},
        {"%zs", kBad, F(u"%zs", u"x")},
        {"unknown conversion", kBad, F(u"%q", 1)},
        {"format ends in %", kBad, F(u"50%")},
        {"missing argument", kBad, F(u"%d %d", 1)},
        {"missing argument for *", kBad, F(u"%*d", 5)},
        {"surplus argument", kBad, F(u"%d", 1, 2)},
        {"argument without conversion", kBad, F(u"plain", 1)},
        {"width too large", kBad, F(u"%999999999d", 1)},
    };
    Check(cases, sizeof(cases) / sizeof(cases[0]));
}

// Capacity includes the terminator: "abc" needs 4 units, so 4 succeeds, 3 stores "ab" plus the
// zero, and 1 has room for the zero alone.
TEST_F(FormatTest, CapacityIsNeverExceeded) {
    struct CapacityCase {
        size_t capacity;
        FormatResult result;
        // The text expected up to the terminator; its length is also the expected written count,
        // even after truncation.
        std::u16string stored;
    } cases[] = {
        {8, FormatResult::Ok, u"abc"},
        {4, FormatResult::Ok, u"abc"},
        {3, FormatResult::Truncated, u"ab"},
        {1, FormatResult::Truncated, u""},
    };
    for (const CapacityCase& c : cases) {
        char16_t buffer[10];
        // The marker makes a write past the capacity visible. The buffer is larger than the
        // largest capacity tested, so units remain to be checked in each case.
        std::fill(buffer, buffer + 10, u'#');
        size_t written = 0;
        EXPECT_EQ(Format(buffer, c.capacity, &written, u"%s", u"abc"), c.result) << c.capacity;
        EXPECT_EQ(std::u16string(buffer), c.stored) << c.capacity;
        EXPECT_EQ(written, c.stored.size());
        for (size_t i = c.capacity; i < 10; ++i)
            EXPECT_EQ(buffer[i], u'#') << "unit " << i << " past capacity " << c.capacity;
    }
    char16_t untouched = u'#';
    // With capacity 0 there is no room even for a terminator, so nothing may be written. A null
    // written pointer is accepted here.
    EXPECT_EQ(Format(&untouched, 0, nullptr, u"x"), FormatResult::Truncated);
    EXPECT_EQ(untouched, u'#');
    // A null buffer is treated as having no room, whatever capacity is claimed for it.
    EXPECT_EQ(Format(nullptr, 100, nullptr, u"x"), FormatResult::Truncated);
}

TEST_F(FormatTest, BadArgumentAfterTheCutStillFails) {
    char16_t buffer[4];
    // The first text already overfills the 4 units, yet the remaining arguments are still checked
    // against the format. BadFormat takes precedence over Truncated, and the part already stored
    // is discarded.
    EXPECT_EQ(Format(buffer, 4, nullptr, u"%s %d", u"long text", u"x"), FormatResult::BadFormat);
    EXPECT_EQ(buffer[0], 0);
}

// A global, because the handler is a plain function and takes no context pointer of the test's
// own.
int HandlerCalls = 0;
void CountingHandler(const char16_t*, const char16_t*, const char16_t*, uint32_t, uintptr_t) {
    ++HandlerCalls;
}

TEST_F(FormatTest, SecureFormatReportsFailuresThroughTheHandler) {
    HandlerCalls = 0;
    Os::SetInvalidParameterHandler(CountingHandler);
    char16_t buffer[4];

    // Three digits and the terminator fill the buffer exactly; the return value counts the digits
    // alone.
    EXPECT_EQ(SecureFormat(buffer, 4, u"%d", 123), 3);
    EXPECT_EQ(std::u16string(buffer), u"123");
    EXPECT_EQ(HandlerCalls, 0);

    // Four digits need five units. Where Format would keep a shortened text, SecureFormat returns
    // -1, empties the buffer and calls the handler.
    EXPECT_EQ(SecureFormat(buffer, 4, u"%d", 1234), -1);
    EXPECT_EQ(buffer[0], 0) << "a text that does not fit leaves nothing half-written";
    EXPECT_EQ(HandlerCalls, 1);

    // The count is cumulative, so each failure must add exactly one call, whether it comes from
    // the size, an argument or the buffer.
    EXPECT_EQ(SecureFormat(buffer, 4, u"%d", u"x"), -1);
    EXPECT_EQ(HandlerCalls, 2);

    EXPECT_EQ(SecureFormat(static_cast<char16_t*>(nullptr), 4, u"x"), -1);
    EXPECT_EQ(HandlerCalls, 3);
    // Removes the counter so that it does not stay installed after this test. The checks above are
    // all EXPECT, so a failed one does not skip this line.
    Os::SetInvalidParameterHandler(nullptr);
}

} // namespace
