// The files of a new extension, as mfxhost new writes them: "@NAME@", "@IDENTIFIER@" in a
// file's name or text stand for the extension's name and identifier (the same
// placeholders CMake's configure_file(@ONLY) fills, which the tests use to build one).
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
