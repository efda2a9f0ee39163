// Parameter reads of the Windows host.
#include "framework/runtime/param_reader.h"

#include "framework/base/diagnostics.h"
#include "framework/runtime/extension_base.h"
#include "host/entry_records.h"

#include <cstring>

namespace Tarn {

namespace {

constexpr int32_t kCodeObject = Host::ParamCode::Object;
constexpr int32_t kCodeNewDirection = Host::ParamCode::NewDirection;
constexpr int32_t kNoDirection = -1;
constexpr int32_t kLastDirection = 31;

uint16_t ReadU16(const uint8_t* at) {
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}
uint32_t ReadU32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
           (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24);
}

} // namespace

int32_t ConditionOrActionManager_Windows::HostRead(int32_t typeCode) const {
    Host::RunFunctions* functions = rd_->Header ? rd_->Header->Functions : nullptr;
    if (!functions || !functions->GetParameter) return 0;
    return functions->GetParameter(rd_, typeCode, 0);
}

float ConditionOrActionManager_Windows::ReadFloat(int32_t) {
    // Never direct: a float among the first two parameters turns directParams off.
    const int32_t bits = HostRead(Host::kReadFloat);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

int32_t ConditionOrActionManager_Windows::NewDirection() const {
    // A direction chosen in the event editor arrives as its record, the mask stored.
    const uint8_t* record = rd_->EventParamPosition;
    if (record && ReadU16(record + 2) == kCodeNewDirection)
        return static_cast<int32_t>(ReadU32(record + Host::kEventParamValueOffset));
    const int32_t direction = HostRead(Host::kReadInteger);
    if (direction == kNoDirection) return 0;
    if (direction >= 0 && direction <= kLastDirection) return static_cast<int32_t>(1u << direction);
    Kestrune::LogLine(0, u"Invalid New Direction value %d passed by user, going with none.\n",
                      direction);
    return 0;
}

// Everything but an action's direct value.
int32_t ConditionOrActionManager_Windows::Object(int32_t index) const {
    // A condition's direct value is not looked at: its record is found by position.
    if (directParams_) return extension_.Runtime.GetOIListIndexFromObjectParam(index);
    const int32_t value = HostRead(Host::kReadAny);
    if (!forCondition_) return value;
    const auto* record = reinterpret_cast<const uint8_t*>(static_cast<intptr_t>(value));
    if (!record) return 0;
    if (ReadU16(record + 2) != kCodeObject)
        Kestrune::LogLine(0, u"GetOIFromExtParam: Returning a OiList index for a non-Object "
                             u"parameter.\n");
    return static_cast<int16_t>(ReadU16(record + Host::kEventParamValueOffset));
}

} // namespace Tarn
