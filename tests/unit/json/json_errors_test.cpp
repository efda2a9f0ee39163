// Every failure message of the reader, with its exact text and position. Line 1 counts
// from char 0; a later line counts from the line feed before it, so its first byte is
// char 1. A %c of the end of the text cuts the message right before it.
#include "framework/json/json_internal.h"
#include "json_test_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace std::string_literals;
using JsonTest::Parse;
using JsonTest::Parsed;

namespace {

// Gives the reader texts it must reject and compares the whole message each one leaves. A table of
// input and message feeds one parameterised test, which parses through the shared Parse helper and
// checks both the null root and the exact text. The size guard is tested apart from that table,
// because it needs the internal ParseJSONLimited, which takes the limit as an argument. The last
// test covers the caller's side: an error buffer that is null or shorter than the message, and a
// null text.
struct FailureCase {
    // A std::string, not a char pointer, so that a row can hold a zero byte. The row written with
    // the s suffix keeps 9 bytes, with the brace behind the zero; as a plain literal it would
    // shrink to the 7 bytes of the row before it.
    std::string input;
    // Compared in full, so a trailing space counts: where the message is cut at the end of the
    // text, the expected string stops right after "before " or "Unexpected ".
    std::string message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FailureCase. With it a failing row is named by its input; without it the parameter would be
// shown as raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << '"' << c.input << '"';
}

// Holds no state; it only ties the parameter type to the suite name that TEST_P and the
// instantiation below must both use.
class ReaderFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ReaderFailure, GivesExactMessage) {
    // Owns whatever comes back: if a text is accepted by mistake, the destructor still frees its
    // tree.
    Parsed parsed;
    Parse(GetParam().input, parsed);
    EXPECT_EQ(parsed.root, nullptr);
    // Parse presets its buffer to "(untouched)", so a failure that writes no message shows up here
    // as that word and not as an empty string.
    EXPECT_EQ(parsed.error, GetParam().message);
}

