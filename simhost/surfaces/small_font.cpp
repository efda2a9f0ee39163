// The stand-in's 3 x 5 bitmap font.
#include "simhost/surfaces/small_font.h"

namespace SimSurfaces {

namespace {

// Turns a string into single pixels handed to a caller's plot function, so the font knows nothing
// of surfaces or colours. DrawSmallText walks the characters, GlyphOf finds each one's bitmap in a
// constant table, and each set bit becomes one plot call. No state is kept between calls.
struct Glyph {
    char c;
    uint16_t rows[5]; // three bits a row, the leftmost pixel highest
};

// clang-format off
constexpr Glyph kGlyphs[] = {
    {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}}, {'C', {3, 4, 4, 4, 3}}, {'D', {6, 5, 5, 5, 6}},
    {'E', {7, 4, 6, 4, 7}}, {'F', {7, 4, 6, 4, 4}}, {'G', {3, 4, 5, 5, 3}}, {'H', {5, 5, 7, 5, 5}},
    {'I', {7, 2, 2, 2, 7}}, {'J', {1, 1, 1, 5, 2}}, {'K', {5, 5, 6, 5, 5}}, {'L', {4, 4, 4, 4, 7}},
    {'M', {5, 7, 5, 5, 5}}, {'N', {6, 5, 5, 5, 5}}, {'O', {2, 5, 5, 5, 2}}, {'P', {6, 5, 6, 4, 4}},
    {'Q', {2, 5, 5, 6, 3}}, {'R', {6, 5, 6, 5, 5}}, {'S', {3, 4, 2, 1, 6}}, {'T', {7, 2, 2, 2, 2}},
    {'U', {5, 5, 5, 5, 7}}, {'V', {5, 5, 5, 5, 2}}, {'W', {5, 5, 5, 7, 5}}, {'X', {5, 5, 2, 5, 5}},
    {'Y', {5, 5, 2, 2, 2}}, {'Z', {7, 1, 2, 4, 7}},
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {6, 1, 2, 4, 7}}, {'3', {6, 1, 2, 1, 6}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 6, 1, 6}}, {'6', {3, 4, 7, 5, 7}}, {'7', {7, 1, 2, 2, 2}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 6}},
    {' ', {0, 0, 0, 0, 0}}, {'.', {0, 0, 0, 0, 2}}, {',', {0, 0, 0, 2, 4}}, {':', {0, 2, 0, 2, 0}},
    {'!', {2, 2, 2, 0, 2}}, {'?', {6, 1, 2, 0, 2}}, {'-', {0, 0, 7, 0, 0}}, {'\'', {2, 2, 0, 0, 0}},
    {'/', {1, 1, 2, 4, 4}}, {'%', {5, 1, 2, 4, 5}}, {'(', {2, 4, 4, 4, 2}}, {')', {2, 1, 1, 1, 2}},
    {'_', {0, 0, 0, 0, 7}}, {'+', {0, 2, 7, 2, 0}}, {'=', {0, 7, 0, 7, 0}},
};
// clang-format on

const Glyph& GlyphOf(char c) {
    // The table has capitals only, so lower-case letters share their shapes.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const Glyph* unknown = nullptr;
    for (const Glyph& glyph : kGlyphs) {
        if (glyph.c == c) return glyph;
        if (glyph.c == '?') unknown = &glyph;
    }
    return *unknown;
}

// Three pixels of glyph and one of gap.
constexpr int32_t kAdvance = 4;
constexpr int32_t kLeading = 1;
// One blank row above, five glyph rows and two below.
constexpr int32_t kLineHeight = 8;

} // namespace

// Draws one line without wrapping; a newline shows as a question mark. Plot may get negative
// coordinates.
int32_t DrawSmallText(const std::string& text, int32_t x, int32_t y,
                      const std::function<void(int32_t, int32_t)>& plot) {
    if (text.empty()) return 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const Glyph& glyph = GlyphOf(text[i]);
        const int64_t left = int64_t(x) + int64_t(i) * kAdvance;
        // Computed in 64 bits, so a far-right start ends the drawing instead of overflowing.
        if (left > INT32_MAX - kAdvance) break;
        for (int32_t row = 0; row < 5; ++row) {
            const int64_t top = int64_t(y) + kLeading + row;
            if (top > INT32_MAX) break;
            // The mask runs 4, 2, 1 from left to right: a row value of 5 plots columns 0 and 2.
            for (int32_t column = 0; column < 3; ++column)
                if (glyph.rows[row] & (4 >> column)) plot(int32_t(left) + column, int32_t(top));
        }
    }
    // The height is the same even if nothing was plotted, as for a blank.
    return kLineHeight;
}

} // namespace SimSurfaces
