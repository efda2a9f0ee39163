// Tarn::SDK: the one process-wide framework object, built from the definition at the
// first successful Initialize and read by every later call.
#pragma once

#include "framework/json/json.h"
#include "host/host_records.h"

#include <cstdint>
#include <vector>

namespace Host {
struct Surface;
}
namespace Kestrune {
struct HostPropertyEntry;
struct PropertyDefinitionStore;
} // namespace Kestrune

namespace Tarn {

// Releases SDK::Icon. The code that makes the icon sets it, so a bare object (tests,
// tools) links without the host's surface library.
extern void (*IconRelease)(Host::Surface* icon);

class SDK {
  public:
    // Builds everything from the definition (icon, host tables, records, menus, ...).
    // Points SDKPointer at itself first when it is null, so what it calls can reach it.
    // Never throws: whatever fails is shown in a box and the rest is built.
    SDK(Host::MainRecord* record, Kestrune::json_value* root);
    // A bare object over a parsed tree, nothing else built: for tests and tools.
    explicit SDK(Kestrune::json_value* root);
    // Releases the tree, the host tables, the records and the icon.
    ~SDK();
    SDK(const SDK&) = delete;
    SDK& operator=(const SDK&) = delete;

    Kestrune::json_value* Json = nullptr;
    std::vector<uint16_t*> ActionInfos; // ACEInfoRecord, starting at the float-flag word
    std::vector<uint16_t*> ConditionInfos;
    std::vector<uint16_t*> ExpressionInfos;
    Host::ActionFunction* ActionFunctions = nullptr;
    Host::ConditionFunction* ConditionFunctions = nullptr;
    Host::ExpressionFunction* ExpressionFunctions = nullptr;
    // The extension's linked functions are in the run time's link tables, which this
    // object makes with its records and frees with them (framework/runtime/links.h).
    Host::MainRecord* MainRecord = nullptr;
    uint32_t hashTitlesAndTypes = 0;
    uint32_t hashTypes = 0;
    Host::Surface* Icon = nullptr;
    Kestrune::HostPropertyEntry* EdittimeProperties = nullptr;  // into PropertyStore
    Kestrune::PropertyDefinitionStore* PropertyStore = nullptr; // owns the table and its texts
};

} // namespace Tarn
