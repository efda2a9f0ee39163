// The stand-in image-surface library: every function of host/surfaces.h over pixels
// in memory. Linked into simhost on Linux; built as mmfs2.dll on Windows.
//
// A surface holds one 0x00BBGGRR colour per pixel, an optional alpha plane (one byte
// per pixel, rows `width` bytes apart), a transparent colour and its last error.
// Every function accepts null and uncreated surfaces and answers failure for them.
// Everything here stays in one source file so that a static link that needs any of
// it takes all of it.
#include "host/surfaces.h"
#include "simhost/surfaces/png_codec.h"
#include "simhost/surfaces/sim_surfaces.h"
#include "simhost/surfaces/small_font.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <vector>

using namespace SimSurfaces;

namespace Host {

// Keeps images as plain pixel vectors and lets callers create, clone, blit, fill, write on, import
// and encode them. A caller makes an empty surface first and then gives it pixels by creating,
// cloning into or importing into it. Allocate and CopySurface are the helpers that replace a
// surface's size and pixels; blits, fills and text write in place after clipping through ClipTo.
// Failures go through Fail, which notes a code on the surface and supplies the 0 that the caller
// gets. The map of editor window surfaces is shared by all callers behind a mutex, while a surface
// itself has no lock.
struct SurfaceProto {
    int32_t depth;
};

// Once created is true, colours holds exactly width * height entries, and alpha holds as many when
// hasAlpha is set and none otherwise. The pixel loops index both vectors without further checks,
// so whatever changes the size must replace both together.
struct Surface {
    int32_t width = 0;
    int32_t height = 0;
    bool created = false;
    bool hasAlpha = false;
    bool alphaLocked = false;
    // Carried along by creation, cloning and import. Pixels take one uint32_t each whatever the
    // depth says, so an 8-bit surface is stored like a 32-bit one.
    int32_t depth = 32;
    uint32_t transparent = 0;
    // Not every success resets this: Mmfs2_CreateAlpha and a blit clipped to nothing leave the
    // older code in place. Go by a call's return value first and read this only after a failure.
    int32_t lastError = kErrorNone;
    std::vector<uint32_t> colours;
    std::vector<uint8_t> alpha;
};

// Owns its copy of the bytes, so the caller's buffer may go away once the file has been made.
struct MemoryFile {
    std::vector<uint8_t> bytes;
};

} // namespace Host

namespace {

// ---------------------------------------------------------------------------------
// Private helpers
// ---------------------------------------------------------------------------------

Host::SurfaceProto kPrototypes[] = {{8}, {15}, {16}, {24}, {32}};

bool IsCreated(const Host::Surface* surface) {
    return surface && surface->created;
}

// Always gives 0, so a function can record the error and leave in one return statement. A null
// surface has nowhere to keep the code, and only the 0 remains.
int32_t Fail(Host::Surface* surface, int32_t error) {
    if (surface) surface->lastError = error;
    return 0;
}

// The product is taken in 64 bits because two large int32_t sides could overflow before the
// comparison. Allocate and CopySurface size their vectors from these numbers, so the check has to
// come before either allocates.
bool SizeAllowed(int32_t width, int32_t height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
           int64_t(width) * height <= kMaxPixels;
}

// Gives the surface new pixels of this size, all colour `fill`, no alpha. False (and
// the surface unchanged) when memory runs out.
bool Allocate(Host::Surface* surface, int32_t width, int32_t height, uint32_t fill) {
    // The new vector is built in full before anything on the surface changes, and swap does not
    // throw, which is what keeps the old pixels whole on failure. Depth, transparent colour and
    // last error are left to the caller.
    try {
        std::vector<uint32_t> colours(size_t(width) * size_t(height), fill);
        surface->colours.swap(colours);
    } catch (const std::bad_alloc&) {
        return false;
    }
    surface->alpha.clear();
    surface->hasAlpha = false;
    surface->alphaLocked = false;
    surface->width = width;
    surface->height = height;
    surface->created = true;
    return true;
}

uint32_t ChannelOf(uint32_t colour, int shift) {
    return (colour >> shift) & 0xFF;
}

// Takes alphas from 0 to 255. For example, colour 200 at alpha 100 over colour 50 at alpha 100:
// covered is 100 * 155 / 255 = 60, the result's alpha is 160, and the channel is (200 * 100 + 50 *
// 60) / 160 = 143.
uint32_t Blend(uint32_t source, uint32_t sourceAlpha, uint32_t dest, uint32_t destAlpha,
               uint32_t* outAlpha) {
    // Non-premultiplied "over": the result's alpha and colour.
    const uint32_t covered = destAlpha * (255 - sourceAlpha) / 255;
    // Never exceeds 255, as covered is at most 255 - sourceAlpha. Over an opaque destination it is
    // exactly 255.
    const uint32_t alpha = sourceAlpha + covered;
    *outAlpha = alpha;
    // Both pixels are fully transparent here; leaving now also avoids dividing by zero below.
    if (alpha == 0) return dest;
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t channel =
            (ChannelOf(source, shift) * sourceAlpha + ChannelOf(dest, shift) * covered) / alpha;
        result |= std::min<uint32_t>(channel, 255) << shift;
    }
    return result;
}

