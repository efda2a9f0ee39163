#include "extension.h"

#include "framework/properties/saved_properties.h"
#include "framework/runtime/clock.h"

#include <limits>

Extension::Extension(Host::RunData* rd, void* edPtr, void*) : Tarn::ExtensionBase(rd) {
    LinkAction(0, &Extension::Start);
    LinkAction(1, &Extension::Stop);
    LinkAction(2, &Extension::Reset);
    LinkCondition(0, &Extension::IsRunning);
    LinkCondition(1, &Extension::HasRunFor);
    LinkExpression(0, &Extension::Elapsed);
    LinkExpression(1, &Extension::ElapsedSeconds);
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
