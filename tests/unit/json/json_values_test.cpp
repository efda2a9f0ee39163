// What the reader builds from accepted texts: the leniencies, escapes, numbers, the BOM,
// the comment pre-scan, lookups and nesting that would overflow a recursive reader.
#include "json_test_util.h"
#include "tests/support/nearest_double.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace Kestrune;
using namespace std::string_literals;
using JsonTest::Parse;
using JsonTest::Parsed;

namespace {

// Parses accepted texts and inspects the nodes they give: strings, numbers, structure, comments,
// lookups and depth, in that order. Most tests wrap a small value in an object, parse it through
// Parse into a Parsed, which owns the tree, and reach the node by key. Where an explicit length or
// a very deep text matters, ParseJSON is called directly and the test frees the root itself. A
// lookup that finds nothing yields a reference to the shared json_none_value, so those checks
// compare addresses.
std::string Bytes(const json_value& v) {
    // Built from pointer and length, so zero bytes inside the string survive. Another type gives a
    // marker text, which makes the comparison fail without reading the string fields of a node
    // that is no string.
    return v.type == json_string ? std::string(v.u.string.ptr, v.u.string.length)
                                 : "<not a string>";
}

// ---------------------------------------------------------------------------------------
// Strings
// ---------------------------------------------------------------------------------------

struct StringCase {
    // Goes into the JSON text as it is. The C++ source doubles each backslash, so "\\n" here
    // reaches the reader as a backslash and an n.
    const char* escaped; // the string's text between the quotes
    // A std::string, because one expected value contains a zero byte.
    std::string bytes;   // what the node holds
};

TEST(ReaderStrings, EscapesGiveTheirBytes) {
    const StringCase cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"\\b\\f\\n\\r\\t", "\b\f\n\r\t"},
        {"\\\"\\\\\\/", "\"\\/"},
        {"\\q\\z\\'", "qz'"},        // unknown escapes stand for themselves
        {"\\u0041\\u007f", "A\x7f"}, // one byte
        {"\\u0080\\u00E9\\u00e9\\u07FF", "\xC2\x80\xC3\xA9\xC3\xA9\xDF\xBF"}, // two
        {"\\u0800\\u20AC\\uFFFF", "\xE0\xA0\x80\xE2\x82\xAC\xEF\xBF\xBF"},    // three
        {"\\uD83D\\uDE00", "\xED\xA0\xBD\xED\xB8\x80"}, // halves are not paired
        {"\\uDE00", "\xED\xB8\x80"},                    // a lone low half
        {"x\\u0000y", "x\0y"s},                         // zero inside, counted
        {"raw\x01\ttab\nline", "raw\x01\ttab\nline"},   // control bytes stored as they are
        {"caf\xC3\xA9", "caf\xC3\xA9"},
    };
    for (const StringCase& c : cases) {
        Parsed parsed;
        Parse(std::string("{\"s\": \"") + c.escaped + "\"}", parsed);
        // Asserted, not expected: the next lines dereference the root, so a rejected text must end
        // the test here.
        ASSERT_NE(parsed.root, nullptr) << c.escaped << ": " << parsed.error;
        const json_value& s = (*parsed)["s"];
        EXPECT_EQ(Bytes(s), c.bytes) << c.escaped;
        EXPECT_EQ(s.u.string.length, c.bytes.size()) << c.escaped;
        // The terminator lies behind the counted bytes. For "x\0y" the length is 3 and the byte at
        // index 3 is checked, not the zero inside.
        EXPECT_EQ(s.u.string.ptr[s.u.string.length], '\0') << c.escaped;
    }
}

TEST(ReaderStrings, KeysAreUnescapedInTheirBlock) {
    Parsed parsed;
    Parse("{\"a\\u00e9\": 1, \"\": 2, \"t\\tb\": 3}", parsed);
    ASSERT_NE(parsed.root, nullptr) << parsed.error;
    EXPECT_EQ((*parsed)["a\xC3\xA9"].u.integer, 1);
    // An empty key is an ordinary member and can be looked up.
    EXPECT_EQ((*parsed)[""].u.integer, 2);
    EXPECT_EQ((*parsed)["t\tb"].u.integer, 3);
}

