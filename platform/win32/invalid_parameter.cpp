// Win32 backend: the run-time library's invalid-parameter handler (msvcrt.dll exports
// the calls from Vista on, and Wine's does too).
#include "platform/win32/win32.h"

#include <cstdlib>

namespace {

// The contract's handler type is the run-time's with char16_t for wchar_t and
// uint32_t for unsigned int: the same cdecl call on this ABI.
static_assert(sizeof(unsigned int) == sizeof(uint32_t), "ILP32");

_invalid_parameter_handler ToCrt(Os::InvalidParameterHandler handler) {
    return reinterpret_cast<_invalid_parameter_handler>(handler);
}

Os::InvalidParameterHandler FromCrt(_invalid_parameter_handler handler) {
    return reinterpret_cast<Os::InvalidParameterHandler>(handler);
}

} // namespace

namespace Os {

InvalidParameterHandler GetInvalidParameterHandler() {
    return FromCrt(_get_invalid_parameter_handler());
}

InvalidParameterHandler SetInvalidParameterHandler(InvalidParameterHandler handler) {
    return FromCrt(_set_invalid_parameter_handler(ToCrt(handler)));
}

void RaiseInvalidParameter() {
    // The run-time would end the process with no handler; the caller's failure
    // result is the better outcome here.
    InvalidParameterHandler handler = GetInvalidParameterHandler();
    if (handler) handler(nullptr, nullptr, nullptr, 0, 0);
}

} // namespace Os
