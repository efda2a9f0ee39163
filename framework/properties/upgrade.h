// The upgrade of an object's stored EDITDATA: whether anything must change, the shortcuts
// when the property layout did not change, and the conversion through the stored-data
// readers and the default reader, with the report to the user.
#pragma once

#include <cstdint>
#include <string>

namespace Host {
struct MainRecord;
}

namespace Kestrune {
namespace Properties {

// The conversion of old data: the handle of the new EDITDATA, or null to keep the old
// one (also after marking it current in place when only its version was behind). The
// old EDITDATA is read only within its extSizeBytes.
void* UpgradeStoredEditData(Host::MainRecord* record, void* oldEditData);

// "Name (Extension)" from the host's name for the object (call-function code 6), or
// the extension's name when the host gives none or the same name.
std::u16string ObjectNameForMessages(Host::MainRecord* record, void* oldEditData);

} // namespace Properties
} // namespace Kestrune