// ---------------------------------------------------------------------------------------
// Numbers
// ---------------------------------------------------------------------------------------

struct IntegerCase {
    const char* text;
    int64_t value;
};

TEST(ReaderNumbers, IntegersWrapModulo2To64) {
    // The value is kept modulo 2^64 and read as signed: 2^63 becomes INT64_MIN, 2^64 - 1 becomes
    // -1 and 2^64 + 1 becomes 1. Negating 2^63 gives the same bits again, so both signs of it end
    // at INT64_MIN.
    const IntegerCase cases[] = {
        {"0", 0},
        {"-0", 0},
        {"7", 7},
        {"-42", -42},
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", INT64_MIN}, // 2^63
        {"-9223372036854775808", INT64_MIN},
        {"18446744073709551615", -1},
        {"18446744073709551617", 1},
    };
    for (const IntegerCase& c : cases) {
        Parsed parsed;
        Parse(std::string("{\"n\": ") + c.text + "}", parsed);
        ASSERT_NE(parsed.root, nullptr) << c.text << ": " << parsed.error;
        const json_value& n = (*parsed)["n"];
        // Overflow does not turn the number into a double; a text without fraction or exponent
        // stays an integer.
        EXPECT_EQ(n.type, json_integer) << c.text;
        EXPECT_EQ(n.u.integer, c.value) << c.text;
    }
}

struct DoubleCase {
    const char* text;
    double value;
};

TEST(ReaderNumbers, DoublesFollowFractionAndExponent) {
    // Either a fraction or an exponent is enough to make a double, even where the value is whole,
    // as in 1.0 and 1E2. A leading zero may be followed by an exponent, as in 0e5.
    const DoubleCase cases[] = {
        {"0.5", 0.5},
        {"0e5", 0.0},
        {"1E2", 100.0},
        {"1e+2", 100.0},
        {"25e-2", 0.25},
        {"-1.5", -1.5},
        {"12.25e1", 122.5},
        {"1.0", 1.0},
        {"3.000000000000000000001", 3.0},
        {"123456789.125", 123456789.125},
        {"5e22", 5e22},
    };
    for (const DoubleCase& c : cases) {
        Parsed parsed;
        Parse(std::string("{\"n\": ") + c.text + "}", parsed);
        ASSERT_NE(parsed.root, nullptr) << c.text << ": " << parsed.error;
        const json_value& n = (*parsed)["n"];
        EXPECT_EQ(n.type, json_double) << c.text;
        EXPECT_EQ(n.u.dbl, c.value) << c.text;
    }
    Parsed negativeZero;
    Parse("{\"n\": -0.0}", negativeZero);
    ASSERT_NE(negativeZero.root, nullptr);
    // Since -0.0 compares equal to 0.0, an equality check would miss a lost sign; signbit sees it.
    EXPECT_TRUE(std::signbit((*negativeZero)["n"].u.dbl));
}

// Integer portions of more than 19 digits build value x 10 + digit in doubles, digit by
// digit: each step rounds to 53 bits. Kept in x87 registers the steps round to 64 bits
// and the last bit comes out otherwise; these are the values strict double arithmetic
// gives (worked out step by step, each product and sum rounded to nearest even).
TEST(ReaderNumbers, LongIntegerPartsRoundAsStrictDoubles) {
    // Each integer part has 22 digits. The ".0" is needed: without it the text would be read as an
    // integer and wrap. Hexadecimal literals state the expected bits exactly, so the last digit
    // shows a difference of one unit in the last place.
    const DoubleCase cases[] = {
        {"1015898081308467996430.0", 0x1.b8935813ee413p+69}, // x87: ...412p+69
        {"9690641252307278824565.0", 0x1.06aa54dde0b90p+73}, // x87: ...b8fp+73
        {"1417432743996692850522.0", 0x1.335b52cb23484p+70}, // x87: ...485p+70
        {"7600179426732234573007.0", 0x1.9c01ad6922f6ep+72}, // x87: ...f6dp+72
    };
    for (const DoubleCase& c : cases) {
        Parsed parsed;
        Parse(std::string("{\"n\": ") + c.text + "}", parsed);
        ASSERT_NE(parsed.root, nullptr) << c.text << ": " << parsed.error;
        const json_value& n = (*parsed)["n"];
        EXPECT_EQ(n.type, json_double) << c.text;
        // Must remain an exact comparison. EXPECT_DOUBLE_EQ tolerates 4 units in the last place
        // and would accept the x87 results too.
        EXPECT_EQ(n.u.dbl, c.value) << c.text;
    }
}

