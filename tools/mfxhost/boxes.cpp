// Printing and answering the module's message boxes.
#include "tools/mfxhost/boxes.h"

#include "tools/mfxhost/text.h"

namespace Mfxhost {

namespace {

// The callback receives nothing but the box, so the answer, the quiet switch and the context it
// needs are kept at file level.
BoxAnswer gAnswer = BoxAnswer::Default;
bool gQuiet = false;
std::string gDuring;
std::vector<ShownBox> gShown;
// Counted apart from gShown, whose size falls back to zero each time the boxes are taken.
size_t gCount = 0;

// Works out the answer first, as both the printed text and the record include it. Quiet skips the
// printing alone.
int32_t Respond(const SimHostBox& box) {
    const int32_t answer = AnswerFor(box.flags, gAnswer);
    if (!gQuiet) Err(BoxText(box, answer));
    gShown.push_back(ShownBox{box, answer, gDuring});
    ++gCount;
    return answer;
}

} // namespace

std::vector<BoxButton> Buttons(uint32_t flags) {
    // The low four bits choose the button set. The order within a set matters, because AnswerFor
    // picks the default button by position.
    switch (flags & 0xF) {
    case 1:
        return {{"OK", kIdOk}, {"Cancel", kIdCancel}};
    case 2:
        return {{"Abort", kIdAbort}, {"Retry", kIdRetry}, {"Ignore", kIdIgnore}};
    case 3:
        return {{"Yes", kIdYes}, {"No", kIdNo}, {"Cancel", kIdCancel}};
    case 4:
        return {{"Yes", kIdYes}, {"No", kIdNo}};
    case 5:
        return {{"Retry", kIdRetry}, {"Cancel", kIdCancel}};
    case 6:
        return {{"Cancel", kIdCancel}, {"Try Again", kIdTryAgain}, {"Continue", kIdContinue}};
    default:
        return {{"OK", kIdOk}};
    }
}

std::string IconKind(uint32_t flags) {
    switch (flags & 0xF0) {
    case 0x10:
        return "error";
    case 0x20:
        return "question";
    case 0x30:
        return "warning";
    case 0x40:
        return "information";
    default:
        return "";
    }
}

int32_t AnswerFor(uint32_t flags, BoxAnswer answer) {
    const std::vector<BoxButton> buttons = Buttons(flags);
    // A box with one button leaves nothing to choose, so yes and no both fall through to that
    // button.
    if (answer != BoxAnswer::Default && buttons.size() > 1) {
        // Yes is the button that goes ahead, no the first one that holds back.
        const bool yes = answer == BoxAnswer::Yes;
        // The first match in button order wins: with flags 3, no gives No rather than Cancel. With
        // flags 6, yes passes over Try Again and gives Continue.
        for (const BoxButton& button : buttons) {
            const int32_t code = button.code;
            if (yes && (code == kIdYes || code == kIdOk || code == kIdRetry || code == kIdContinue))
                return code;
            if (!yes && (code == kIdNo || code == kIdCancel || code == kIdAbort)) return code;
        }
    }
    // Bits 8 to 11 hold the default button counted from zero. Flags 0x104 give index 1 of Yes and
    // No, so No; 0x304 gives index 3, which is out of range and falls back to Yes.
    const size_t preferred = (flags >> 8) & 0xF;
    return buttons[preferred < buttons.size() ? preferred : 0].code;
}

std::string BoxText(const SimHostBox& box, int32_t answer) {
    const std::string icon = IconKind(box.flags);
    std::string out = "[message box" + (icon.empty() ? std::string() : ", " + icon + " icon") +
                      "] " + Utf8(box.title) + "\n";
    std::string text = Utf8(box.text);
    size_t start = 0;
    // The comparison includes the end, so an empty text still prints one blank line. After the
    // last line start is size + 1, which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out += "    " + line + "\n";
        start = end + 1;
    }
    std::string buttons;
    std::string chosen;
    for (const BoxButton& button : Buttons(box.flags)) {
        buttons += std::string(buttons.empty() ? "" : " ") + "[" + button.label + "]";
        if (button.code == answer) chosen = button.label;
    }
    // An answer that matches none of the buttons is printed as its number.
    out += "    " + buttons + "  → " + (chosen.empty() ? std::to_string(answer) : chosen) + "\n";
    return out;
}

bool StartShowingBoxes(void* module, BoxAnswer answer, std::string& error) {
    // Set before the routing, so that even the first box to arrive gets the requested answer.
    gAnswer = answer;
    return SimHostRouteBoxes(module, &Respond, error);
}

void SetBoxContext(const std::string& during) {
    gDuring = during;
}

void SetBoxesQuiet(bool quiet) {
    gQuiet = quiet;
}

std::vector<ShownBox> TakeShownBoxes() {
    std::vector<ShownBox> shown;
    // The swap hands over the records without copying and leaves gShown empty for the next
    // command.
    shown.swap(gShown);
    return shown;
}

size_t ShownBoxCount() {
    return gCount;
}

} // namespace Mfxhost
