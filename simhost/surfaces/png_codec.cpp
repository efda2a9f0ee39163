// The stb implementations live here, once for the whole stand-in.
#include "simhost/surfaces/png_codec.h"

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
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#else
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

} // namespace SimSurfaces