// One rectangle clipped to the surface: [left, right) x [top, bottom).
struct Clip {
    int32_t left, top, right, bottom;
    bool empty() const { return left >= right || top >= bottom; }
};

// Takes 64-bit edges so that callers can add a position and a size without overflow. On a surface
// 10 wide, -3 to 7 becomes 0 to 7, while 12 to 20 becomes 12 to 10, which empty() reports as
// nothing to draw.
Clip ClipTo(const Host::Surface* surface, int64_t left, int64_t top, int64_t right,
            int64_t bottom) {
    Clip clip;
    clip.left = int32_t(std::max<int64_t>(left, 0));
    clip.top = int32_t(std::max<int64_t>(top, 0));
    clip.right = int32_t(std::min<int64_t>(right, surface->width));
    clip.bottom = int32_t(std::min<int64_t>(bottom, surface->height));
    return clip;
}

// Hold this while using the map or a reference to one of its entries. It does not cover drawing on
// the surfaces found there.
std::mutex gEditorSurfacesLock;
std::map<void*, Host::Surface*>& EditorSurfaces() {
    // Never destroyed: the module may draw on them from static destructors.
    static auto* surfaces = new std::map<void*, Host::Surface*>();
    return *surfaces;
}

// The service must point at no fewer than four readable bytes. They are copied out with memcpy, so
// the pointer needs no particular alignment.
bool ValidService(const void* service) {
    if (!service) return false;
    uint32_t magic;
    std::memcpy(&magic, service, sizeof magic);
    return magic == ImageFilterService::kMagic;
}

// Copies source's size, pixels, alpha and transparent colour into dest, resampled to
// width x height (nearest pixel) when those differ from the source's.
int32_t CopySurface(Host::Surface* dest, Host::Surface* source, int32_t width, int32_t height) {
    if (!dest) return 0;
    if (!IsCreated(source)) return Fail(dest, source ? kErrorNotCreated : kErrorBadArgument);
    // Cloning a surface onto itself at its own size has nothing to do. At another size it goes on,
    // which works because the result is built in separate vectors while the source is still
    // intact.
    if (dest == source && width == source->width && height == source->height) return 1;
    if (!SizeAllowed(width, height)) return Fail(dest, kErrorBadArgument);
    try {
        std::vector<uint32_t> colours(size_t(width) * size_t(height));
        std::vector<uint8_t> alpha(source->hasAlpha ? colours.size() : 0);
        for (int32_t y = 0; y < height; ++y) {
            // Rounds down, so the result stays below the source's height. Shrinking 4 rows to 2
            // reads rows 0 and 2; stretching 2 rows to 4 reads 0, 0, 1 and 1.
            const int32_t sy = int32_t(int64_t(y) * source->height / height);
            for (int32_t x = 0; x < width; ++x) {
                const int32_t sx = int32_t(int64_t(x) * source->width / width);
                const size_t from = size_t(sy) * size_t(source->width) + size_t(sx);
                const size_t to = size_t(y) * size_t(width) + size_t(x);
                colours[to] = source->colours[from];
                if (source->hasAlpha) alpha[to] = source->alpha[from];
            }
        }
        // Nothing on dest has changed up to this point, and nothing from here on can throw, so
        // running out of memory leaves its old picture whole.
        dest->hasAlpha = source->hasAlpha;
        dest->depth = source->depth;
        dest->transparent = source->transparent;
        dest->colours.swap(colours);
        dest->alpha.swap(alpha);
    } catch (const std::bad_alloc&) {
        return Fail(dest, kErrorOutOfMemory);
    }
    dest->width = width;
    dest->height = height;
    dest->created = true;
    dest->alphaLocked = false;
    dest->lastError = kErrorNone;
    return 1;
}

} // namespace