// Up to 10^22 the power is exact and 3eE the double nearest its value (a negative exponent
// divides: x 0.1 would read 3e-1 as 0.30000000000000004); past it, 3 x the double nearest
// the power.
TEST(ReaderNumbers, ExponentsMatchThePowerOfTen) {
    for (int e = 0; e <= 30; ++e) {
        for (const std::string sign : {"", "-"}) {
            const std::string text = "3e" + sign + std::to_string(e);
            Parsed parsed;
            Parse("{\"n\": " + text + "}", parsed);
            ASSERT_NE(parsed.root, nullptr) << parsed.error;
            volatile double power = std::strtod(("1e" + sign + std::to_string(e)).c_str(), nullptr);
            volatile double expected = e <= 22 ? std::strtod(text.c_str(), nullptr) : 3.0 * power;
            EXPECT_EQ((*parsed)["n"].u.dbl, expected) << text;
        }
    }
}

// The exponent multiplies by the double nearest 10^E (or 10^-E): 1eE is that double for
// every E, the subnormal powers and those past either end included.
TEST(ReaderNumbers, EveryPowerOfTenIsTheNearestDouble) {
    for (int e = -345; e <= 345; ++e) {
        Parsed parsed;
        Parse("{\"n\": 1e" + std::to_string(e) + "}", parsed);
        ASSERT_NE(parsed.root, nullptr) << parsed.error;
        EXPECT_TRUE(NearestDouble::IsNearestPowerOfTen((*parsed)["n"].u.dbl, e))
            << "1e" << e << " read as " << std::hexfloat << (*parsed)["n"].u.dbl;
    }
}

// Past the largest power a factor would be infinity, and 0 x infinity NaN; a value the
// steps bring back in range keeps it.
TEST(ReaderNumbers, AZeroWithAHugeExponentIsZero) {
    const struct {
        const char* text;
        double value; // 0 stands for a zero of the text's sign
    } cases[] = {
        {"0e309", 0},
        {"0e400", 0},
        {"-0e309", 0},
        {"0.0e99999", 0},
        {"-0.000e4294967297", 0},
        {"0e-400", 0},
        {"-0e-330", 0},
        {"0.001e309", 1e306},
        {"1000e-326", 1e-323},
        {"0.5e-320", 5e-321},
        {"123e-400", 0},
        {"1e1000", INFINITY},
    };
    for (const auto& c : cases) {
        Parsed parsed;
        Parse(std::string("{\"n\": ") + c.text + "}", parsed);
        ASSERT_NE(parsed.root, nullptr) << c.text << ": " << parsed.error;
        const double got = (*parsed)["n"].u.dbl;
        if (c.value == 0) {
            EXPECT_EQ(got, 0.0) << c.text;
            EXPECT_EQ(std::signbit(got), c.text[0] == '-') << c.text;
        } else if (std::isinf(c.value)) {
            EXPECT_EQ(got, c.value) << c.text;
        } else {
            EXPECT_NEAR(got, c.value, c.value * 1e-15) << c.text;
        }
    }
}

