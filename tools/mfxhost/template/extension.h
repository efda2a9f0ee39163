// @NAME@'s Extension: one object of a running frame. Each action, condition and
// expression of @NAME@.json is a member function here, linked to its ID in the
// constructor (extension.cpp); the framework checks each function against its entry.
#pragma once

#include "framework/runtime/extension_base.h"

#include <cstdint>
#include <string>

class Extension : public Tarn::ExtensionBase {
  public:
    // edPtr: the object's saved properties, as the editor stored them.
    Extension(Host::RunData* rd, void* edPtr, void* createRecord);

    // Actions
    void SetValue(int32_t value);
    void AddToValue(int32_t amount);
    void ScaleValue(float factor);
    void SetLabel(const char16_t* label);

    // Conditions
    bool ValueIsGreaterThan(int32_t compared);
    bool LabelIs(const char16_t* label);

    // Expressions
    int32_t Value();
    const char16_t* Label();
    int32_t Sum(int32_t first, int32_t second);
    float Half();

  private:
    int32_t value_ = 0;
    std::u16string label_;
};