// ---------------------------------------------------------------------------------
// Surfaces
// ---------------------------------------------------------------------------------

MMFS2_API Host::SurfaceProto* Mmfs2_GetSurfacePrototype(int32_t depth, int32_t type,
                                                        int32_t driver) {
    // Type 1 (memory) with driver 3 (bitmap) is what the module asks for; other types
    // and drivers are the host's business and are taken as the same memory surface.
    (void)type;
    (void)driver;
    // The prototypes are static: callers get a pointer into the array and must not free it. A
    // depth that is not listed, such as 4, gives null, which Mmfs2_CreateSurface then refuses as a
    // bad argument.
    for (Host::SurfaceProto& proto : kPrototypes)
        if (proto.depth == depth) return &proto;
    return nullptr;
}

// The surface has no pixels yet, so Mmfs2_Width and Mmfs2_Height answer 0 for it. Null when memory
// runs out. The caller owns it and gives it back through Mmfs2_DeleteSurface.
MMFS2_API Host::Surface* Mmfs2_NewSurface() {
    return new (std::nothrow) Host::Surface();
}

MMFS2_API void Mmfs2_DeleteSurface(Host::Surface* surface) {
    delete surface;
}

// May be called again on a surface in use: its pixels become 0 and its alpha plane goes, but its
// transparent colour stays. When the call fails, the earlier picture is kept.
MMFS2_API int32_t Mmfs2_CreateSurface(Host::Surface* surface, int32_t width, int32_t height,
                                      Host::SurfaceProto* proto) {
    if (!surface) return 0;
    if (!proto || !SizeAllowed(width, height)) return Fail(surface, kErrorBadArgument);
    if (!Allocate(surface, width, height, 0)) return Fail(surface, kErrorOutOfMemory);
    surface->depth = proto->depth;
    surface->lastError = kErrorNone;
    return 1;
}

MMFS2_API int32_t Mmfs2_CreateAlpha(Host::Surface* surface) {
    if (!IsCreated(surface)) return Fail(surface, kErrorNotCreated);
    // An existing plane is kept with its values rather than being reset to transparent.
    if (surface->hasAlpha) return 1;
    try {
        // A new alpha plane is fully transparent, as the host makes it.
        surface->alpha.assign(surface->colours.size(), 0);
    } catch (const std::bad_alloc&) {
        return Fail(surface, kErrorOutOfMemory);
    }
    surface->hasAlpha = true;
    return 1;
}

MMFS2_API int32_t Mmfs2_Width(Host::Surface* surface) {
    return IsCreated(surface) ? surface->width : 0;
}

MMFS2_API int32_t Mmfs2_Height(Host::Surface* surface) {
    return IsCreated(surface) ? surface->height : 0;
}

MMFS2_API int32_t Mmfs2_HasAlpha(Host::Surface* surface) {
    return IsCreated(surface) && surface->hasAlpha ? 1 : 0;
}