// Long digit runs would wrap a 64-bit accumulator; such numbers keep their value.
TEST(ReaderNumbers, LongDigitRunsKeepTheirValue) {
    // The texts are chosen to go past 64 bits or near it. 184467440737095516160 is ten times 2^64,
    // so a wrapped accumulator would hold 0; 9999999999999999999 is above 2^63 but still below
    // 2^64.
    const DoubleCase cases[] = {
        {"0.1000000000000000000000001", 0.1}, {"0.00000000000000000000000000012", 1.2e-28},
        {"100000000000000000000.5", 1e20},    {"-184467440737095516160.0", -1.8446744073709552e20},
        {"9999999999999999999.0", 1e19},
    };
    for (const DoubleCase& c : cases) {
        Parsed parsed;
        Parse(std::string("{\"n\": ") + c.text + "}", parsed);
        ASSERT_NE(parsed.root, nullptr) << c.text;
        // Allows a few units in the last place, unlike the tests above: here the magnitude is at
        // stake, not the final bit.
        EXPECT_DOUBLE_EQ((*parsed)["n"].u.dbl, c.value) << c.text;
    }
    Parsed huge, tiny;
    Parse("{\"n\": 1e4294967297}", huge); // would wrap to 1e1 in 32 bits
    // The exponent is 2^32 + 1, so wrapping would give 1e-1; the result must go to zero instead.
    Parse("{\"n\": 1e-4294967297}", tiny);
    ASSERT_NE(huge.root, nullptr);
    ASSERT_NE(tiny.root, nullptr);
    EXPECT_EQ((*huge)["n"].u.dbl, std::numeric_limits<double>::infinity());
    EXPECT_EQ((*tiny)["n"].u.dbl, 0.0);
}

// A number reads the same whether many bytes lie around it or few: near the text's ends
// digits are taken one by one, elsewhere a whole run at once. Every run length from 1
// to 20 digits, in the integer part and the fraction, with leading zeros and signs.
TEST(ReaderNumbers, DigitRunsReadTheSameWhereverTheyLie) {
    // Twenty digits, so the longest prefix passes 2^64 and wraps as an integer, while the 19-digit
    // prefix still fits in 64 unsigned bits.
    const std::string digits = "98765432109876543210";
    std::vector<std::string> texts = {"-65.613616999999977", "43.474709000000132",
                                      "1.234567890123e-5", "0.000000000000001234567890123"};
    for (size_t n = 1; n <= digits.size(); ++n) {
        // Five shapes for each run length. For n = 1 they are 9, -9, 5.9, -0.009 and 9.25e3.
        texts.push_back(digits.substr(0, n));
        texts.push_back("-" + digits.substr(0, n));
        texts.push_back("5." + digits.substr(0, n));
        texts.push_back("-0.00" + digits.substr(0, n));
        texts.push_back(digits.substr(0, n) + ".25e3");
    }
    // Blanks may stand around any value, so padding changes only how many bytes lie before and
    // after the digits.
    const std::string room(20, ' ');
    for (const std::string& text : texts) {
        Parsed tight, roomy, first;
        // Three placements of the same number: close to both ends of the text, far from both, and
        // close to the start with room behind it.
        Parse("{\"n\":" + text + "}", tight);
        Parse(room + "{\"n\":" + room + text + room + "}" + room, roomy);
        Parse("{\"n\":" + text + room + "}", first);
        ASSERT_NE(tight.root, nullptr) << text << ": " << tight.error;
        ASSERT_NE(roomy.root, nullptr) << text << ": " << roomy.error;
        ASSERT_NE(first.root, nullptr) << text << ": " << first.error;
        const json_value& expected = (*tight)["n"];
        // The pointers lead into trees owned by roomy and first, which live until the end of this
        // pass of the outer loop.
        for (const json_value* got : {&(*roomy)["n"], &(*first)["n"]}) {
            EXPECT_EQ(got->type, expected.type) << text;
            // Compares the stored bits, so a double that differs in its last bit or in the sign of
            // zero is caught, and integers and doubles need no separate branch.
            EXPECT_EQ(std::memcmp(&got->u, &expected.u, sizeof got->u.integer), 0) << text;
        }
        // Equal readings could still be equally wrong, so plain runs are also checked against
        // stoull. It throws for the 20-digit run, hence the bound of 19. The 19-digit run is above
        // 2^63 and stored as a negative integer, hence the cast to unsigned.
        if (expected.type == json_integer && text.size() <= 19 && text[0] != '-')
            EXPECT_EQ(static_cast<uint64_t>(expected.u.integer), std::stoull(text)) << text;
    }
}

// ---------------------------------------------------------------------------------------
// Leniencies and structure
// ---------------------------------------------------------------------------------------

