// The module's own files: one beside the module or the host, else the copy carried in
// the module's resources.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Kestrune {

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

} // namespace Kestrune
