// The only file that the build's KESTRUNE_MMFS2_ORDINALS reaches (one definition per
// named function, KESTRUNE_MMFS2_ORDINAL_<name>); a build without it names none.
#include "framework/base/host_function_ordinals.h"

namespace Kestrune {

// Field order of HostFunctions.
const uint16_t kHostFunctionOrdinals[kHostFunctionCount] = {
#ifdef KESTRUNE_MMFS2_ORDINAL_GetSurfacePrototype
    KESTRUNE_MMFS2_ORDINAL_GetSurfacePrototype,
#else
    0,
#endif
#ifdef KESTRUNE_MMFS2_ORDINAL_NewSurface
    KESTRUNE_MMFS2_ORDINAL_NewSurface,
#else
    0,
#endif
#ifdef KESTRUNE_MMFS2_ORDINAL_DeleteSurface
    KESTRUNE_MMFS2_ORDINAL_DeleteSurface,
#else
    0,
#endif
#ifdef KESTRUNE_MMFS2_ORDINAL_CreateSurface
    KESTRUNE_MMFS2_ORDINAL_CreateSurface,
#else
    0,
#endif
#ifdef KESTRUNE_MMFS2_ORDINAL_CreateAlpha
    KESTRUNE_MMFS2_ORDINAL_CreateAlpha,
#else
    0,
#endif
#ifdef KESTRUNE_MMFS2_ORDINAL_Height
    KESTRUNE_MMFS2_ORDINAL_Height,
#else
    0,
#endif
#ifdef KESTRUNE_MMFS2_ORDINAL_LastError
    KESTRUNE_MMFS2_ORDINAL_LastError,
#else
    0,
#endif
#ifdef KESTRUNE_MMFS2_ORDINAL_CreateMemoryFile
    KESTRUNE_MMFS2_ORDINAL_CreateMemoryFile,
#else
    0,
#endif
#ifdef KESTRUNE_MMFS2_ORDINAL_DeleteMemoryFile
    KESTRUNE_MMFS2_ORDINAL_DeleteMemoryFile,
#else
    0,
#endif
#ifdef KESTRUNE_MMFS2_ORDINAL_ImportImage
    KESTRUNE_MMFS2_ORDINAL_ImportImage,
#else
    0,
#endif
#ifdef KESTRUNE_MMFS2_ORDINAL_ImageFileBitDepth
    KESTRUNE_MMFS2_ORDINAL_ImageFileBitDepth,
#else
    0,
#endif
};

} // namespace Kestrune
