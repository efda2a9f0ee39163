// The files of a new extension, as mfxhost new writes them: the example extension's, made
// a new one's by the rules of new_extension.cmake, where "@NAME@" and "@IDENTIFIER@" in a
// file's name or text stand for the extension's name and identifier.
#pragma once

#include <cstddef>

namespace Mfxhost {

struct TemplateFile {
    const char* name; // in the new folder
    const unsigned char* bytes;
    size_t size;
};

extern const TemplateFile kTemplateFiles[];
extern const size_t kTemplateFileCount;

} // namespace Mfxhost
