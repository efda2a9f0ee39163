// Reading the parameters of one action or condition call from the host.
#pragma once

#include "framework/runtime/extension_base.h"
#include "host/host_records.h"

#include <cstdint>

namespace Tarn {

// The Windows host's way: with directParams the values came as the call's two
// arguments, otherwise each one is asked of the host.
// Built on the stack for one call; the dispatcher reads each parameter through it, in
// parameter order, and the direct reads are inline.
class ConditionOrActionManager_Windows final {
  public:
    ConditionOrActionManager_Windows(Host::RunData* rd, ExtensionBase& extension, bool directParams,
                                     bool forCondition, int32_t value1, int32_t value2)
        : rd_(rd), extension_(extension), value1_(value1), value2_(value2),
          directParams_(directParams), forCondition_(forCondition) {}

    float ReadFloat(int32_t index);
    // A text parameter's pointer to the host's UTF-16 text, or the raw 32-bit value.
    int32_t ReadText(int32_t index) {
        return directParams_ ? Direct(index) : HostRead(Host::kReadAny);
    }
    int32_t ReadInteger(int32_t index) {
        return directParams_ ? Direct(index) : HostRead(Host::kReadInteger);
    }
    // A direction mask: from the event's record when it holds one, else the host's integer.
    int32_t ReadDirection(int32_t index) { return directParams_ ? Direct(index) : NewDirection(); }
    // Actions: the host's value; conditions: the object's OiList index.
    int32_t ReadObject(int32_t index) {
        return directParams_ && !forCondition_ ? Direct(index) : Object(index);
    }

  private:
    int32_t Direct(int32_t index) const { return index == 0 ? value1_ : value2_; }
    int32_t HostRead(int32_t typeCode) const;
    int32_t Object(int32_t index) const;
    int32_t NewDirection() const;

    Host::RunData* rd_;
    ExtensionBase& extension_;
    int32_t value1_;
    int32_t value2_;
    bool directParams_;
    bool forCondition_;
};

} // namespace Tarn