TEST(ReaderStructure, AcceptsTrailingCommasAndALoneMinus) {
    Parsed parsed;
    Parse("{\"a\": [1, 2,], \"b\": {\"x\": 1,}, \"c\": [-], \"d\": [], \"e\": {},}", parsed);
    ASSERT_NE(parsed.root, nullptr) << parsed.error;
    const json_value& root = *parsed;
    // The trailing comma adds no empty member: five were written and five are counted. The same
    // holds for the array and the object inside.
    EXPECT_EQ(root.Count(), 5u);
    EXPECT_EQ(root["a"].Count(), 2u);
    EXPECT_EQ(root["a"][1].u.integer, 2);
    EXPECT_EQ(root["b"].Count(), 1u);
    ASSERT_EQ(root["c"].Count(), 1u);
    // A minus without digits reads as the integer 0.
    EXPECT_EQ(root["c"][0].type, json_integer);
    EXPECT_EQ(root["c"][0].u.integer, 0);
    EXPECT_EQ(root["d"].type, json_array);
    EXPECT_EQ(root["d"].Count(), 0u);
    EXPECT_EQ(root["e"].type, json_object);
    EXPECT_EQ(root["e"].Count(), 0u);
}

TEST(ReaderStructure, NodesKnowTheirParentsAndOrder) {
    Parsed parsed;
    Parse("{\"k\": [true, false, null, \"s\", 1.5, {\"in\": 1}]}", parsed);
    ASSERT_NE(parsed.root, nullptr) << parsed.error;
    const json_value& root = *parsed;
    EXPECT_EQ(root.parent, nullptr);
    const json_value& k = root["k"];
    // Parents are compared by address. This works because a lookup returns a reference to the node
    // in the tree, not a copy.
    EXPECT_EQ(k.parent, parsed.root);
    const json_type expected[] = {json_boolean, json_boolean, json_null,
                                  json_string,  json_double,  json_object};
    ASSERT_EQ(k.Count(), 6u);
    for (int32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(k[i].type, expected[i]) << i;
        EXPECT_EQ(k[i].parent, &k) << i;
    }
    EXPECT_EQ(k[0].u.boolean, 1);
    EXPECT_EQ(k[1].u.boolean, 0);
    EXPECT_EQ(k[5]["in"].parent, &k[5]);
}

// The object's block: the member table, then every key's text in member order.
TEST(ReaderStructure, ObjectBlockHoldsTableThenKeys) {
    Parsed parsed;
    Parse("{\"ab\": 1, \"c\": 2, \"\": 3}", parsed);
    ASSERT_NE(parsed.root, nullptr);
    const json_value& root = *parsed;
    ASSERT_EQ(root.Count(), 3u);
    // The key text starts right behind the last of the three table entries.
    const char* keys = reinterpret_cast<const char*>(root.u.object.values + 3);
    // Needs memcmp, since the keys are separated by their terminators: "ab" takes 3 bytes, "c"
    // takes 2 and the empty key 1, which puts them at offsets 0, 3 and 5.
    EXPECT_EQ(std::memcmp(keys, "ab\0c\0\0", 6), 0);
    // The names point into the block itself, so they live exactly as long as the member table.
    EXPECT_EQ(root.u.object.values[0].name, keys);
    EXPECT_EQ(root.u.object.values[1].name, keys + 3);
    EXPECT_EQ(root.u.object.values[2].name, keys + 5);
}

TEST(ReaderStructure, AnyValueCanBeTheRootAfterABom) {
    // Only the first byte is checked; after a BOM the root may be an array or a scalar.
    Parsed array, scalar, spaced;
    // The same "[1]" without the BOM is refused at its first byte.
    Parse("\xEF\xBB\xBF[1]", array);
    Parse("\xEF\xBB\xBF\"s\"", scalar);
    Parse("\xEF\xBB\xBF {\"a\": 1}", spaced);
    ASSERT_NE(array.root, nullptr) << array.error;
    EXPECT_EQ((*array)[0].u.integer, 1);
    ASSERT_NE(scalar.root, nullptr) << scalar.error;
    EXPECT_EQ(Bytes(*scalar), "s");
    ASSERT_NE(spaced.root, nullptr) << spaced.error;
    Parsed leadingSpace;
    // A blank as the first byte also gets past the start check, so a bare number can be the root.
    Parse("\t\r\n 42 \n", leadingSpace);
    ASSERT_NE(leadingSpace.root, nullptr) << leadingSpace.error;
    EXPECT_EQ(leadingSpace.root->u.integer, 42);
}

