// Whether the host is one this module can describe itself to; asked once.
#include "framework/base/host_compat.h"
#include "framework/base/environment_testing.h"
#include "host/host_records.h"

#include <atomic>

namespace Kestrune {

namespace Detail {
void ResetPathCaches();
}

namespace {
// -1 not asked yet, else 0 or 1.
std::atomic<int> CompatibleAnswer{-1};
} // namespace

bool HostIsCompatible(const Host::MainRecord* record) {
    if (!record || !record->GetVersion) return false;
    const int known = CompatibleAnswer.load();
    if (known >= 0) return known == 1;
    const uint32_t version = record->GetVersion();
    const bool compatible = (version & Host::kVersionBuildMask) >= 254 &&
                            (version >> 16) >= 0x0200 &&
                            (version & Host::kVersionIncompatibleBit) == 0;
    CompatibleAnswer.store(compatible ? 1 : 0);
    return compatible;
}

void ResetEnvironmentCaches() {
    Detail::ResetPathCaches();
    CompatibleAnswer.store(-1);
}

} // namespace Kestrune
