// Looks up the host functions without a number of their own, once, by the build's
// ordinals.
#include "framework/base/host_functions.h"

#include "framework/base/host_function_ordinals.h"
#include "platform/os.h"

#include <cstring>
#include <mutex>

namespace Kestrune {

namespace {

HostFunctions Resolve() {
    void* found[kHostFunctionCount] = {};
    // An ordinal of 0 means the build names none, so that slot stays null and no lookup is made.
    for (int i = 0; i < kHostFunctionCount; ++i)
        if (kHostFunctionOrdinals[i] != 0)
            found[i] = Os::LibraryFunctionByOrdinal(u"mmfs2.dll", kHostFunctionOrdinals[i]);
    static_assert(sizeof(HostFunctions) == sizeof found, "one ordinal per field, in order");
    HostFunctions table;
    // Entry i becomes field i by its bytes alone, so the ordinal list and the struct must keep the
    // same order. The assertion above compares only sizes and would not notice two swapped fields.
    std::memcpy(&table, found, sizeof table);
    return table;
}

} // namespace

const HostFunctions& TheHostFunctions() {
    // Initialised once even if several threads arrive together. Nulls are kept too: a failed
    // lookup is not retried.
    static const HostFunctions table = Resolve();
    return table;
}

int HostFunctionsNamed() {
    int named = 0;
    for (uint16_t ordinal : kHostFunctionOrdinals)
        if (ordinal != 0) ++named;
    return named;
}

int HostFunctionsFound() {
    void* found[kHostFunctionCount];
    std::memcpy(found, &TheHostFunctions(), sizeof found);
    int count = 0;
    for (void* function : found)
        if (function) ++count;
    return count;
}

bool HostHasIconFunctions() {
    const HostFunctions& f = TheHostFunctions();
    return f.GetSurfacePrototype && f.NewSurface && f.DeleteSurface && f.CreateSurface &&
           f.CreateAlpha && f.Height && f.LastError && f.CreateMemoryFile && f.DeleteMemoryFile &&
           f.ImportImage && f.ImageFileBitDepth;
}

} // namespace Kestrune
