// The JSON reader as the Windows build compiles it: every power of ten reads as the
// double nearest it, as on Linux, so a definition's numbers are the same in both.
#include "framework/json/json.h"
#include "tests/support/nearest_double.h"
#include "tests/support/number_cases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

double Read(const std::string& number) {
    const std::string text = "{\"n\": " + number + "}";
    char error[128];
    Kestrune::json_value* root =
        Kestrune::ParseJSON(text.c_str(), text.size(), error, sizeof error);
    const double value = root ? (*root)["n"].u.dbl : NAN;
    Kestrune::FreeJSON(root);
    return value;
}

TEST(JsonNumbers, EveryPowerOfTenIsTheNearestDouble) {
    for (int e = -345; e <= 345; ++e)
        EXPECT_TRUE(NearestDouble::IsNearestPowerOfTen(Read("1e" + std::to_string(e)), e))
            << "1e" << e;
}

TEST(JsonNumbers, AZeroWithAHugeExponentIsZero) {
    EXPECT_EQ(Read("0e309"), 0.0);
    EXPECT_FALSE(std::signbit(Read("0e309")));
    EXPECT_EQ(Read("-0e309"), 0.0);
    EXPECT_TRUE(std::signbit(Read("-0e309")));
}

// The table the Linux reader and the JavaScript definition reader read alike.
TEST(JsonNumbers, TheSharedTableReadsBitForBit) {
    const auto cases = NumberCases::Load(KESTRUNE_SOURCE_DIR "/tests/fixtures/json/numbers.txt");
    ASSERT_GE(cases.size(), 50u);
    for (const NumberCases::Case& c : cases) {
        const std::string text = "{\"n\": " + c.literal + "}";
        char error[128];
        Kestrune::json_value* root =
            Kestrune::ParseJSON(text.c_str(), text.size(), error, sizeof error);
        ASSERT_NE(root, nullptr) << c.literal << ": " << error;
        const Kestrune::json_value& n = (*root)["n"];
        uint64_t bits = static_cast<uint64_t>(n.u.integer);
        if (n.type == Kestrune::json_double) std::memcpy(&bits, &n.u.dbl, sizeof bits);
        EXPECT_EQ(n.type == Kestrune::json_integer, c.kind == "integer") << c.literal;
        EXPECT_EQ(bits, c.bits) << "numbers.txt:" << c.line << ": " << c.literal;
        Kestrune::FreeJSON(root);
    }
}

} // namespace
