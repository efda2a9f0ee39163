// Which host loaded the module, in which mode and language, and where the module's
// own files are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Host {
struct MainRecord;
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

// Environment detection, the first part of Initialize: LanguageCode, MainThreadID,
// IsFusion25, MainWindow, IsWine, RunMode and, in the Quiet and Editor modes, the
// host's language. Answers false (after its error box) when the system library
// "ntdll.dll" cannot be found.
bool DetectEnvironment(const Host::MainRecord* record, bool quiet);

// The host's language ID (1033 by default): registry for Fusion 2.5, else string 720
// of the host executable loaded as a data file.
uint32_t HostLanguageId(const Host::MainRecord* record);
// "FR" for 1036, "JP" for 1041, "EN" otherwise.
const char16_t* LanguageCodeFor(uint32_t languageId);

// The full path of a module (null = the host executable), in its long form when it
// fits 260 units; empty when the system cannot report it.
std::u16string ReadModuleFileName(void* module);

enum class FolderMode { AsIs, WithoutUnicode };
// The module's folder with its trailing backslash; WithoutUnicode also drops a final
// folder named "Unicode" (case ignored). Cached module path; valid for the process's
// life.
PathView ModuleFolder(FolderMode mode);
// The host executable's path, with the stdrt.exe redirection. Cached.
PathView HostExecutablePath();

// '\' or '/': Windows accepts either between path parts.
inline bool IsPathSeparator(char16_t c) {
    return c == u'\\' || c == u'/';
}

// Shortens view by suffix when it ends with it (ASCII case ignored).
bool StripSuffix(PathView& view, const char16_t* suffix);
bool EndsWithText(PathView view, const char16_t* suffix);
// True for an existing file that is not a folder.
bool FileExists(const char16_t* path);

// Full path of the first sibling file found for this extension ("json", "png"), or empty.
std::u16string GetSiblingPath(const char16_t* extension);

enum class SiblingResult { NotFound = 0, File = 1, Resource = 2 };
struct SiblingData {
    SiblingResult result = SiblingResult::NotFound;
    const uint8_t* data =
        nullptr; // File: malloc'd size + 1 bytes, last one zero; Resource: read-only
    size_t size = 0;
};
// A sibling file, else the module's "TARN" resource of that ID. A sibling that cannot
// be opened answers NotFound quietly (the resource is not tried); a failed allocation,
// read, resource load or lock is shown in an error box and answers NotFound.
SiblingData LoadSiblingOrResource(const char16_t* extension, uint32_t resourceId);
// Releases what LoadSiblingOrResource gave (only File data is freed).
void ReleaseSiblingData(SiblingData& data);

// True when the host's build is at least 254, its version at least 0x0200 and bit 15
// of the version word is clear. The first answer is kept for the process's life; a
// record without a version function answers false and is not kept.
bool HostIsCompatible(const Host::MainRecord* record);

} // namespace Kestrune
