// Counter: construction from the saved properties, and every entry of Counter.json.
#include "extensions/counter/extension.h"

#include "framework/properties/saved_properties.h"

#include <limits>

const Tarn::LinkList Extension::Links = {
    Link<Action::AddToValue, &Extension::AddToValue>(),
    Link<Action::SetValue, &Extension::SetValue>(),
    Link<Action::SetLabel, &Extension::SetLabel>(),
    Link<Condition::ValueGreaterThan, &Extension::ValueGreaterThan>(),
    Link<Expression::Value, &Extension::Value>(),
    Link<Expression::ScaledValue, &Extension::ScaledValue>(),
    Link<Expression::LabelledValue, &Extension::LabelledValue>(),
};

Extension::Extension(Host::RunData* rd, void* edPtr, void* /*createRecord*/)
    : Tarn::ExtensionBase(rd) {
    // What the user set in the editor; a property the object lacks reads as its default.
    const Tarn::SavedProperties saved(edPtr);
    neverBelowZero_ = saved.Checked("Never Below Zero");
    label_ = saved.Text("Label");
    Store(saved.Integer("Start Value"));

    // The debugger shows the value and lets the user change it as "Set Value" would.
    Debugger.AddIntegerItem(&Extension::Value, &Extension::SetValue);
}

void Extension::Store(int64_t value) {
    if (value > std::numeric_limits<int32_t>::max()) value = std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) value = std::numeric_limits<int32_t>::min();
    if (neverBelowZero_ && value < 0) value = 0;
    value_ = static_cast<int32_t>(value);
}

void Extension::AddToValue(int32_t amount) {
    Store(int64_t(value_) + amount);
}
void Extension::SetValue(int32_t value) {
    Store(value);
}
void Extension::SetLabel(const char16_t* label) {
    label_ = label ? label : u"";
}

bool Extension::ValueGreaterThan(int32_t limit) {
    return value_ > limit;
}

int32_t Extension::Value() {
    return value_;
}
float Extension::ScaledValue(float factor) {
    return float(value_) * factor;
}
const char16_t* Extension::LabelledValue() {
    std::u16string text = label_ + u": ";
    const std::string digits = std::to_string(value_);
    text.append(digits.begin(), digits.end());
    return Runtime.CopyTextToHost(text);
}