// For null it answers a bad argument itself, since Fail could not store anything.
MMFS2_API int32_t Mmfs2_LastError(Host::Surface* surface) {
    return surface ? surface->lastError : kErrorBadArgument;
}

MMFS2_API void Mmfs2_SetTransparentColor(Host::Surface* surface, uint32_t rgb) {
    // The top byte is dropped because blits and the PNG encoder compare whole pixel values with
    // this, and stored colours leave that byte 0. With it set, no such pixel would match.
    if (surface) surface->transparent = rgb & 0xFFFFFF;
}

MMFS2_API uint32_t Mmfs2_TransparentColor(Host::Surface* surface) {
    return surface ? surface->transparent : 0;
}

// The pointer leads straight into the surface's own plane and is good until the surface is created
// again, cloned into, imported into or deleted. Rows follow each other without padding, so the
// pitch is the width.
MMFS2_API uint8_t* Mmfs2_LockAlpha(Host::Surface* surface, int32_t* pitch) {
    if (pitch) *pitch = 0;
    if (!IsCreated(surface) || !surface->hasAlpha) {
        // An uncreated surface and a created one without alpha get different codes. The pitch is
        // already 0 in both cases.
        Fail(surface, surface && surface->created ? kErrorBadArgument : kErrorNotCreated);
        return nullptr;
    }
    surface->alphaLocked = true;
    if (pitch) *pitch = surface->width;
    return surface->alpha.data();
}

MMFS2_API void Mmfs2_UnlockAlpha(Host::Surface* surface) {
    if (surface) surface->alphaLocked = false;
}

MMFS2_API uint32_t Mmfs2_Pixel(Host::Surface* surface, int32_t x, int32_t y) {
    // The answer for a point outside has its top byte set, which sets it apart from a 0x00BBGGRR
    // colour.
    if (!IsCreated(surface) || x < 0 || y < 0 || x >= surface->width || y >= surface->height)
        return 0xFFFFFFFF;
    return surface->colours[size_t(y) * size_t(surface->width) + size_t(x)];
}

// ---------------------------------------------------------------------------------
// Copies, blits, fills and text
// ---------------------------------------------------------------------------------

MMFS2_API int32_t Mmfs2_CloneSurface(Host::Surface* dest, Host::Surface* source) {
    // The zero sizes are never used: CopySurface turns down the missing or uncreated source first
    // and picks the error that fits.
    if (!IsCreated(source)) return CopySurface(dest, source, 0, 0);
    return CopySurface(dest, source, source->width, source->height);
}

MMFS2_API int32_t Mmfs2_CloneSurfaceSized(Host::Surface* dest, Host::Surface* source, int32_t width,
                                          int32_t height) {
    // -1 keeps the source's size in that direction.
    if (IsCreated(source)) {
        // Only -1 has this meaning. Sizes such as 0 or -2 pass through and are refused by
        // SizeAllowed.
        if (width == -1) width = source->width;
        if (height == -1) height = source->height;
    }
    return CopySurface(dest, source, width, height);
}

