// The handler the run-time calls when one of its secure functions is misused (a
// formatted text too long for its buffer, for one): tell the developer and the user,
// then let the function return its error so the module carries on.
#include "framework/base/diagnostics.h"

extern "C" void Kestrune_Invalid_Parameter(const char16_t*, const char16_t*, const char16_t*,
                                           uint32_t, uintptr_t) {
    Kestrune::LogLine(6, u"CRT invalid parameter crash - since it's not Debug, no trace "
                         u"information.");
    Kestrune::ErrorBox(u"Invalid parameter crash!",
                       u"Intercepted a crash from invalid parameter in a CRT function.\n"
                       u"If you're a Fusion extension developer, attach a debugger now for "
                       u"information.\nOtherwise, the program will attempt to continue.");
}
