// @NAME@'s run-time object: the properties read, every ID linked to its function.
#include "extension.h"

#include "framework/base/diagnostics.h"
#include "framework/properties/editdata_format.h"

#include <climits>

namespace {

// Property indexes in @NAME@.json's "Properties".
constexpr uint32_t kInitialValue = 0;
constexpr uint32_t kInitialLabel = 1;

// The stored bytes of a property, or false when the saved object has none.
bool StoredValue(void* edPtr, uint32_t index, const uint8_t** bytes, uint32_t* size) {
    // Without a saved block the constructor leaves its members at their defaults, 0 and an empty
    // text.
    if (!edPtr) return false;
    const Kestrune::EditDataView view = Kestrune::ViewOfHostBlock(edPtr);
    Kestrune::Properties::Entry entry;
    // The outputs are written only on success. bytes then points into the saved block and not at a
    // copy, so it may be used only while that block exists.
    if (!Kestrune::Properties::DataAt(view, index, &entry)) return false;
    *bytes = view.data + entry.ValueOffset();
    *size = entry.ValueSize();
    return true;
}

} // namespace

Extension::Extension(Host::RunData* rd, void* edPtr, void* /*createRecord*/)
    : Tarn::ExtensionBase(rd) {
    const uint8_t* bytes = nullptr;
    uint32_t size = 0;
    // A stored size other than 4 leaves value_ at 0, so LoadU32 is never given fewer bytes than it
    // reads.
    if (StoredValue(edPtr, kInitialValue, &bytes, &size) && size == 4)
        value_ = int32_t(Kestrune::LoadU32(bytes));
    if (StoredValue(edPtr, kInitialLabel, &bytes, &size))
        label_ = Kestrune::Utf8ToWide(reinterpret_cast<const char*>(bytes), size);

    // IDs count from 0 within each kind: 0 is SetValue among the actions, ValueIsGreaterThan among
    // the conditions and Value among the expressions.
    LinkAction(0, &Extension::SetValue);
    LinkAction(1, &Extension::AddToValue);
    LinkAction(2, &Extension::ScaleValue);
    LinkAction(3, &Extension::SetLabel);

    LinkCondition(0, &Extension::ValueIsGreaterThan);
    LinkCondition(1, &Extension::LabelIs);

    LinkExpression(0, &Extension::Value);
    LinkExpression(1, &Extension::Label);
    LinkExpression(2, &Extension::Sum);
    LinkExpression(3, &Extension::Half);
}

void Extension::SetValue(int32_t value) {
    value_ = value;
}
void Extension::AddToValue(int32_t amount) {
    // Added as unsigned, so an overflow wraps instead of being undefined: 2147483647 plus 1 gives
    // -2147483648.
    value_ = int32_t(uint32_t(value_) + uint32_t(amount));
}
void Extension::ScaleValue(float factor) {
    // A float has 24 significant bits, so 2147483647.0f below is really 2147483648. Testing with
    // >= therefore catches the first float that no longer fits an int32_t.
    const float scaled = float(value_) * factor;
    // Out of range (or NaN), a float to integer conversion is undefined: hold at the ends.
    value_ = scaled != scaled           ? 0
             : scaled >= 2147483647.0f  ? INT_MAX
             : scaled <= -2147483648.0f ? INT_MIN
                                        : int32_t(scaled);
}
void Extension::SetLabel(const char16_t* label) {
    // Null is taken as the empty text, here and in LabelIs, since a std::u16string cannot be
    // assigned from a null pointer.
    label_ = label ? label : u"";
}

bool Extension::ValueIsGreaterThan(int32_t compared) {
    return value_ > compared;
}
bool Extension::LabelIs(const char16_t* label) {
    return label_ == (label ? label : u"");
}

int32_t Extension::Value() {
    return value_;
}
const char16_t* Extension::Label() {
    return Runtime.CopyTextToHost(label_);
}
int32_t Extension::Sum(int32_t first, int32_t second) {
    return int32_t(uint32_t(first) + uint32_t(second));
}
float Extension::Half() {
    // Converted before the division, which keeps the fraction: 3 gives 1.5, not 1.
    return float(value_) / 2;
}
