// Where the module and its host live on disk, cached for the process's life, and the
// path view helpers every later step uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Os {
struct Module;
}

namespace Kestrune {

// Paths are built in buffers of this many units; longer paths count as not found.
constexpr size_t kPathCapacity = 260;

// A view into a wide text: shortened without copying.
struct PathView {
    const char16_t* text;
    size_t length;
    std::u16string str() const { return std::u16string(text, length); }
};

// The full path of a module (null = the host executable), in its long form when it
// fits 260 units; empty when the system cannot report it.
std::u16string ReadModuleFileName(Os::Module* module);

enum class FolderMode { AsIs, WithoutUnicode };
// The module's folder with its trailing backslash; WithoutUnicode also drops a final
// folder named "Unicode" (case ignored). Cached module path; valid for the process's
// life.
PathView ModuleFolder(FolderMode mode);
// The host executable's path, with the stdrt.exe redirection. Cached.
PathView HostExecutablePath();

// '\' or '/': Windows accepts either between path components.
inline bool IsPathSeparator(char16_t c) {
    return c == u'\\' || c == u'/';
}

// Shortens view by suffix when it ends with it (ASCII case ignored).
bool StripSuffix(PathView& view, const char16_t* suffix);
bool EndsWithText(PathView view, const char16_t* suffix);
// True for an existing file that is not a folder.
bool FileExists(const char16_t* path);

} // namespace Kestrune