TEST(ReaderStructure, TheTextEndsAtAZeroByteOrAtItsLength) {
    Parsed zero;
    // The s suffix keeps the bytes behind the zero in the text. Were they read, they would be
    // reported as trailing garbage.
    Parse("{\"a\": 1}\0garbage, {["s, zero);
    ASSERT_NE(zero.root, nullptr) << zero.error;
    EXPECT_EQ((*zero)["a"].u.integer, 1);

    // A length shorter than the text: the bytes after it are not read as text.
    const char text[] = "{\"a\": 2}xyz";
    char error[128];
    // The object takes exactly 8 bytes and the next one is 'x', not a zero, so only the length can
    // end the text here.
    json_value* root = ParseJSON(text, 8, error, sizeof error);
    ASSERT_NE(root, nullptr) << error;
    EXPECT_EQ((*root)["a"].u.integer, 2);
    // This tree is not held by a Parsed, so it must be freed by hand.
    FreeJSON(root);
}

// ---------------------------------------------------------------------------------------
// Comments
// ---------------------------------------------------------------------------------------

struct CommentCase {
    std::string text;
    const char* key;
    std::string value;
};

TEST(ReaderComments, PreScanLeavesOnlyRealComments) {
    const CommentCase cases[] = {
        {"// head\n{\"u\": \"http://x.y/z\"} // tail\n", "u", "http://x.y/z"},
        {"{\"q\": \"say \\\"//hi\\\" /* no */\"}", "q", "say \"//hi\" /* no */"},
        {"{/*/ \"a\": \"1\"}", "a", "1"},
        {"{\"a\": /* x */ \"1\" /* y **/}", "a", "1"},
        {"/**/{\"a\":\"1\"}/*\n*/", "a", "1"},
        {"{\"p\": \"a/b\" , \"s\": \"/\"}\n", "s", "/"},
        {"{\"a\": \"1\" //\r\n}", "a", "1"},
    };
    for (const CommentCase& c : cases) {
        Parsed parsed;
        Parse(c.text, parsed);
        ASSERT_NE(parsed.root, nullptr) << c.text << ": " << parsed.error;
        EXPECT_EQ(Bytes((*parsed)[c.key]), c.value) << c.text;
    }
}

TEST(ReaderComments, ABlockCommentKeepsTheLinesAfterIt) {
    // The same error with and without a three-line comment before it.
    Parsed with, without;
    Parse("{\"a\": 1, /* one\ntwo\nthree */\n \"b\": x}", with);
    Parse("{\"a\": 1, \n\n\n \"b\": x}", without);
    EXPECT_EQ(with.error, "Line 4, char 7: Unexpected x when seeking value");
    EXPECT_EQ(with.error, without.error);
}

// ---------------------------------------------------------------------------------------
// Lookups
// ---------------------------------------------------------------------------------------

TEST(ReaderLookups, KeysMatchExactlyAndTheFirstWins) {
    Parsed parsed;
    Parse("{\"A\": 1, \"a\": 2, \"k\": 3, \"k\": 4, \"ab\": 5}", parsed);
    ASSERT_NE(parsed.root, nullptr);
    const json_value& root = *parsed;
    // Case matters: "A" comes first in the text but must not answer for "a".
    EXPECT_EQ(root["a"].u.integer, 2);
    EXPECT_EQ(root["A"].u.integer, 1);
    // With a repeated key, the earlier member answers.
    EXPECT_EQ(root["k"].u.integer, 3);
    EXPECT_EQ(root["ab"].u.integer, 5);
    // Neither a suffix of a key nor a longer name matches: "b" and "abc" both miss "ab".
    EXPECT_EQ(&root["b"], &json_none_value);
    EXPECT_EQ(&root["abc"], &json_none_value);
    // An object has no positions, so an index finds nothing even though it has members.
    EXPECT_EQ(&root[0], &json_none_value);
    EXPECT_EQ(&root[static_cast<const char*>(nullptr)], &json_none_value);
}