MMFS2_API int32_t Mmfs2_BlitAt(Host::Surface* source, Host::Surface* dest, int32_t x, int32_t y,
                               int32_t mode, int32_t effect, int32_t param, int32_t flags) {
    // Mode 0 copies every pixel; mode 1 skips the source's transparent colour (or, with
    // an alpha plane, blends by it). Effects and their parameter are not simulated.
    (void)effect;
    (void)param;
    (void)flags;
    // Errors are kept on dest, even when source is the surface at fault, so that is where a caller
    // should look.
    if (!IsCreated(dest)) return Fail(dest, kErrorNotCreated);
    if (!IsCreated(source)) return Fail(dest, kErrorBadArgument);
    // The sums are made in 64 bits, since x near the top of int32_t plus a width would overflow.
    const Clip clip = ClipTo(dest, x, y, int64_t(x) + source->width, int64_t(y) + source->height);
    if (clip.empty()) return 1;
    // A surface blitted onto itself reads the pixels it has already written otherwise.
    Host::Surface copy;
    const Host::Surface* from = source;
    if (source == dest) {
        try {
            copy = *source;
        } catch (const std::bad_alloc&) {
            return Fail(dest, kErrorOutOfMemory);
        }
        from = &copy;
    }
    for (int32_t dy = clip.top; dy < clip.bottom; ++dy) {
        for (int32_t dx = clip.left; dx < clip.right; ++dx) {
            // Clipping moved only the destination's edges, so subtracting the position finds the
            // source pixel. With x = -3 the first column drawn is 0, and it reads source column 3.
            const size_t s = size_t(dy - y) * size_t(from->width) + size_t(dx - x);
            const size_t d = size_t(dy) * size_t(dest->width) + size_t(dx);
            const uint32_t colour = from->colours[s];
            if (mode == 0) {
                dest->colours[d] = colour;
                // A source without alpha counts as opaque, so the copied pixels become fully
                // visible.
                if (dest->hasAlpha) dest->alpha[d] = from->hasAlpha ? from->alpha[s] : 255;
            } else if (from->hasAlpha) {
                const uint32_t destAlpha = dest->hasAlpha ? dest->alpha[d] : 255;
                uint32_t outAlpha = 0;
                dest->colours[d] =
                    Blend(colour, from->alpha[s], dest->colours[d], destAlpha, &outAlpha);
                // Without a plane, destAlpha was taken as 255 and the outcome is 255 too, so
                // nothing is lost by not storing it.
                if (dest->hasAlpha) dest->alpha[d] = uint8_t(outAlpha);
            } else if (colour != from->transparent) {
                dest->colours[d] = colour;
                if (dest->hasAlpha) dest->alpha[d] = 255;
            }
        }
    }
    dest->lastError = kErrorNone;
    return 1;
}

// A null rect means the whole surface. Only colours change: filling a surface with a fresh alpha
// plane leaves it fully transparent.
MMFS2_API int32_t Mmfs2_FillRect(Host::Surface* surface, const Host::SurfaceRect* rect,
                                 uint32_t rgb) {
    if (!IsCreated(surface)) return Fail(surface, kErrorNotCreated);
    const Clip clip = rect ? ClipTo(surface, rect->Left, rect->Top, rect->Right, rect->Bottom)
                           : ClipTo(surface, 0, 0, surface->width, surface->height);
    for (int32_t y = clip.top; y < clip.bottom; ++y)
        std::fill_n(surface->colours.begin() + ptrdiff_t(y) * surface->width + clip.left,
                    clip.right - clip.left, rgb & 0xFFFFFF);
    surface->lastError = kErrorNone;
    return 1;
}

// Answers what DrawSmallText gives, a line height rather than a plain 1, and 0 for empty text.
// Like a fill, it leaves the alpha plane alone.
MMFS2_API int32_t Mmfs2_DrawText(Host::Surface* surface, const char16_t* text, int32_t length,
                                 Host::SurfaceRect* rect, uint32_t format, uint32_t rgb, void* font,
                                 int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f,
                                 int32_t g) {
    // The host's font, format and effect arguments are not simulated: text is drawn in
    // a small fixed bitmap font from the rectangle's top left, clipped to it.
    (void)format, (void)font, (void)a, (void)b, (void)c, (void)d, (void)e, (void)f, (void)g;
    if (!IsCreated(surface)) return Fail(surface, kErrorNotCreated);
    if (!text || !rect) return Fail(surface, kErrorBadArgument);
    std::string ascii;
    // A negative length reads up to the terminating zero; otherwise the text ends at length or at
    // a zero, whichever comes first, and in both cases after 1024 units. Each UTF-16 unit outside
    // ASCII becomes one "?", so a surrogate pair gives two.
    for (int32_t i = 0; (length < 0 || i < length) && i < 1024 && text[i]; ++i)
        ascii += text[i] < 0x80 ? char(text[i]) : '?';
    const Clip clip = ClipTo(surface, rect->Left, rect->Top, rect->Right, rect->Bottom);
    // Text starts at the rectangle's own corner, not the clipped one. A label that begins left of
    // the surface therefore loses its first pixels instead of shifting right.
    return SimSurfaces::DrawSmallText(ascii, rect->Left, rect->Top, [&](int32_t x, int32_t y) {
        if (x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom)
            surface->colours[size_t(y) * size_t(surface->width) + size_t(x)] = rgb & 0xFFFFFF;
    });
}

