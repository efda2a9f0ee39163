// Simulated OS: the run-time library's invalid-parameter handler.
//
// One handler per process (none after Sim::Reset). RaiseInvalidParameter calls it
// with null texts, line 0 and reserved 0, as a release run-time does, outside the
// state lock so the handler may use every other service; with none, it returns.
#include "platform/sim/state.h"

namespace Os {

InvalidParameterHandler GetInvalidParameterHandler() {
    Sim::Detail::State& state = Sim::Detail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.invalidParameterHandler;
}

InvalidParameterHandler SetInvalidParameterHandler(InvalidParameterHandler handler) {
    Sim::Detail::State& state = Sim::Detail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    InvalidParameterHandler previous = state.invalidParameterHandler;
    state.invalidParameterHandler = handler;
    return previous;
}

void RaiseInvalidParameter() {
    InvalidParameterHandler handler = GetInvalidParameterHandler();
    if (handler) handler(nullptr, nullptr, nullptr, 0, 0);
}

} // namespace Os
