// Message boxes as mfxhost shows them: printed as they would appear (title, icon,
// text, buttons) with the answer given.
#pragma once

#include "simhost/linked_platform.h"
#include "tools/mfxhost/command.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Mfxhost {

// Win32 button codes.
constexpr int32_t kIdOk = 1, kIdCancel = 2, kIdAbort = 3, kIdRetry = 4, kIdIgnore = 5, kIdYes = 6,
                  kIdNo = 7, kIdTryAgain = 10, kIdContinue = 11;

// The buttons of a box's flags, in order, and the answer each gives.
struct BoxButton {
    const char* label;
    int32_t code;
};
std::vector<BoxButton> Buttons(uint32_t flags);
// "error", "warning", "question", "information" or "" (no icon).
std::string IconKind(uint32_t flags);
// The button code a box is answered with.
int32_t AnswerFor(uint32_t flags, BoxAnswer answer);
// The box as a few lines of text, with the answer it got.
std::string BoxText(const SimHostBox& box, int32_t answer);

// A box shown during the session, with its answer and what was being asked of the
// module when it came.
struct ShownBox {
    SimHostBox box;
    int32_t answer;
    std::string during;
};

// From now on boxes of the loaded module are answered with answer, printed on
// standard error unless quiet, and recorded. False (error set) when they cannot be
// reached.
bool StartShowingBoxes(void* module, BoxAnswer answer, std::string& error);
// What the module is being asked now, recorded with each box ("Initialize", ...).
void SetBoxContext(const std::string& during);
// Quiet: boxes are recorded and answered but not printed (a command lists them itself).
void SetBoxesQuiet(bool quiet);
// The boxes recorded so far, then forgotten.
std::vector<ShownBox> TakeShownBoxes();
// The number of boxes shown since the start.
size_t ShownBoxCount();

} // namespace Mfxhost
