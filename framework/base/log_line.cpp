// Developer lines on the debugger output: one process buffer, cut lines marked and
// keeping their line ending, UTF-8 under Wine whose debugger channel is 8-bit.
#include "framework/base/diagnostics.h"
#include "framework/base/module_state.h"
#include "platform/os.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>

namespace Kestrune {

namespace {

constexpr size_t kLogCapacity = 2048;
constexpr size_t kMarkerStart = 2030;
constexpr char16_t kTruncatedMarker[] = u"... [truncated]";
static_assert(sizeof(kTruncatedMarker) / sizeof(char16_t) - 1 == 2045 - kMarkerStart,
              "the marker fills units 2030 to 2044");

std::mutex& LogMutex() {
    static std::mutex mutex;
    return mutex;
}
char16_t LogBuffer[kLogCapacity];

// Marks a cut line and gives it back the line ending of its format.
void MarkTruncated(const char16_t* format) {
    for (size_t i = 0; kTruncatedMarker[i]; ++i)
        LogBuffer[kMarkerStart + i] = kTruncatedMarker[i];
    const size_t formatLength = std::char_traits<char16_t>::length(format);
    if (formatLength >= 2 && format[formatLength - 2] == u'\r') {
        LogBuffer[2045] = u'\r';
        LogBuffer[2046] = u'\n';
        LogBuffer[2047] = 0;
    } else if (formatLength >= 1 && format[formatLength - 1] == u'\n') {
        LogBuffer[2045] = u'\n';
        LogBuffer[2046] = 0;
    } else {
        LogBuffer[2045] = 0;
    }
}

} // namespace

void LogLineArgs(int32_t, const char16_t* format, const FormatArg* args, size_t count) {
    if (!format) return;
    std::lock_guard<std::mutex> lock(LogMutex());
    // Plain formatting, not the secure one: the invalid-parameter handler logs, and must
    // not be re-entered from here while this lock is held.
    FormatResult result = FormatArgs(LogBuffer, kLogCapacity, format, args, count, nullptr);
    if (result == FormatResult::BadFormat) {
        // The developer still learns which line failed: its format, as text.
        const FormatArg asText[] = {MakeFormatArg(format)};
        result = FormatArgs(LogBuffer, kLogCapacity, u"%s", asText, 1, nullptr);
    }
    if (result == FormatResult::Truncated) MarkTruncated(format);

    if (!IsWine) {
        Os::DebugOutput(LogBuffer);
        return;
    }
    try {
        const std::string narrow =
            WideToUtf8(LogBuffer, std::char_traits<char16_t>::length(LogBuffer));
        Os::DebugOutputNarrow(narrow.c_str());
    } catch (const std::bad_alloc&) {
        // Nothing can be said without memory; the line is lost.
    }
}

void LogSwallowedException(const char16_t* where) noexcept {
    try {
        LogLine(0, u"%s: stopped an exception here so that it does not reach the host.\n",
                where ? where : u"?");
    } catch (...) {
        // The log itself failed (its lock): there is nowhere left to say so.
    }
}

#ifdef KESTRUNE_CHECK_TRACE
void CheckTraceFormat(const char16_t* format, const FormatArg* args, size_t count) {
    char16_t line[kLogCapacity];
    if (FormatArgs(line, kLogCapacity, format, args, count, nullptr) != FormatResult::BadFormat)
        return;
    const FormatArg asText[] = {MakeFormatArg(format)};
    LogLineArgs(0, u"TraceLine format does not fit its arguments: %s\n", asText, 1);
    // The simulated debugger output may be a test's record; say it where a person sees it.
    std::fprintf(stderr, "TraceLine format does not fit its arguments: %s\n",
                 WideToUtf8(format).c_str());
    std::abort();
}
#endif

} // namespace Kestrune
