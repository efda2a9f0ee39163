// The module's own files: a file beside the module or the host wins over the copy
// embedded in the module's resources.
#include "framework/module/sibling_files.h"
#include "framework/base/diagnostics.h"
#include "framework/base/module_state.h"
#include "framework/base/paths.h"
#include "platform/os.h"

#include <algorithm>
#include <cstdlib>

namespace Kestrune {

namespace {

// Units for a name such as "EN.json" with its terminator; GetSiblingPath shows a box for a name
// that Format can't fit.
constexpr size_t kSiblingNameCapacity = 32;
constexpr char16_t kLoadFailureTitle[] = u"LoadSiblingOrResource fail";

// Candidates beside the module, then beside the host and in its Data/Runtime folder.
// Every path lives in a 260-unit buffer; one that does not fit is not a candidate.
std::u16string FindSibling(const char16_t* name) {
    char16_t modulePath[kPathCapacity];
    const uint32_t moduleLength = Os::ModuleFileName(ModuleHandle, modulePath, kPathCapacity);
    // 0 means the call failed; a length that fills the buffer is treated as a cut-off path and not
    // searched.
    if (moduleLength == 0 || moduleLength >= kPathCapacity) return std::u16string();
    size_t dot = moduleLength;
    // Moves dot to just after the last dot of the file name. The stop at a separator keeps a dot
    // in a folder name from being taken: "C:/a.b/Ext.mfx" gives 11, while "C:/a.b/Ext" stops at 7,
    // behind the slash, and is turned down by the next test.
    while (dot > 0 && modulePath[dot - 1] != u'.' && !IsPathSeparator(modulePath[dot - 1]))
        --dot;
    if (dot == 0 || modulePath[dot - 1] != u'.')
        return std::u16string(); // a module file name without an extension to replace
    // Finds where the bare file name begins, 7 for "C:/a.b/Ext.mfx", so that the same name can be
    // looked for in the host's folders.
    size_t fileStart = dot;
    while (fileStart > 0 && !IsPathSeparator(modulePath[fileStart - 1]))
        --fileStart;
    const size_t nameLength = std::char_traits<char16_t>::length(name);

    // The module's path with everything after its last dot replaced by the name.
    if (dot + nameLength < kPathCapacity) {
        // The strict comparison above leaves one unit for the terminator, which the second copy
        // brings along as the name's unit nameLength.
        char16_t candidate[kPathCapacity];
        std::copy(modulePath, modulePath + dot, candidate);
        std::copy(name, name + nameLength + 1, candidate + dot);
        if (FileExists(candidate)) return std::u16string(candidate, dot + nameLength);
    }

    // The part up to and including the dot plus the new name: "Ext." and "json" give 11 - 7 + 4 =
    // 8 units.
    const size_t fileNameLength = dot - fileStart + nameLength;
    if (fileNameLength >= kPathCapacity) return std::u16string();
    char16_t fileName[kPathCapacity];
    std::copy(modulePath + fileStart, modulePath + dot, fileName);
    std::copy(name, name + nameLength + 1, fileName + (dot - fileStart));

    char16_t hostFolder[kPathCapacity];
    // A null module asks for the path of the running executable, which is the host.
    const uint32_t hostLength = Os::ModuleFileName(nullptr, hostFolder, kPathCapacity);
    if (hostLength == 0 || hostLength >= kPathCapacity) return std::u16string();
    size_t cut = hostLength;
    while (cut > 0 && !IsPathSeparator(hostFolder[cut - 1]))
        --cut;
    if (cut == 0) return std::u16string();
    // Cuts at the separator itself, as the patterns below supply their own: "C:/Host/app.exe" has
    // cut 8 and becomes "C:/Host".
    hostFolder[cut - 1] = 0;

    for (const char16_t* pattern : {u"%s/%s", u"%s/Data/Runtime/%s"}) {
        char16_t candidate[kPathCapacity];
        size_t written = 0;
        // A path too long for the buffer only drops this candidate; the loop still tries the next
        // folder.
        if (Format(candidate, kPathCapacity, &written, pattern,
                   static_cast<const char16_t*>(hostFolder),
                   static_cast<const char16_t*>(fileName)) == FormatResult::Ok &&
            FileExists(candidate))
            return std::u16string(candidate, written);
    }
    return std::u16string();
}

// Shows the reason and answers NotFound, so a caller can't tell a failed load from an absent file
// by the result alone.
SiblingData LoadFailure(const char16_t* text) {
    ErrorBox(kLoadFailureTitle, u"%s", text);
    return SiblingData{};
}

} // namespace

// The language's own file goes first: with LanguageCode "EN" and "json", "Ext.EN.json" is looked
// for in every folder before "Ext.json" is tried in any. A language file in Data/Runtime therefore
// wins over a plain one beside the module.
std::u16string GetSiblingPath(const char16_t* extension) {
    char16_t name[kSiblingNameCapacity];
    size_t written = 0;
    if (!extension ||
        Format(name, kSiblingNameCapacity, &written, u"%s.%s",
               static_cast<const char16_t*>(LanguageCode), extension) != FormatResult::Ok) {
        ErrorBox(u"GetSiblingPath fail", u"Invalid file extension %s", extension);
        return std::u16string();
    }
    std::u16string found = FindSibling(name);
    if (found.empty()) found = FindSibling(extension);
    return found;
}

SiblingData LoadSiblingOrResource(const char16_t* extension, uint32_t resourceId) {
    const std::u16string path = GetSiblingPath(extension);
    if (!path.empty()) {
        int32_t crtError = 0;
        Os::File* file = Os::OpenRead(path.c_str(), true, &crtError);
        // A file that is there but cannot be opened counts as absent; the embedded copy
        // is not a stand-in for a file the user placed.
        if (!file) return SiblingData{};
        const int64_t size = Os::FileSize(file);
        // A negative size is a failed query. Each early return from here on has to close the file
        // first.
        if (size < 0) {
            Os::CloseFile(file);
            return LoadFailure(u"Reading opened file resource into RAM failed");
        }
        // The limit keeps size + 1 within 32 bits and lets the size go to ReadFile uncut; a larger
        // file takes the out-of-memory path. The extra byte also means that an empty file asks for
        // one byte, not zero.
        uint8_t* data = size < int64_t(UINT32_MAX)
                            ? static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size) + 1))
                            : nullptr;
        if (!data) {
            Os::CloseFile(file);
            return LoadFailure(u"Out of memory");
        }
        data[size] = 0;
        const uint32_t read = Os::ReadFile(file, data, static_cast<uint32_t>(size), &crtError);
        Os::CloseFile(file);
        // A short read is a failure, since the rest of the buffer was never filled.
        if (read != static_cast<uint32_t>(size)) {
            std::free(data);
            return LoadFailure(u"Reading opened file resource into RAM failed");
        }
        SiblingData result;
        result.result = SiblingResult::File;
        result.data = data;
        result.size = static_cast<size_t>(size);
        return result;
    }

    // Reached only when no sibling path was found. The resource bytes are used in place and stay
    // the module's; unlike file data they get no terminating zero, so a reader must go by size.
    Os::ResourceInfo* resource = Os::FindModuleResource(ModuleHandle, resourceId, u"TARN");
    if (!resource) return SiblingData{};
    const uint32_t size = Os::ResourceSize(ModuleHandle, resource);
    Os::LoadedResource* loaded = Os::LoadResource(ModuleHandle, resource);
    if (!loaded) return LoadFailure(u"Could not load resource");
    const void* locked = Os::LockResource(loaded);
    if (!locked) return LoadFailure(u"Could not lock resource");
    SiblingData result;
    result.result = SiblingResult::Resource;
    result.data = static_cast<const uint8_t*>(locked);
    result.size = size;
    return result;
}

// The reset to NotFound drops the pointer, so a second call on the same object frees nothing.
void ReleaseSiblingData(SiblingData& data) {
    if (data.result == SiblingResult::File) std::free(const_cast<uint8_t*>(data.data));
    data = SiblingData{};
}

} // namespace Kestrune
