// The message boxes of a session: every box the module shows is recorded as it appears
// and answered OK; each step then names the boxes it expected, and any other box fails
// the test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Session {

struct ExpectedBox {
    std::string title; // UTF-8, the title suffix (" - Quillmoth") included
    std::string text;  // UTF-8
    uint32_t flags;    // as the module passed them to the system
};

// Sends the loaded module's boxes to the recorder. False when they cannot be reached.
bool RecordBoxes(void* module, std::string& error);
// Fails the test unless the boxes shown since the last check are exactly expected, in
// order; step names the host's call in the failure. The record is emptied either way.
void ExpectBoxes(const std::string& step, const std::vector<ExpectedBox>& expected);
inline void ExpectNoBoxes(const std::string& step) {
    ExpectBoxes(step, {});
}

// The flags of a box shown from the editor's main thread: task-modal and foreground.
constexpr uint32_t kEditorModal = 0x12000;
constexpr uint32_t kInformation = 0x40;

} // namespace Session
