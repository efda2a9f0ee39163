// The shared table of numbers, read bit for bit as the JavaScript definition reader reads
// it too; the table's own claims (nearest or not) checked against strtod.
#include "json_test_util.h"
#include "tests/support/number_cases.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ios>

namespace {

uint64_t Bits(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

TEST(ReaderNumbers, TheSharedTableReadsBitForBit) {
    const auto cases = NumberCases::Load(KESTRUNE_SOURCE_DIR "/tests/fixtures/json/numbers.txt");
    ASSERT_GE(cases.size(), 50u);
    for (const NumberCases::Case& c : cases) {
        SCOPED_TRACE("numbers.txt:" + std::to_string(c.line) + ": " + c.literal);
        JsonTest::Parsed parsed;
        JsonTest::Parse("{\"n\": " + c.literal + "}", parsed);
        ASSERT_NE(parsed.root, nullptr) << parsed.error;
        const Kestrune::json_value& n = (*parsed)["n"];
        if (c.kind == "integer") {
            EXPECT_EQ(n.type, Kestrune::json_integer);
            EXPECT_EQ(static_cast<uint64_t>(n.u.integer), c.bits) << std::hex << n.u.integer;
            continue;
        }
        ASSERT_TRUE(c.kind == "nearest" || c.kind == "steps") << "kind " << c.kind;
        EXPECT_EQ(n.type, Kestrune::json_double);
        EXPECT_EQ(Bits(n.u.dbl), c.bits) << std::hexfloat << n.u.dbl;
        // glibc's strtod rounds correctly: the nearest double, or its neighbour for steps.
        const uint64_t nearest = Bits(std::strtod(c.literal.c_str(), nullptr));
        if (c.kind == "nearest")
            EXPECT_EQ(nearest, c.bits);
        else
            EXPECT_TRUE(nearest == c.bits + 1 || nearest + 1 == c.bits) << std::hex << nearest;
    }
}

} // namespace
