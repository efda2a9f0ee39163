// Message boxes for the user: the title suffix, the editor's modality and the
// fallback box when a text cannot be formatted.
#include "framework/base/diagnostics.h"
#include "framework/base/module_state.h"
#include "platform/os.h"

#include <new>

namespace Kestrune {

namespace {

constexpr size_t kBoxTextCapacity = 4096;
constexpr char16_t kFormatFailure[] =
    u"Failed to format a message box. Contact extension developer.";

int32_t ShowWithSuffix(const char16_t* title, const char16_t* text, uint32_t flags) {
    if (!title) title = u"";
    try {
        const std::u16string full = title + TitleSuffix();
        return Os::ShowMessageBox(MainWindow, text, full.c_str(), flags);
    } catch (const std::bad_alloc&) {
        // Without memory for the title the user still gets the message.
        return Os::ShowMessageBox(MainWindow, text, title, flags);
    }
}

} // namespace

const std::u16string& TitleSuffix() {
    static const std::u16string suffix = std::u16string(u" - ") + ExtensionName;
    return suffix;
}

int32_t ShowMessageBoxArgs(const char16_t* title, uint32_t flags, const char16_t* format,
                           const FormatArg* args, size_t count) {
    // Only on the editor's main thread is MainWindow the active owner, so only there
    // may the box take the task and the foreground. OR, not add: a caller that already
    // asked for the foreground must not get 0x20000 instead.
    if (RunMode == RunModes::Editor && Os::CurrentThreadId() == MainThreadID &&
        (flags & (kBoxSystemModal | kBoxTaskModal)) == 0)
        flags |= kBoxTaskModal | kBoxSetForeground;

    char16_t text[kBoxTextCapacity];
    const int32_t written = SecureFormatArgs(text, kBoxTextCapacity, format, args, count);
    if (written > 0) return ShowWithSuffix(title, text, flags);

    ShowWithSuffix(title, kFormatFailure, kBoxIconError);
    if (Os::DebuggerPresent()) Os::DebugBreak();
    return kBoxAnswerCancel;
}

} // namespace Kestrune