TEST(ReaderLookups, EveryOtherTypeAnswersNone) {
    Parsed parsed;
    Parse("{\"s\": \"true\", \"i\": 1, \"d\": 1.0, \"t\": true, \"f\": false, \"z\": null, "
          "\"a\": [10, 20]}",
          parsed);
    ASSERT_NE(parsed.root, nullptr);
    const json_value& root = *parsed;
    // One key for each scalar type, with both booleans. A key, an index and a count must each be
    // harmless on them.
    for (const char* key : {"s", "i", "d", "t", "f", "z"}) {
        EXPECT_EQ(&root[key]["x"], &json_none_value) << key;
        EXPECT_EQ(&root[key][0], &json_none_value) << key;
        EXPECT_EQ(root[key].Count(), 0u) << key;
    }
    const json_value& a = root["a"];
    EXPECT_EQ(a[1].u.integer, 20);
    // The first index past the end; negative ones do not count from the back either.
    EXPECT_EQ(&a[2], &json_none_value);
    EXPECT_EQ(&a[-1], &json_none_value);
    EXPECT_EQ(&a[INT32_MIN], &json_none_value);
    // A key is not converted to an index, so "0" finds nothing in an array.
    EXPECT_EQ(&a["0"], &json_none_value);

    EXPECT_STREQ(AsText(root["s"]), "true");
    // Other types give an empty string, never a null pointer, and numbers are not formatted as
    // text.
    EXPECT_STREQ(AsText(root["i"]), "");
    EXPECT_STREQ(AsText(json_none_value), "");
    EXPECT_TRUE(AsBoolean(root["t"]));
    EXPECT_FALSE(AsBoolean(root["f"]));
    // No conversion takes place: the integer 1 and the string "true" are both false, and only a
    // boolean node can be true.
    EXPECT_FALSE(AsBoolean(root["i"]));
    EXPECT_FALSE(AsBoolean(root["s"]));
    EXPECT_FALSE(AsBoolean(json_none_value));

    // A chain of lookups through nothing stays on nothing.
    const json_value& deep = root["missing"]["Actions"][3]["Title"];
    EXPECT_EQ(&deep, &json_none_value);
    // The none value is shared by failed lookups, so it must come through them unchanged.
    EXPECT_EQ(json_none_value.type, json_none);
    EXPECT_EQ(json_none_value.parent, nullptr);
    EXPECT_EQ(json_none_value.Count(), 0u);
}

// ---------------------------------------------------------------------------------------
// Depth
// ---------------------------------------------------------------------------------------

// 100,000 levels: a recursive parser or free would run out of stack long before.
TEST(ReaderDepth, DeepNestingParsesAndFreesWithoutRecursion) {
    constexpr int kDepth = 100000;
    // Arrays and objects are both tried, since each kind has its own way of being closed and
    // freed.
    for (const char* open : {"[", "{\"k\":"}) {
        const bool arrays = open[0] == '[';
        std::string text = "{\"root\":";
        for (int i = 0; i < kDepth; ++i)
            text += open;
        text += "\"leaf\"";
        // One closing character per level; the brace added next closes the outer object.
        text.append(kDepth, arrays ? ']' : '}');
        text += "}";
        char error[128] = {};
        json_value* root = ParseJSON(text.data(), text.size(), error, sizeof error);
        ASSERT_NE(root, nullptr) << error;
        const json_value* node = &(*root)["root"];
        int depth = 0;
        while (node->type != json_string) {
            // Each step goes down one container, so the walk from "root" to the leaf counts
            // exactly kDepth.
            node = arrays ? &(*node)[0] : &(*node)["k"];
            ++depth;
        }
        EXPECT_EQ(depth, kDepth);
        EXPECT_EQ(Bytes(*node), "leaf");
        FreeJSON(root);
    }
    // An unclosed deep text fails and releases what it built.
    std::string open(kDepth, '[');
    // A text that begins with a bracket is refused at its first byte; the blank lets the reader
    // get into the nesting.
    open.insert(0, " ");
    Parsed parsed;
    Parse(open, parsed);
    // The blank is char 0 and the brackets are chars 1 to 100000, so the end of the text is char
    // 100001.
    EXPECT_EQ(parsed.error, "Line 1, char 100001: Unexpected ");
}

} // namespace