MMFS2_API Host::Surface* Mmfs2_EditorWindowSurface(void* editorWindow, int32_t unused) {
    (void)unused;
    if (!editorWindow) return nullptr;
    std::lock_guard<std::mutex> guard(gEditorSurfacesLock);
    // A reference into the map, so the assignments below fill the entry itself. If making the
    // surface fails, the entry stays null and the next call for this window tries again.
    Host::Surface*& surface = EditorSurfaces()[editorWindow];
    if (!surface) {
        surface = new (std::nothrow) Host::Surface();
        if (surface && !Allocate(surface, kEditorSurfaceWidth, kEditorSurfaceHeight,
                                 kEditorSurfaceBackground)) {
            delete surface;
            surface = nullptr;
        }
    }
    // The map keeps this pointer and hands it out again for the same window, so callers must not
    // pass it to Mmfs2_DeleteSurface.
    return surface;
}

// ---------------------------------------------------------------------------------
// Memory files and image import
// ---------------------------------------------------------------------------------

MMFS2_API Host::MemoryFile* Mmfs2_CreateMemoryFile(const void* data, uint32_t size) {
    // Null with size 0 is accepted and makes an empty file.
    if (!data && size) return nullptr;
    auto* file = new (std::nothrow) Host::MemoryFile();
    if (!file) return nullptr;
    try {
        const auto* bytes = static_cast<const uint8_t*>(data);
        file->bytes.assign(bytes, bytes + size);
    } catch (const std::bad_alloc&) {
        delete file;
        return nullptr;
    }
    return file;
}

MMFS2_API void Mmfs2_DeleteMemoryFile(Host::MemoryFile* file) {
    delete file;
}

MMFS2_API uint8_t Mmfs2_ImageFileBitDepth(void* imageFilterService, Host::MemoryFile* file) {
    if (!ValidService(imageFilterService) || !file) return 0;
    return SimSurfaces::PngBitDepth(file->bytes.data(), file->bytes.size());
}

MMFS2_API int32_t Mmfs2_ImportImage(void* imageFilterService, Host::MemoryFile* file,
                                    Host::Surface* surface) {
    if (!surface) return 0;
    if (!ValidService(imageFilterService)) return Fail(surface, kErrorNoService);
    if (!file) return Fail(surface, kErrorBadArgument);
    // The host's PNG filter does not read 1, 2 and 4-bit images; the module reports
    // those by their depth, so the stand-in refuses them the same way.
    const uint8_t depth = SimSurfaces::PngBitDepth(file->bytes.data(), file->bytes.size());
    // A depth of 0 is not refused here; DecodeImage decides about such a file.
    if (depth != 0 && depth <= 4) return Fail(surface, kErrorDepth);
    SimSurfaces::DecodedImage image;
    if (!SimSurfaces::DecodeImage(file->bytes.data(), file->bytes.size(), image))
        return Fail(surface, kErrorDecode);
    // A picture that decodes but is too large is reported as a decoding error, before the surface
    // is touched.
    if (!SizeAllowed(image.width, image.height)) return Fail(surface, kErrorDecode);
    if (!Allocate(surface, image.width, image.height, 0)) return Fail(surface, kErrorOutOfMemory);
    // Must follow Allocate, which clears hasAlpha; otherwise an older plane would be kept at its
    // old size. On failure the error is already recorded, and the surface is left at the new size
    // with all pixels 0.
    if (image.hasAlpha && !Mmfs2_CreateAlpha(surface)) return 0;
    const size_t count = surface->colours.size();
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* rgba = &image.rgba[i * 4];
        // Red goes into the lowest byte: bytes 0x11, 0x22, 0x33 become 0x332211.
        surface->colours[i] = uint32_t(rgba[0]) | uint32_t(rgba[1]) << 8 | uint32_t(rgba[2]) << 16;
        if (image.hasAlpha) surface->alpha[i] = rgba[3];
    }
    surface->depth = image.hasAlpha ? 32 : 24;
    surface->lastError = kErrorNone;
    return 1;
}

