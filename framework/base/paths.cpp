// Module and host paths, cached for the process's life, and the path view helpers.
#include "framework/base/paths.h"
#include "framework/base/module_state.h"
#include "platform/os.h"

#include <mutex>
#include <vector>

namespace Kestrune {

namespace {

constexpr uint32_t kLongPathCapacity = 65536;

// The mutex guards the flags and both strings. Callers receive views into these strings, not
// copies, so a string must stay unchanged once its flag is set, until a reset.
struct PathCache {
    std::mutex mutex;
    bool moduleKnown = false;
    std::u16string modulePath;
    bool hostKnown = false;
    std::u16string hostPath;
};

PathCache& Cache() {
    static PathCache cache;
    return cache;
}

// Folds A to Z only; accented letters still compare by exact value.
char16_t AsciiLower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c;
}

// The host's runtime copy runs as "<something>.tmp\stdrt.exe" and names the real
// application on its command line after /SF; without that part the copy is the path.
std::u16string RedirectStandardRuntime(const std::u16string& path) {
    const PathView view{path.data(), path.size()};
    if (path.size() < 14 || !EndsWithText(view, u".tmp\\stdrt.exe")) return path;
    const std::u16string commandLine = Os::CommandLine();
    static const char16_t kMarker[] = u" /SF \"";
    const size_t start = commandLine.find(kMarker);
    if (start == std::u16string::npos) return path;
    // Skips the six units of the marker, opening quote included. With /SF "C:\A.exe" the result is
    // C:\A.exe, without quotes; an unclosed or empty pair of quotes leaves the path as it was.
    const size_t first = start + (sizeof(kMarker) / sizeof(char16_t) - 1);
    const size_t end = commandLine.find(u'"', first);
    if (end == std::u16string::npos || end == first) return path;
    return commandLine.substr(first, end - first);
}

} // namespace

namespace Detail {
// Views handed out earlier must not be used after this, since the strings behind them are cleared.
void ResetPathCaches() {
    PathCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.moduleKnown = cache.hostKnown = false;
    cache.modulePath.clear();
    cache.hostPath.clear();
}
} // namespace Detail

std::u16string ReadModuleFileName(Os::Module* module) {
    char16_t buffer[kPathCapacity];
    const uint32_t length = Os::ModuleFileName(module, buffer, kPathCapacity);
    // A length equal to the capacity means the name was cut, so it goes on to the large buffer; 0
    // means the call failed and ends with an empty text.
    if (length > 0 && length < kPathCapacity) {
        const uint32_t longLength = Os::LongPathName(buffer, buffer, kPathCapacity);
        if (longLength > 0 && longLength < kPathCapacity) return std::u16string(buffer, longLength);
    } else if (length == 0) {
        return std::u16string();
    }
    // Too long for the short buffer, or no long form that fits: the system's own
    // answer in a buffer large enough for any path.
    try {
        std::vector<char16_t> large(kLongPathCapacity);
        const uint32_t largeLength = Os::ModuleFileName(module, large.data(), kLongPathCapacity);
        if (largeLength == 0 || largeLength >= kLongPathCapacity) return std::u16string();
        return std::u16string(large.data(), largeLength);
    } catch (const std::bad_alloc&) {
        return std::u16string();
    }
}

PathView ModuleFolder(FolderMode mode) {
    PathCache& cache = Cache();
    {
        std::lock_guard<std::mutex> lock(cache.mutex);
        if (!cache.moduleKnown) {
            cache.modulePath = ReadModuleFileName(ModuleHandle);
            // Set even when the read gave an empty path, so a failure is remembered until the next
            // reset.
            cache.moduleKnown = true;
        }
    }
    const std::u16string& path = cache.modulePath;
    size_t length = path.size();
    while (length > 0 && !IsPathSeparator(path[length - 1]))
        --length;
    PathView view{path.data(), length};
    if (mode == FolderMode::WithoutUnicode) {
        // Only a whole folder named Unicode goes, not the end of "MyUnicode\".
        PathView stripped = view;
        if (StripSuffix(stripped, u"Unicode\\") &&
            (stripped.length == 0 || IsPathSeparator(stripped.text[stripped.length - 1])))
            view = stripped;
    }
    return view;
}

PathView HostExecutablePath() {
    PathCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (!cache.hostKnown) {
        // A null module asks for the process's own executable.
        cache.hostPath = RedirectStandardRuntime(ReadModuleFileName(nullptr));
        cache.hostKnown = true;
    }
    return PathView{cache.hostPath.data(), cache.hostPath.size()};
}

bool EndsWithText(PathView view, const char16_t* suffix) {
    if (!suffix || (!view.text && view.length)) return false;
    const size_t suffixLength = std::char_traits<char16_t>::length(suffix);
    // Must come before the subtraction below, which would wrap around for a suffix longer than the
    // view.
    if (suffixLength > view.length) return false;
    const char16_t* tail = view.text + (view.length - suffixLength);
    for (size_t i = 0; i < suffixLength; ++i)
        if (AsciiLower(tail[i]) != AsciiLower(suffix[i])) return false;
    return true;
}

// Only the length shrinks, and only on a match; on false the view is untouched.
bool StripSuffix(PathView& view, const char16_t* suffix) {
    if (!EndsWithText(view, suffix)) return false;
    view.length -= std::char_traits<char16_t>::length(suffix);
    return true;
}

bool FileExists(const char16_t* path) {
    if (!path || !*path) return false;
    const uint32_t attributes = Os::FileAttributes(path);
    return attributes != Os::kInvalidFileAttributes &&
           (attributes & Os::kFileAttributeDirectory) == 0;
}

} // namespace Kestrune
