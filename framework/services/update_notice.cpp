// Update notices: the boxes for each result and the label painted over the icon.
#include "framework/services/update_notice.h"

#include "framework/base/diagnostics.h"
#include "framework/base/host_functions.h"
#include "framework/base/module_state.h"
#include "framework/base/settings.h"
#include "framework/definition/sdk.h"
#include "framework/services/update_check.h"
#include "framework/services/update_check_testing.h"
#include "framework/services/update_status.h"
#include "host/surfaces.h"
#include "platform/os.h"

#include <cstdint>

namespace Kestrune {

namespace {

// Shows the result of the finished update check in the editor, once. ShowUpdateNotice returns at
// once while the status is Pending; after that it marks the notice as shown, gives up the thread
// handle and picks a box by kind. Updates and reinstalls go through ShowLabelAndBox, which paints
// a label on the SDK's icon and then calls ShowUpdateBox, where settings or the message's length
// decide whether a box appears. noticeShown has no lock, so these calls belong on the editor's
// thread.
bool noticeShown = false;

constexpr int32_t kIconWidth = 32;
// Rows of the icon's alpha bytes are this far apart (the width is checked first).
constexpr int32_t kAlphaPitch = 32;
constexpr uint32_t kTextFormat = 0x800;

struct LabelLine {
    const char16_t* text;
    Host::SurfaceRect rect;
};
// lineCount tells how many of the three lines are filled. An unfilled one has a null text, which
// TextLength would read through, so a layout's count has to match its lines.
struct LabelLayout {
    Host::SurfaceRect background;
    uint32_t backgroundColour;
    uint32_t textColour;
    LabelLine lines[3];
    int lineCount;
};

// Colours are 0x00BBGGRR.
const LabelLayout kMajorLabel = {
    {1, 8, 30, 27},
    0x505050,
    0x0000F0,
    {{u"MAJOR", {2, 7, 32, 32}}, {u"UPDATE", {1, 13, 32, 32}}, {u"NEEDED", {2, 19, 32, 32}}},
    3};
// Right and Bottom lie just outside the area in PaintLabel's alpha loop: this background covers
// columns 1 to 30 and rows 18 to 30.
const LabelLayout kMinorLabel = {{1, 18, 31, 31},
                                 0x3C3C3C,
                                 0xB4B400,
                                 {{u"UPDATE", {1, 17, 32, 32}}, {u"NEEDED", {2, 23, 32, 32}}},
                                 2};
const LabelLayout kReinstallLabel = {{1, 18, 31, 31},
                                     0x3C3C3C,
                                     0x0000B4,
                                     {{u"REINSTL", {1, 17, 32, 32}}, {u"NEEDED", {2, 23, 32, 32}}},
                                     2};

// The font of the label texts; released when the notice is done.
class LabelFont {
  public:
    LabelFont() {
        Os::FontRequest request{};
        request.face = u"Small Fonts";
        request.height = 8;
        request.width = 0;
        request.weight = 400;
        request.charSet = 0;
        request.quality = 4;
        request.pitchAndFamily = 0x30;
        font_ = Os::CreateGdiFont(request);
    }
    ~LabelFont() { Os::DeleteGdiFont(font_); }
    // Copying is off because two owners would delete the same font.
    LabelFont(const LabelFont&) = delete;
    LabelFont& operator=(const LabelFont&) = delete;
    void* Handle() const { return font_; }

