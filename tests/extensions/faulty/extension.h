// Faulty's Extension: the planted faults of Faulty.json's comment.
#pragma once

#include "entries/Faulty.h"
#include "framework/runtime/extension_base.h"

#include <cstdint>

class Extension : public Tarn::ExtensionBase {
  public:
    Extension(Host::RunData* rd, void* edPtr, void* createRecord);
    static const Tarn::LinkList Links;

    void SetValue(int32_t value);
    bool IsPositive();
    int32_t Ratio(int32_t divisor);

  private:
    int32_t value_ = 100;
};
