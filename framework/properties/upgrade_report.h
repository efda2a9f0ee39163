// What the user is told after an object's properties were upgraded, as the setting
// "SmartPropertiesUpgradeBox" of Kestrune.ini asks.
#pragma once

#include <cstdint>
#include <string>

namespace Host {
struct MainRecord;
}

namespace Kestrune {

// The setting, understood: "never", or a base ("always" / "for reset only") with or
// without ", once".
struct UpgradeBoxSetting {
    bool never = false;
    bool always = false; // base "always"; else "for reset only"
    bool once = false;
};

// Parses a value of "SmartPropertiesUpgradeBox". Empty means "for reset only, once"; a
// value it cannot understand is shown in the "Kestrune INI error" box and then counts
// as "for reset only, once". Comparisons are exact.
UpgradeBoxSetting ParseUpgradeBoxSetting(const std::string& value);

// After an upgrade: reads the setting, notes the host's marker value (record may be
// null: marker 0) and shows the upgraded-all or the copied box when the setting asks.
// resetList holds one "• title\n" line per default handed out, resetCount counts them.
void ReportUpgrade(const Host::MainRecord* record, uint32_t propertyCount,
                   const std::u16string& objectName, uint32_t oldVersion, int32_t resetCount,
                   const std::string& resetList);

} // namespace Kestrune
