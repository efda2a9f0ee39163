// Simulated OS: message boxes and the debugger.
//
// A box is recorded (title, text, flags, owner, calling thread) and answered at once
// from the queue set by Sim::QueueBoxAnswers, else by the responder, else 1 (OK).
// Debugger lines are kept in order; DebugBreak only counts, so a test can see that it
// was asked for.
#include "platform/sim/state.h"

namespace Os {

// Records the box before choosing an answer, so Boxes() already lists it while the responder is
// still deciding.
int32_t ShowMessageBox(Window* owner, const char16_t* text, const char16_t* title, uint32_t flags) {
    Sim::Detail::State& state = Sim::Detail::GetState();
    const uint32_t thread = CurrentThreadId();
    Sim::BoxRecord box{Sim::Detail::Text16(title), Sim::Detail::Text16(text), flags, owner,
                       thread};
    // Copied out under the lock so that it can be called once the lock is gone.
    Sim::BoxResponder responder;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.boxes.push_back(box);
        // Queued answers come before the responder and are used up in order: with 6 and 7 queued,
        // the first box answers 6, the second 7, and the third goes to the responder.
        if (!state.boxAnswers.empty()) {
            const int32_t answer = state.boxAnswers.front();
            state.boxAnswers.pop_front();
            return answer;
        }
        responder = state.boxResponder;
    }
    // Runs with the mutex released: std::mutex is not recursive, so a responder that calls Boxes()
    // or shows another box would otherwise deadlock.
    return responder ? responder(box) : 1;
}

void DebugOutput(const char16_t* text) {
    if (!text) return;
    Sim::Detail::State& state = Sim::Detail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // The leading flag tells UTF-16 lines from 8-bit ones; the text slot of the other kind stays
    // empty.
    state.debugLines.push_back({true, Sim::Detail::Text16(text), {}});
}

void DebugOutputNarrow(const char* text) {
    if (!text) return;
    Sim::Detail::State& state = Sim::Detail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.debugLines.push_back({false, {}, std::string(text)});
}

bool DebuggerPresent() {
    Sim::Detail::State& state = Sim::Detail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.debuggerPresent;
}

void DebugBreak() {
    Sim::Detail::State& state = Sim::Detail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    ++state.debugBreaks;
}

} // namespace Os

namespace Sim {

std::vector<BoxRecord> Boxes() {
    Detail::State& state = Detail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // The copy is made while the lock is still held, so the caller can walk it while other threads
    // add boxes.
    return state.boxes;
}

void ClearBoxes() {
    Detail::State& state = Detail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Drops only the records; queued answers and the responder stay in force.
    state.boxes.clear();
}

void QueueBoxAnswers(std::vector<int32_t> answers) {
    Detail::State& state = Detail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Appends, so answers left over from an earlier call are still given first.
    state.boxAnswers.insert(state.boxAnswers.end(), answers.begin(), answers.end());
}

void SetBoxResponder(BoxResponder responder) {
    Detail::State& state = Detail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.boxResponder = responder;
}

std::vector<DebugLine> DebugLines() {
    Detail::State& state = Detail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.debugLines;
}

void ClearDebugLines() {
    Detail::State& state = Detail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.debugLines.clear();
}

void SetDebuggerPresent(bool present) {
    Detail::State& state = Detail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // DebugBreak does not consult this flag; it counts even when no debugger is set as present.
    state.debuggerPresent = present;
}

int32_t DebugBreakCount() {
    Detail::State& state = Detail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.debugBreaks;
}

} // namespace Sim
