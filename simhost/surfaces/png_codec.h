// Image decoding and encoding for the stand-in surfaces, over Debian's stb headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace SimSurfaces {

struct DecodedImage {
    int32_t width = 0;
    int32_t height = 0;
    bool hasAlpha = false;     // the file carries an alpha channel (grey+alpha or RGBA)
    std::vector<uint8_t> rgba; // width * height * 4 bytes, rows top to bottom
};

// Decodes any image stb_image reads (PNG, BMP, JPEG, ...). False for anything else.
bool DecodeImage(const uint8_t* data, size_t size, DecodedImage& image);

// The bit depth of a PNG's header (1, 2, 4, 8 or 16), or 0 when the bytes do not start
// with a PNG signature and an IHDR chunk.
uint8_t PngBitDepth(const uint8_t* data, size_t size);

// A PNG of channels-per-pixel bytes (3 or 4), from malloc (released with std::free);
// null on failure, *size then 0.
uint8_t* EncodePng(const uint8_t* pixels, int32_t width, int32_t height, int channels,
                   uint32_t* size);

} // namespace SimSurfaces
