// Message boxes for the user, log lines for the developer, and UTF-8 <-> UTF-16.
#pragma once

#include "framework/base/format.h"
#include "host/abi.h"

#include <cstdint>
#include <string>

namespace Kestrune {

// Box flags as Win32 defines them.
constexpr uint32_t kBoxOk = 0x0;
constexpr uint32_t kBoxYesNo = 0x4;
constexpr uint32_t kBoxIconError = 0x10;
constexpr uint32_t kBoxIconWarning = 0x30;
constexpr uint32_t kBoxIconInfo = 0x40;
constexpr uint32_t kBoxSystemModal = 0x1000;
constexpr uint32_t kBoxTaskModal = 0x2000;
constexpr uint32_t kBoxSetForeground = 0x10000;
constexpr int32_t kBoxAnswerOk = 1;
constexpr int32_t kBoxAnswerCancel = 2;
constexpr int32_t kBoxAnswerYes = 6;
constexpr int32_t kBoxAnswerNo = 7;

// The title suffix every box carries: " - " and the extension's name.
const std::u16string& TitleSuffix();

// Formats and shows a modal box titled title + TitleSuffix(). Answers the button code;
// when the text cannot be formatted (bad format, too long for 4096 units, empty), shows
// the fixed failure text instead, breaks into an attached debugger and answers 2.
int32_t ShowMessageBoxArgs(const char16_t* title, uint32_t flags, const char16_t* format,
                           const FormatArg* args, size_t count);

template <typename... Args>
int32_t ShowMessageBox(const char16_t* title, uint32_t flags, const char16_t* format,
                       const Args&... args) {
    const FormatArg list[sizeof...(Args) + 1] = {MakeFormatArg(args)...};
    return ShowMessageBoxArgs(title, flags, format, list, sizeof...(Args));
}
template <typename... Args>
int32_t ErrorBox(const char16_t* title, const char16_t* format, const Args&... args) {
    return ShowMessageBox(title, kBoxIconError, format, args...);
}
template <typename... Args>
int32_t InfoBox(const char16_t* title, const char16_t* format, const Args&... args) {
    return ShowMessageBox(title, kBoxIconInfo, format, args...);
}
template <typename... Args>
int32_t WarningBox(const char16_t* title, const char16_t* format, const Args&... args) {
    return ShowMessageBox(title, kBoxIconWarning, format, args...);
}
template <typename... Args>
int32_t WarningYesNoBox(const char16_t* title, const char16_t* format, const Args&... args) {
    return ShowMessageBox(title, kBoxIconWarning | kBoxYesNo, format, args...);
}

// Formats one line (at most 2047 units, truncated with "... [truncated]" keeping the
// format's line ending) and writes it to the debugger output: UTF-16 on Windows,
// UTF-8 under Wine. priority is not used to filter. Thread-safe.
void LogLineArgs(int32_t priority, const char16_t* format, const FormatArg* args, size_t count);

template <typename... Args>
void LogLine(int32_t priority, const char16_t* format, const Args&... args) {
    const FormatArg list[sizeof...(Args) + 1] = {MakeFormatArg(args)...};
    LogLineArgs(priority, format, list, sizeof...(Args));
}

// Developer trace of the property code: writes nothing. Where KESTRUNE_CHECK_TRACE is
// defined (the builds the Linux tests and fuzzers run), each line is still formatted, and a
// format that does not fit its arguments stops the program, so a wrong trace line cannot
// wait silently for the build that prints it.
#ifdef KESTRUNE_CHECK_TRACE
void CheckTraceFormat(const char16_t* format, const FormatArg* args, size_t count);
template <typename... Args> inline void TraceLine(const char16_t* format, const Args&... args) {
    const FormatArg list[sizeof...(Args) + 1] = {MakeFormatArg(args)...};
    CheckTraceFormat(format, list, sizeof...(Args));
}
#else
template <typename... Args> inline void TraceLine(const char16_t*, const Args&...) {}
#endif

// For a catch that must not let an exception go on (towards the host, or out of a
// destructor): one line naming where it stopped. Never throws.
void LogSwallowedException(const char16_t* where) noexcept;

// Decodes one character of UTF-8 from at most length bytes (length > 0) into *out and
// answers the bytes it used, at least 1. An invalid sequence gives U+FFFD and uses its
// longest valid beginning (at least one byte), as Windows' conversion does.
size_t DecodeUtf8(const char* text, size_t length, char32_t* out);

// UTF-8 -> UTF-16 of exactly length bytes; invalid sequences become U+FFFD.
std::u16string Utf8ToWide(const char* text, size_t length);
inline std::u16string Utf8ToWide(const std::string& text) {
    return Utf8ToWide(text.data(), text.size());
}
// UTF-16 -> UTF-8 of exactly length units; unpaired surrogates become U+FFFD.
std::string WideToUtf8(const char16_t* text, size_t length);
inline std::string WideToUtf8(const std::u16string& text) {
    return WideToUtf8(text.data(), text.size());
}
// Converts the zero-terminated source, terminator included, into destination
// (capacity units). Never writes past capacity and always leaves a terminated text:
// a text that does not fit is cut at a whole character. Answers destination.
char16_t* Utf8ToWideBuffer(char16_t* destination, const char* source, size_t capacity);
// A new zero-terminated UTF-16 copy from malloc (at least one unit); the caller frees it.
// Null only when memory runs out.
char16_t* Utf8ToWideAlloc(const char* source);

} // namespace Kestrune

// The run-time's invalid-parameter handler; exported under this name. Logs, shows its
// box and returns, so the failing run-time function returns its error result.
KESTRUNE_EXPORT void Kestrune_Invalid_Parameter(const char16_t* expression,
                                                const char16_t* function, const char16_t* file,
                                                uint32_t line, uintptr_t reserved);
