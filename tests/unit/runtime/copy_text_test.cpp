// Texts handed to the host: a literal is copied whole without measuring it; every other
// text is measured up to its terminator, whatever array holds it.
#include "framework/runtime/run_context.h"
#include "tests/unit/runtime/runtime_fixture.h"

#include <cstring>

namespace {

using namespace RuntimeTest;

class CopyText : public RunFixture {
  protected:
    void SetUp() override { Start(); }

    // The copy's text and the bytes the host was asked for.
    struct Copied {
        std::string text;
        int32_t bytes;
    };
    Copied Take(const char16_t* copy) const {
        EXPECT_TRUE(run->OwnsString(copy));
        return {Utf8(copy), run->Strings().back().bytes};
    }
};

TEST_F(CopyText, EveryTextIsCopiedUpToItsTerminator) {
    Tarn::RunContext context(rd);
    const char16_t shorterConstant[16] = u"abc";
    char16_t buffer[16];
    std::memset(buffer, 0x41, sizeof buffer); // a tail of 'A' after the text
    buffer[0] = u'x';
    buffer[1] = u'y';
    buffer[2] = u'\0';
    const char16_t full[4] = u"abc";
    const char16_t* pointer = u"pointed";
    const std::u16string owned = u"owned";
    const struct {
        const char* name;
        char16_t* copy;
        std::string text;
        int32_t bytes;
    } cases[] = {
        {"literal", context.CopyTextToHost(u"unsupported"), "unsupported", 24},
        {"empty literal", context.CopyTextToHost(u""), "", 2},
        {"constant array, shorter text", context.CopyTextToHost(shorterConstant), "abc", 8},
        {"constant array, full", context.CopyTextToHost(full), "abc", 8},
        {"buffer", context.CopyTextToHost(buffer), "xy", 6},
        {"pointer", context.CopyTextToHost(pointer), "pointed", 16},
        {"null", context.CopyTextToHost(nullptr), "", 2},
        {"null pointer", context.CopyTextToHost(static_cast<const char16_t*>(nullptr)), "", 2},
        {"string", context.CopyTextToHost(owned), "owned", 12},
    };
    size_t i = run->Strings().size() - std::size(cases);
    for (const auto& c : cases) {
        ASSERT_TRUE(run->OwnsString(c.copy)) << c.name;
        EXPECT_EQ(Utf8(c.copy), c.text) << c.name;
        EXPECT_EQ(run->Strings()[i].bytes, c.bytes) << c.name;
        EXPECT_EQ(run->Strings()[i].memory, c.copy) << c.name;
        ++i;
    }
}

} // namespace