  private:
    Os::Font* font_ = nullptr;
};

int32_t TextLength(const char16_t* text) {
    int32_t length = 0;
    while (text[length])
        ++length;
    return length;
}

void PaintLabel(Host::Surface* icon, const LabelLayout& layout, void* font) {
    const Host::SurfaceRect& back = layout.background;
    // Transparent pixels would hide the label, so the alpha under its background is made opaque
    // (255) before painting.
    if (Mmfs2_HasAlpha(icon)) {
        int32_t pitch = 0;
        uint8_t* alpha = Mmfs2_LockAlpha(icon, &pitch);
        if (alpha) {
            // An icon 32 wide but shorter than the label has fewer rows to make opaque.
            // The icon exists only when the host gave its height function.
            const int32_t height = TheHostFunctions().Height(icon);
            // For the major label on an icon 20 high, rows 8 to 19 are set instead of 8 to 26; the
            // first byte written is 8 * 32 + 1 = 257.
            const int32_t bottom = back.Bottom < height ? back.Bottom : height;
            for (int32_t y = back.Top; y < bottom; ++y)
                for (int32_t x = back.Left; x < back.Right; ++x)
                    alpha[y * kAlphaPitch + x] = 255;
            Mmfs2_UnlockAlpha(icon);
        }
    }
    // The background goes first, since filling it after the text would cover the text.
    Mmfs2_FillRect(icon, &back, layout.backgroundColour);
    for (int i = 0; i < layout.lineCount; ++i) {
        // A copy, because the layouts are const and the call gets a pointer it may write through.
        Host::SurfaceRect rect = layout.lines[i].rect;
        Mmfs2_DrawText(icon, layout.lines[i].text, TextLength(layout.lines[i].text), &rect,
                       kTextFormat, layout.textColour, font, 1, 0, 0, 1, 0, 0, 8);
    }
}

// Only a web address is handed to the shell: nothing else may be opened or run.
bool IsWebAddress(const std::u16string& url) {
    auto startsWith = [&](const char* prefix) {
        size_t i = 0;
        for (; prefix[i]; ++i) {
            if (i >= url.size()) return false;
            char16_t c = url[i];
            if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
            if (c != static_cast<char16_t>(prefix[i])) return false;
        }
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

// before + the extension's name + after.
std::u16string Named(const char16_t* before, const char16_t* after) {
    // The conversion to std::u16string in the middle makes both plus signs join strings; two bare
    // pointers could not be added.
    return before + std::u16string(ExtensionName) + after;
}

// A plain Yes/No box without owner; Yes opens the address.
void AskToOpen(const std::u16string& text, const std::u16string& title, uint32_t flags,
               const std::u16string& url) {
    if (Os::ShowMessageBox(nullptr, text.c_str(), title.c_str(), flags) == kBoxAnswerYes &&
        IsWebAddress(url))
        Os::ShellOpen(url.c_str());
}

// In a Yes/No box the second button is No, so pressing Enter straight away does not open the
// address. The reinstall box leaves this flag out and starts on Yes.
constexpr uint32_t kDefaultButtonSecond = 0x100;

void ShowUpdateBox(UpdateStatusKind kind, const std::u16string& message,
                   const std::u16string& url) {
    switch (kind) {
    case UpdateStatusKind::MajorUpdate:
        // Any value other than "false" lets this box appear, while the minor update below needs
        // exactly "true". Neither setting affects the label.
        if (ReadSetting("MsgBoxForMajorUpdate") == "false") return;
        if (url.empty())
            InfoBox(u"Update notice", u"Major update for %s:\n%ls", ExtensionName, message);
        else
            AskToOpen(Named(u"Major update for ", u":\n") + message, Named(u"", u" update notice"),
                      kBoxYesNo | kBoxIconInfo | kDefaultButtonSecond, url);
        return;
    case UpdateStatusKind::MinorUpdate:
        if (ReadSetting("MsgBoxForMinorUpdate") != "true") return;
        if (url.empty())
            InfoBox(u"update notice", u"Minor update for %s:\n%ls", ExtensionName, message);
        else
            AskToOpen(Named(u"Minor update for ", u":\n") + message, Named(u"", u" update notice "),
                      kBoxYesNo | kBoxIconInfo | kDefaultButtonSecond, url);
        return;
    case UpdateStatusKind::ReinstallNeeded:
        // A message of three characters or fewer gets no box; a label painted before this call
        // stays.
        if (message.size() <= 3) return;
        if (url.empty())
            InfoBox(u"Reinstall needed", u"Reinstalled needed for %s:\n%ls", ExtensionName,
                    message);
        else
            AskToOpen(Named(u"Reinstall needed for ", u":\n") + message, Named(u"", u" error"),
                      kBoxYesNo | kBoxIconError, url);
        return;
    default:
        return;
    }
}

void ShowLabelAndBox(UpdateStatusKind kind) {
    Host::Surface* icon = Tarn::SDKPointer ? Tarn::SDKPointer->Icon : nullptr;
    // Without an icon of its own (a host without the surface functions) there is no label
    // to paint, but the user still learns of the update.
    if (!icon) {
        ShowUpdateBox(kind, TheUpdateStatus.message, TheUpdateStatus.url);
        return;
    }
    // PaintLabel's byte offsets hold for a width of 32 alone, so another width gets this error box
    // in place of both the label and the update box.
    if (Mmfs2_Width(icon) != kIconWidth) {
        ErrorBox(u"Kestrune error", u"%s's icon width is not 32. Contact the extension developer.",
                 ExtensionName);
        return;
    }
    LabelFont font;
    // ShowUpdateNotice passes just three kinds, so the last choice means ReinstallNeeded.
    const LabelLayout& layout = kind == UpdateStatusKind::MajorUpdate   ? kMajorLabel
                                : kind == UpdateStatusKind::MinorUpdate ? kMinorLabel
                                                                        : kReinstallLabel;
    PaintLabel(icon, layout, font.Handle());
    ShowUpdateBox(kind, TheUpdateStatus.message, TheUpdateStatus.url);
}

} // namespace

void ResetUpdateNoticeForTesting() {
    noticeShown = false;
}

bool UpdateNoticeShown() {
    return noticeShown;
}

void ShowUpdateNotice() {
    if (noticeShown) return;
    const UpdateStatusKind kind = ReadUpdateKind();
    if (kind == UpdateStatusKind::Pending) return; // the next drawing looks again
    // Set before a box opens: a message box keeps handling window messages, so another drawing can
    // call this again while it is up and must return at the first test.
    noticeShown = true;
    // Closing the handle does not stop the thread. With the handle null, StopUpdateCheck has
    // nothing left to wait for.
    Os::CloseThread(UpdateThreadHandle);
    UpdateThreadHandle = nullptr;

    // The thread wrote message, log and url before it left Pending and writes them no more.
    const UpdateStatus& status = TheUpdateStatus;
    switch (kind) {
    case UpdateStatusKind::CheckError:
        ErrorBox(u"Update check error",
                 u"Error occurred while checking for extension updates:\n%hs", status.log);
        break;
    case UpdateStatusKind::ExtDevError:
        ErrorBox(u"Update check error",
                 u"Extension developer error occurred while checking for extension updates:\n%ls",
                 status.message);
        break;
    case UpdateStatusKind::SDKUpdate:
        WarningBox(u"SDK update notice", u"SDK update for %s:\n%ls", ExtensionName, status.message);
        break;
    case UpdateStatusKind::MajorUpdate:
    case UpdateStatusKind::MinorUpdate:
    case UpdateStatusKind::ReinstallNeeded:
        ShowLabelAndBox(kind);
        break;
    // Disabled and NothingToReport end here without a box.
    default:
        break;
    }
}

} // namespace Kestrune
