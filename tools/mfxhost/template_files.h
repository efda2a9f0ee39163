// The files of a new extension's project, as mfxhost new writes them: the example
// extension's, made a new one's by the rules of new_extension.cmake, and the project's
// own, where "@NAME@" and "@IDENTIFIER@" in a file's name or text stand for the
// extension's name and identifier.
#pragma once

#include <cstddef>

namespace Mfxhost {

struct TemplateFile {
    const char* name; // in the new folder, "/" between folders
    const unsigned char* bytes;
    size_t size;
    bool program; // written executable (the project's run scripts)
};

extern const TemplateFile kTemplateFiles[];
extern const size_t kTemplateFileCount;

} // namespace Mfxhost
