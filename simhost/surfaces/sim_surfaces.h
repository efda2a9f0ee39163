// What the stand-in surface library shares with the simulated host: the image-filter
// service handle it accepts and the last-error codes it reports. Not part of the
// module's view of the host.
#pragma once

#include <cstdint>

namespace SimSurfaces {

// The image-filter manager the simulated host puts in its main record. The import
// accepts only a handle that points at one of these, as the real host would only
// accept its own manager.
struct ImageFilterService {
    static constexpr uint32_t kMagic = 0x544C4649; // "IFLT"
    uint32_t magic = kMagic;
};

// Mmfs2_LastError answers (the stand-in's own numbering).
enum : int32_t {
    kErrorNone = 0,
    kErrorNotCreated = 1,  // the surface has no pixels yet
    kErrorBadArgument = 2, // null pointer, bad size or prototype
    kErrorOutOfMemory = 3,
    kErrorNoService = 4, // import without a valid image-filter service
    kErrorDecode = 5,    // the file is not an image the filters read
    kErrorDepth = 6,     // a PNG of 4 bits per sample or less: the host's filter refuses it
};

// Surfaces larger than this in either direction are refused (a sane bound for a host
// surface; also keeps width * height * 4 inside 32 bits).
constexpr int32_t kMaxSide = 16384;
constexpr int64_t kMaxPixels = 64 * 1024 * 1024;

// The size of the surface Mmfs2_EditorWindowSurface hands out for a window.
constexpr int32_t kEditorSurfaceWidth = 320;
constexpr int32_t kEditorSurfaceHeight = 240;
constexpr uint32_t kEditorSurfaceBackground = 0xFFFFFF;

} // namespace SimSurfaces
