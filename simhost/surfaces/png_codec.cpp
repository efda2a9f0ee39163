// The stb implementations live here, once for the whole stand-in.
#include "simhost/surfaces/png_codec.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wtype-limits"
#pragma GCC diagnostic ignored "-Wcast-function-type"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#define STB_IMAGE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
// Debian installs the stb headers under stb/; the Windows build names that folder as
// an include directory of its own, because the rest of /usr/include is not for mingw.
#if __has_include(<stb/stb_image.h>)
#include <stb/stb_easy_font.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#else
#include <stb_easy_font.h>
#include <stb_image.h>
#include <stb_image_write.h>
#endif
#pragma GCC diagnostic pop

namespace SimSurfaces {

namespace {

const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// The largest input handed to stb: its lengths are int.
constexpr size_t kMaxInput = 0x7FFFFFFF;

struct Sink {
    std::vector<uint8_t> bytes;
    bool failed = false;
};

void Append(void* context, void* data, int size) {
    auto* sink = static_cast<Sink*>(context);
    if (size <= 0 || sink->failed) return;
    try {
        const auto* bytes = static_cast<const uint8_t*>(data);
        sink->bytes.insert(sink->bytes.end(), bytes, bytes + size);
    } catch (...) {
        sink->failed = true;
    }
}

} // namespace

bool DecodeImage(const uint8_t* data, size_t size, DecodedImage& image) {
    image = DecodedImage();
    if (!data || size == 0 || size > kMaxInput) return false;
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, int(size), &width, &height, &channels, 4);
    if (!pixels) return false;
    bool ok = width > 0 && height > 0;
    if (ok) {
        try {
            image.rgba.assign(pixels, pixels + size_t(width) * size_t(height) * 4);
        } catch (...) {
            ok = false;
        }
    }
    stbi_image_free(pixels);
    if (!ok) return false;
    image.width = width;
    image.height = height;
    image.hasAlpha = channels == 2 || channels == 4;
    return true;
}

uint8_t PngBitDepth(const uint8_t* data, size_t size) {
    // Signature, then the IHDR chunk: length (4), type (4), width (4), height (4), depth.
    if (!data || size < 26 || std::memcmp(data, kPngSignature, 8) != 0 ||
        std::memcmp(data + 12, "IHDR", 4) != 0)
        return 0;
    return data[24];
}

uint8_t* EncodePng(const uint8_t* pixels, int32_t width, int32_t height, int channels,
                   uint32_t* size) {
    *size = 0;
    if (!pixels || width <= 0 || height <= 0 || (channels != 3 && channels != 4)) return nullptr;
    Sink sink;
    if (!stbi_write_png_to_func(Append, &sink, width, height, channels, pixels, width * channels) ||
        sink.failed || sink.bytes.empty())
        return nullptr;
    auto* out = static_cast<uint8_t*>(std::malloc(sink.bytes.size()));
    if (!out) return nullptr;
    std::memcpy(out, sink.bytes.data(), sink.bytes.size());
    *size = uint32_t(sink.bytes.size());
    return out;
}

int32_t DrawSmallText(const std::string& text, int32_t x, int32_t y,
                      const std::function<void(int32_t, int32_t)>& plot) {
    if (text.empty()) return 0;
    // stb_easy_font writes quads of four 16-byte vertices (x, y, z, colour).
    struct Vertex {
        float x, y, z;
        unsigned char colour[4];
    };
    std::vector<Vertex> vertices(text.size() * 4 * 32);
    std::string copy = text;
    const int quads = stb_easy_font_print(0, 0, &copy[0], nullptr, vertices.data(),
                                          int(vertices.size() * sizeof(Vertex)));
    for (int q = 0; q < quads; ++q) {
        const Vertex* v = &vertices[size_t(q) * 4];
        float left = v[0].x, right = v[0].x, top = v[0].y, bottom = v[0].y;
        for (int i = 1; i < 4; ++i) {
            left = std::fmin(left, v[i].x), right = std::fmax(right, v[i].x);
            top = std::fmin(top, v[i].y), bottom = std::fmax(bottom, v[i].y);
        }
        for (int32_t py = int32_t(std::floor(top)); py < int32_t(std::ceil(bottom)); ++py)
            for (int32_t px = int32_t(std::floor(left)); px < int32_t(std::ceil(right)); ++px)
                plot(x + px, y + py);
    }
    return 8;
}

} // namespace SimSurfaces
