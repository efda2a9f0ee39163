// Win32 backend: attributes and binary reads through the run-time library, so that
// failures carry its errno as well as the Win32 error.
#include "platform/win32/win32.h"

#include <cerrno>
#include <cstdio>
#include <io.h>
#include <share.h>

namespace {

FILE* Stream(Os::File* file) {
    return reinterpret_cast<FILE*>(file);
}

} // namespace

namespace Os {

uint32_t FileAttributes(const char16_t* path) {
    return ::GetFileAttributesW(Win32::Wide(path));
}

File* OpenRead(const char16_t* path, bool denyWrite, int32_t* crtError) {
    int32_t ignored = 0;
    if (!crtError) crtError = &ignored;
    if (!path) {
        *crtError = EINVAL;
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    errno = 0;
    FILE* stream = denyWrite ? _wfsopen(Win32::Wide(path), L"rb", _SH_DENYWR)
                             : _wfopen(Win32::Wide(path), L"rb");
    *crtError = stream ? 0 : errno;
    return reinterpret_cast<File*>(stream);
}

int64_t FileSize(File* file) {
    if (!file) return -1;
    return _filelengthi64(_fileno(Stream(file)));
}

uint32_t ReadFile(File* file, void* buffer, uint32_t size, int32_t* crtError) {
    int32_t ignored = 0;
    if (!crtError) crtError = &ignored;
    if (!file || (!buffer && size != 0)) {
        *crtError = EINVAL;
        return 0;
    }
    errno = 0;
    const size_t count = std::fread(buffer, 1, size, Stream(file));
    // Reaching the end is no error; a failed read keeps its errno (EIO when it left none).
    *crtError = 0;
    if (count < size && std::ferror(Stream(file))) *crtError = errno != 0 ? errno : EIO;
    return static_cast<uint32_t>(count);
}

void CloseFile(File* file) {
    if (file) std::fclose(Stream(file));
}

} // namespace Os
