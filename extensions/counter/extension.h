// Counter's Extension: a number that events add to, set and compare, shown with a label.
//
// The framework's example: its definition (Counter.json) names the entries below, Links
// ties each one to its entry (checked when compiling, against the header the build
// generates from the definition), the constructor reads the object's saved properties, and
// the debugger shows the current value. docs/authors-guide.md gives the three steps of
// writing an extension.
#pragma once

#include "entries/Counter.h"
#include "framework/runtime/extension_base.h"

#include <cstdint>
#include <string>

class Extension : public Tarn::ExtensionBase {
  public:
    // Built by CreateRunObject for every object of a running frame, from the properties
    // the editor saved in edPtr.
    Extension(Host::RunData* rd, void* edPtr, void* createRecord);

    // Every entry of the definition and the member function it calls.
    static const Tarn::LinkList Links;

    // --- Actions ---------------------------------------------------------------------
    void AddToValue(int32_t amount);
    void SetValue(int32_t value);
    void SetLabel(const char16_t* label);

    // --- Conditions ------------------------------------------------------------------
    bool ValueGreaterThan(int32_t limit);

    // --- Expressions -----------------------------------------------------------------
    int32_t Value();
    float ScaledValue(float factor);
    const char16_t* LabelledValue();

  private:
    // Stores value, or 0 for a negative value when "Never Below Zero" is checked; the
    // sum of two 32-bit values is kept within 32 bits first.
    void Store(int64_t value);

    int32_t value_ = 0;
    bool neverBelowZero_ = false;
    std::u16string label_;
};
