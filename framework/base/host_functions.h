// The host's image-surface operations that it gives no ordinal for: found at load time
// in mmfs2.dll under the ordinals the build names (CMake KESTRUNE_MMFS2_ORDINALS). A
// build without them, or a host that lacks one, leaves that operation null.
#pragma once

#include "host/surfaces.h"

namespace Kestrune {

struct HostFunctions {
    Host::SurfaceProto* (*GetSurfacePrototype)(int32_t depth, int32_t type, int32_t driver);
    Host::Surface* (*NewSurface)();
    void (*DeleteSurface)(Host::Surface* surface);
    int32_t (*CreateSurface)(Host::Surface* surface, int32_t width, int32_t height,
                             Host::SurfaceProto* proto);
    int32_t (*CreateAlpha)(Host::Surface* surface);
    int32_t (*Height)(Host::Surface* surface);
    int32_t (*LastError)(Host::Surface* surface);
    Host::MemoryFile* (*CreateMemoryFile)(const void* data, uint32_t size);
    void (*DeleteMemoryFile)(Host::MemoryFile* file);
    int32_t (*ImportImage)(void* imageFilterService, Host::MemoryFile* file,
                           Host::Surface* surface);
    uint8_t (*ImageFileBitDepth)(void* imageFilterService, Host::MemoryFile* file);
};

// The table, looked up once per process at the first call; never null. Fields the build
// names no ordinal for, or that the host's library does not export, are null.
const HostFunctions& TheHostFunctions();

// True when every operation the icon needs was found.
bool HostHasIconFunctions();

// How many of the table's operations the build names an ordinal for, and how many of
// those the host's library exports. A build that names none has no icon of its own.
int HostFunctionsNamed();
int HostFunctionsFound();

} // namespace Kestrune
