#include "extension.h"

Extension::Extension(Host::RunData* rd, void*, void*) : Tarn::ExtensionBase(rd) {
    LinkAction(0, &Extension::SetValue);
    LinkCondition(0, &Extension::IsPositive); // the entry has a parameter: refused
    LinkExpression(0, &Extension::Ratio);
}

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
