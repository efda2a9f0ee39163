// Whether the host is one this module can describe itself to.
#pragma once

namespace Host {
struct MainRecord;
}

namespace Kestrune {

// True when the host's build is at least 254, its version at least 0x0200 and bit 15
// of the version word is clear. The first answer is kept for the process's life; a
// record without a version function answers false and is not kept.
bool HostIsCompatible(const Host::MainRecord* record);

} // namespace Kestrune
