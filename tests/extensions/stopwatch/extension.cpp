#include "extension.h"

#include "framework/properties/saved_properties.h"
#include "framework/runtime/clock.h"

#include <limits>

const Tarn::LinkList Extension::Links = {
    Link<Action::Start, &Extension::Start>(),
    Link<Action::Stop, &Extension::Stop>(),
    Link<Action::Reset, &Extension::Reset>(),
    Link<Condition::IsRunning, &Extension::IsRunning>(),
    Link<Condition::HasRunForMs, &Extension::HasRunFor>(),
    Link<Expression::Elapsed, &Extension::Elapsed>(),
    Link<Expression::ElapsedSeconds, &Extension::ElapsedSeconds>(),
};

Extension::Extension(Host::RunData* rd, void* edPtr, void*) : Tarn::ExtensionBase(rd) {
    if (Tarn::SavedProperties(edPtr).Checked("Running From The Start")) Start();
    // Read at most once a second: the debugger asks far more often.
    Debugger.AddIntegerItem(&Extension::Elapsed, nullptr, 1000);
}

uint64_t Extension::ElapsedMs() const {
    return banked_ + (running_ ? Kestrune::NowMs() - startedAt_ : 0);
}

void Extension::Start() {
    if (running_) return;
    startedAt_ = Kestrune::NowMs();
    running_ = true;
}

void Extension::Stop() {
    banked_ = ElapsedMs();
    running_ = false;
}

void Extension::Reset() {
    banked_ = 0;
    startedAt_ = Kestrune::NowMs();
}

bool Extension::IsRunning() {
    return running_;
}

bool Extension::HasRunFor(int32_t milliseconds) {
    return milliseconds <= 0 || ElapsedMs() >= uint64_t(milliseconds);
}

int32_t Extension::Elapsed() {
    const uint64_t elapsed = ElapsedMs();
    const uint64_t most = uint64_t(std::numeric_limits<int32_t>::max());
    return int32_t(elapsed < most ? elapsed : most);
}

float Extension::ElapsedSeconds() {
    return float(ElapsedMs()) / 1000.0f;
}