// Writes four channels when the surface has an alpha plane or transparentAsAlpha is set, otherwise
// three. Give the result back through Mmfs2_FreeEncoded. Without a size pointer it answers null
// and records no error.
MMFS2_API uint8_t* Mmfs2_EncodePng(Host::Surface* surface, int32_t transparentAsAlpha,
                                   uint32_t* size) {
    if (size) *size = 0;
    if (!IsCreated(surface) || !size) return nullptr;
    const bool withAlpha = surface->hasAlpha || transparentAsAlpha;
    const int channels = withAlpha ? 4 : 3;
    std::vector<uint8_t> pixels;
    try {
        pixels.resize(surface->colours.size() * size_t(channels));
    } catch (const std::bad_alloc&) {
        Fail(surface, kErrorOutOfMemory);
        return nullptr;
    }
    for (size_t i = 0; i < surface->colours.size(); ++i) {
        const uint32_t colour = surface->colours[i];
        uint8_t* out = &pixels[i * size_t(channels)];
        out[0] = uint8_t(colour);
        out[1] = uint8_t(colour >> 8);
        out[2] = uint8_t(colour >> 16);
        if (withAlpha) {
            uint8_t alpha = surface->hasAlpha ? surface->alpha[i] : 255;
            // A real alpha plane takes precedence: the transparent colour is turned into alpha 0
            // only when there is none.
            if (!surface->hasAlpha && colour == surface->transparent) alpha = 0;
            out[3] = alpha;
        }
    }
    return SimSurfaces::EncodePng(pixels.data(), surface->width, surface->height, channels, size);
}

MMFS2_API void Mmfs2_FreeEncoded(uint8_t* data) {
    std::free(data);
}

#ifndef _WIN32
// ---------------------------------------------------------------------------------
// Linked in (Linux): the sim OS finds the functions under their ordinals, as Windows
// finds them in the stand-in mmfs2.dll. Only the ones without the host's own number are
// looked up that way.
// ---------------------------------------------------------------------------------

#include "platform/sim/sim_control.h"

namespace {

bool RegisterOrdinals() {
    struct Entry {
        uint16_t ordinal;
        void* function;
    };
    const Entry entries[] = {
        {901, reinterpret_cast<void*>(&Mmfs2_GetSurfacePrototype)},
        {902, reinterpret_cast<void*>(&Mmfs2_NewSurface)},
        {903, reinterpret_cast<void*>(&Mmfs2_DeleteSurface)},
        {904, reinterpret_cast<void*>(&Mmfs2_CreateSurface)},
        {905, reinterpret_cast<void*>(&Mmfs2_CreateAlpha)},
        {906, reinterpret_cast<void*>(&Mmfs2_Height)},
        {907, reinterpret_cast<void*>(&Mmfs2_LastError)},
        {908, reinterpret_cast<void*>(&Mmfs2_CreateMemoryFile)},
        {909, reinterpret_cast<void*>(&Mmfs2_DeleteMemoryFile)},
        {910, reinterpret_cast<void*>(&Mmfs2_ImportImage)},
        {911, reinterpret_cast<void*>(&Mmfs2_ImageFileBitDepth)},
    };
    for (const Entry& entry : entries)
        Sim::RegisterLibraryOrdinal("mmfs2.dll", entry.ordinal, entry.function);
    return true;
}

// The initialiser is there for its side effect: it runs the registration during static
// initialisation, so no one has to call it.
const bool kOrdinalsRegistered = RegisterOrdinals();

} // namespace
#endif
