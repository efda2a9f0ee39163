#include "extension.h"

// Condition 0 is named by its ID alone, so the compiler does not check it: the module
// refuses it when it loads, as it would a definition replaced beside it.
const Tarn::LinkList Extension::Links = {
    Link<Action::SetValueTo, &Extension::SetValue>(),
    Link<Tarn::ConditionId(0), &Extension::IsPositive>(), // the entry has a parameter
    Link<Expression::Ratio, &Extension::Ratio>(),
};

Extension::Extension(Host::RunData* rd, void*, void*) : Tarn::ExtensionBase(rd) {}

void Extension::SetValue(int32_t value) {
    value_ = value;
}

bool Extension::IsPositive() {
    return value_ > 0;
}

// The sanitizer build would stop at the division itself; the host meets it as the crash
// a release build makes.
__attribute__((no_sanitize("undefined"))) int32_t Extension::Ratio(int32_t divisor) {
    return value_ / divisor; // no check for 0
}