// clang-format off
const FailureCase kFailures[] = {
    // Start of the text.
    {"[1]", "Line 1, char 0: Unrecognised start; not a UTF-8 BOM or brace. Is the JSON not in UTF-8 encoding?"},
    {"", "Line 1, char 0: Unrecognised start; not a UTF-8 BOM or brace. Is the JSON not in UTF-8 encoding?"},
    {"\xEF\xBB", "Line 1, char 0: Unrecognised start; not a UTF-8 BOM or brace. Is the JSON not in UTF-8 encoding?"},
    {"\xEF\xBB\xBF\xEF\xBB\xBF{}", "Line 1, char 0: Unexpected \xEF when seeking value"},
    {" \xEF\xBB\xBF{}", "Line 1, char 1: Unexpected \xEF when seeking value"},
    // Comments: line feeds before the comment and its offset from the text start.
    {"{\n\"a\": 1 // end", "Line 1, char 9: Opened // comment but no newline encountered."},
    {"// only", "Line 0, char 0: Opened // comment but no newline encountered."},
    {"{\n  /* open", "Line 2, char 3: Opened /* */ comment without closing it."},
    {"{/* a *", "Line 1, char 1: Opened /* */ comment without closing it."},
    {"{\"a\": 1} /*", "Line 1, char 9: Opened /* */ comment without closing it."},
    // Values.
    {"{} x", "Line 1, char 3: Trailing garbage: `x`"},
    {"{}\n\n  ]", "Line 3, char 3: Trailing garbage: `]`"},
    {"{\"a\": \"abc", "Unexpected EOF in string (at line 1, char 10)"},
    {"{\"a\": \"abc\\", "Unexpected EOF in string (at line 1, char 11)"},
    {"{\"a\": \"\\u12\"}", "Invalid character value `u` (at line 1, char 11)"},
    {"{\"a\": \"\\u00G1\"}", "Invalid character value `u` (at line 1, char 11)"},
    {"{\"a\": \"\\u", "Invalid character value `u` (at line 1, char 9)"},
    {"{\"a\": ]}", "Line 1, char 6: Unexpected ]"},
    {" ]", "Line 1, char 1: Unexpected ]"},
    {" [1 2]", "Line 1, char 4: Expected , before 2"},
    {" [1, 2", "Line 1, char 6: Expected , before "},
    {"{\"a\": [1, 2", "Line 1, char 11: Expected , before "},
    {" [1.5.2]", "Line 1, char 5: Expected , before ."},
    {" [1e5e5]", "Line 1, char 5: Expected , before e"},
    {" [1-2]", "Line 1, char 3: Expected , before -"},
    {" [-e]", "Line 1, char 3: Expected , before e"},
    {" [truex]", "Line 1, char 6: Expected , before x"},
    {"{\"a\" 1}", "Line 1, char 5: Expected : before 1"},
    {"{\"a\"", "Line 1, char 4: Expected : before "},
    {" [,1]", "Line 1, char 2: Unexpected , when seeking value"},
    {" [1,,2]", "Line 1, char 4: Unexpected , when seeking value"},
    {"{\"a\": .5}", "Line 1, char 6: Unexpected . when seeking value"},
    {"{\"a\": }", "Line 1, char 6: Unexpected } when seeking value"},
    {" [1,\v2]", "Line 1, char 4: Unexpected \v when seeking value"},
    {"{\"a\":", "Line 1, char 5: Unexpected "},
    {"{\"a\": 1 \"b\": 2}", "Line 1, char 8: Expected , before \""},
    {"{,}", "Line 1, char 1: Unexpected `,` in object"},
    {"{\"a\": 1,,}", "Line 1, char 8: Unexpected `,` in object"},
    {"{\"a\": 1 x}", "Line 1, char 8: Unexpected `x` in object"},
    {"{\"a\": truex}", "Line 1, char 10: Unexpected `x` in object"},
    {"{1}", "Line 1, char 1: Unexpected `1` in object"},
    {"{\"a\": 1", "Line 1, char 7: Unexpected `\\0` in object"},
    {"{\"a\": 1\0}"s, "Line 1, char 7: Unexpected `\\0` in object"},
    {"{", "Line 1, char 1: Unexpected `\\0` in object"},
    // Numbers.
    {"{\"a\": 01}", "Line 1, char 7: Unexpected `0` before `1`"},
    {"{\"a\": -00}", "Line 1, char 8: Unexpected `0` before `0`"},
    {"{\"a\": -.5}", "Line 1, char 7: Expected digit before `.`"},
    {"{\"a\": 1.}", "Line 1, char 8: Expected digit after `.`"},
    {"{\"a\": 1.e5}", "Line 1, char 8: Expected digit after `.`"},
    {"{\"a\": [1e+]}", "Line 1, char 10: Expected digit after `e`"},
    {"{\"a\": 1E}", "Line 1, char 8: Expected digit after `e`"},
    {"{\"a\": 1e+-5}", "Line 1, char 9: Expected digit after `e`"},
    // Literals: the position of the first letter.
    {"{\"a\": tru}", "Line 1, char 6: Unknown value"},
    {"{\"a\": nul", "Line 1, char 6: Unknown value"},
    {"{\"a\": False}", "Line 1, char 6: Unexpected F when seeking value"},
    {"{\"a\": fals}", "Line 1, char 6: Unknown value"},
    // Positions across lines.
    {"{\n  \"a\": x\n}", "Line 2, char 8: Unexpected x when seeking value"},
    {"{\"a\": \"x\ny\", \"b\": z}", "Line 1, char 18: Unexpected z when seeking value"},
    {"{/* one\ntwo\nthree */\n  \"a\": x}", "Line 4, char 8: Unexpected x when seeking value"},
    {"{ // c\n  \"a\": x}", "Line 2, char 8: Unexpected x when seeking value"},
    {"{ // c\r\n  \"a\": x}", "Line 2, char 8: Unexpected x when seeking value"},
    {"\xEF\xBB\xBF{\"a\": x}", "Line 1, char 6: Unexpected x when seeking value"},
    // The escaped backslash leaves the string open for the pre-scan, so the comment stays.
    {"{\"a\": \"b\\\\\" // c\n}", "Line 1, char 12: Unexpected `/` in object"},
    {" [\"b\\\\\" // c\n]", "Line 1, char 8: Expected , before /"},
    {"/x", "Line 1, char 0: Unexpected / when seeking value"},
    {"{\"a\": \"/\", \"b\": \"2\" / }", "Line 1, char 20: Unexpected `/` in object"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, ReaderFailure, ::testing::ValuesIn(kFailures));

// The size guard, lowered so that a small text reaches it.
TEST(ReaderSizeGuard, CatchesLongStringsAndLargeContainers) {
    // Each row exceeds the limit of 3 by one: a string of 4 bytes, a key of 4 bytes, a fourth
    // element, a fourth member. The position is where the excess item starts. In the array text
    // the 4 is at offset 8; in the last text the quote opening "d" is at offset 19.
    const struct {
        const char* input;
        const char* message;
    } cases[] = {
        {"{\"a\": \"abcd\"}", "Line 1, char 6: Too long (caught overflow)"},
        {"{\"abcd\": 1}", "Line 1, char 1: Too long (caught overflow)"},
        {" [1,2,3,4]", "Line 1, char 8: Too long (caught overflow)"},
        {"{\"a\":1,\"b\":2,\"c\":3,\"d\":4}", "Line 1, char 19: Too long (caught overflow)"},
    };
    for (const auto& c : cases) {
        char error[128] = {};
        // The final argument is the limit. Measuring with strlen is enough here, since none of
        // these inputs holds a zero byte.
        Kestrune::json_value* root = Kestrune::JsonDetail::ParseJSONLimited(
            c.input, std::strlen(c.input), error, sizeof error, 3);
        EXPECT_EQ(root, nullptr) << c.input;
        EXPECT_STREQ(error, c.message) << c.input;
    }
    // At the limit everything is accepted.
    const char fits[] = "{\"abc\": [1, 2, \"xyz\"]}";
    // The limit is inclusive: the text above has a key of 3 bytes, an array of 3 elements and a
    // string of 3 bytes, and must pass.
    char error[128] = {};
    Kestrune::json_value* root =
        Kestrune::JsonDetail::ParseJSONLimited(fits, sizeof fits - 1, error, sizeof error, 3);
    ASSERT_NE(root, nullptr) << error;
    Kestrune::FreeJSON(root);
}

TEST(ReaderErrorBuffer, NullAndShortBuffersAreSafe) {
    const char text[] = "{,}";
    // With no buffer to write to, the failure is reported by the null result alone.
    EXPECT_EQ(Kestrune::ParseJSON(text, 3, nullptr, 0), nullptr);
    char tiny[8];
    // Fills the array with a known byte, so that a write past the size given to the reader can be
    // seen.
    std::memset(tiny, 'z', sizeof tiny);
    // The size passed is 6, though the array has 8 bytes. The message must be cut to the 5
    // characters "Line " plus the terminator, which leaves tiny[6], the first byte beyond that
    // size, as it was.
    EXPECT_EQ(Kestrune::ParseJSON(text, 3, tiny, 6), nullptr);
    EXPECT_STREQ(tiny, "Line ");
    EXPECT_EQ(tiny[6], 'z');
    // A null text of length 0 must fail like any other rejected input, not be read.
    EXPECT_EQ(Kestrune::ParseJSON(nullptr, 0, tiny, sizeof tiny), nullptr);
}

} // namespace
