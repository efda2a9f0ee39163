// Counter: construction from the saved properties, and every entry of Counter.json.
#include "extensions/counter/extension.h"

#include <limits>

Extension::Extension(Host::RunData* rd, void* edPtr, void* /*createRecord*/)
    : Tarn::ExtensionBase(rd) {
    LinkAction(0, &Extension::AddToValue);
    LinkAction(1, &Extension::SetValue);
    LinkAction(2, &Extension::SetLabel);
    LinkCondition(0, &Extension::ValueGreaterThan);
    LinkExpression(0, &Extension::Value);
    LinkExpression(1, &Extension::ScaledValue);
    LinkExpression(2, &Extension::LabelledValue);

    // TODO(saved properties): read "Start Value", "Never Below Zero" and "Label" from
    // edPtr once the framework's typed reader is merged; until then the definition's
    // defaults.
    (void)edPtr;
    neverBelowZero_ = true;
    label_ = u"Count";
    Store(10);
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
