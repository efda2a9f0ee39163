// Reading the parameters of one action or condition call from the host.
#pragma once

#include "framework/runtime/extension_base.h"
#include "host/host_records.h"

#include <cstdint>

namespace Tarn {

// The dispatcher reads each parameter through these, in parameter order.
class ACEParamReader {
  public:
    virtual float ReadFloat(int32_t index) = 0;
    // A text parameter's pointer to the host's UTF-16 text, or the raw 32-bit value.
    virtual int32_t ReadText(int32_t index) = 0;
    virtual int32_t ReadInteger(int32_t index, int32_t code) = 0;
    // Actions: the host's value; conditions: the object's OiList index.
    virtual int32_t ReadObject(int32_t index) = 0;

  protected:
    ~ACEParamReader() = default;
};

// The Windows host's way: with directParams the values came as the call's two
// arguments (RunContext param1 and param2), otherwise each one is asked of the host.
// Built on the stack for one call. The direct reads are inline: the dispatcher, which
// knows this final type, calls them without a table.
class ConditionOrActionManager_Windows final : public ACEParamReader {
  public:
    ConditionOrActionManager_Windows(Host::RunData* rd, ExtensionBase& extension, bool directParams,
                                     bool forCondition)
        : rd_(rd), extension_(extension), directParams_(directParams), forCondition_(forCondition) {
    }

    float ReadFloat(int32_t index) override;
    int32_t ReadText(int32_t index) override {
        return directParams_ ? Direct(index) : HostRead(Host::kReadAny);
    }
    int32_t ReadInteger(int32_t index, int32_t code) override {
        return directParams_ ? Direct(index) : HostInteger(code);
    }
    int32_t ReadObject(int32_t index) override {
        return directParams_ && !forCondition_ ? Direct(index) : Object(index);
    }

  private:
    int32_t Direct(int32_t index) const {
        return index == 0 ? extension_.Runtime.param1 : extension_.Runtime.param2;
    }
    int32_t HostRead(int32_t typeCode) const;
    int32_t HostInteger(int32_t code) const;
    int32_t Object(int32_t index) const;
    int32_t NewDirection() const;

    Host::RunData* rd_;
    ExtensionBase& extension_;
    bool directParams_;
    bool forCondition_;
};

} // namespace Tarn
