// The stand-in surfaces' text: a 3 x 5 pixel bitmap font, close in size to the host's
// "Small Fonts" at height 8, so a label drawn on a 32-pixel icon reads as it would.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace SimSurfaces {

// Draws ASCII text with its cell's top left at (x, y): glyphs 3 pixels wide and 5 high,
// one row below the top (the font's leading), 4 pixels apart. Lower case is drawn as
// upper case; characters without a glyph as "?". Calls plot for every pixel (plot
// clips). Answers the line height, 8, or 0 for no text.
int32_t DrawSmallText(const std::string& text, int32_t x, int32_t y,
                      const std::function<void(int32_t, int32_t)>& plot);

} // namespace SimSurfaces
