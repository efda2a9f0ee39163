// Simulated OS: files and folders in memory.
//
// Paths are compared without ASCII case, '/' and '\' alike, and only as set: a file
// does not make its folder exist. Fixed fake values: a file's attributes are 0x20
// (archive), a folder's 0x10; a missing path fails with ENOENT (2) and Win32 error 2;
// opening a folder fails with EACCES (13) and error 5. An open file reads a copy of
// the bytes taken at open. A short-read file delivers its first `deliver` bytes and
// then fails the read with EIO (5); a read that merely reaches the end reports 0.
#include "platform/sim/state.h"

#include <cstring>

namespace {

constexpr uint32_t kFileAttributeArchive = 0x20;
constexpr uint32_t kErrorInvalidParameter = 87;
constexpr int32_t kEnoent = 2;
constexpr int32_t kEio = 5;
constexpr int32_t kEacces = 13;
constexpr int32_t kEinval = 22;

using Sim::Detail::PathEntry;

} // namespace

namespace Os {

struct File {
    std::string bytes;
    uint32_t limit; // reads stop here
    uint32_t position;
};

uint32_t FileAttributes(const char16_t* path) {
    if (!path) {
        SetLastError(kErrorInvalidParameter);
        return kInvalidFileAttributes;
    }
    Sim::Detail::State& state = Sim::Detail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    auto found = state.paths.find(Sim::Detail::PathKey(std::u16string(path)));
    if (found == state.paths.end()) {
        SetLastError(kErrorFileNotFound);
        return kInvalidFileAttributes;
    }
    const PathEntry& entry = found->second;
    if (entry.attributesError != 0) {
        SetLastError(entry.attributesError);
        return kInvalidFileAttributes;
    }
    switch (entry.kind) {
    case PathEntry::Kind::Folder:
        return kFileAttributeDirectory;
    case PathEntry::Kind::File:
    case PathEntry::Kind::Unopenable:
        return kFileAttributeArchive;
    case PathEntry::Kind::None:
        break;
    }
    SetLastError(kErrorFileNotFound);
    return kInvalidFileAttributes;
}

File* OpenRead(const char16_t* path, bool /*denyWrite: the sim has no other writers*/,
               int32_t* crtError) {
    int32_t ignored = 0;
    if (!crtError) crtError = &ignored;
    if (!path) {
        *crtError = kEinval;
        SetLastError(kErrorInvalidParameter);
        return nullptr;
    }
    Sim::Detail::State& state = Sim::Detail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    auto found = state.paths.find(Sim::Detail::PathKey(std::u16string(path)));
    const PathEntry::Kind kind =
        found == state.paths.end() ? PathEntry::Kind::None : found->second.kind;
    switch (kind) {
    case PathEntry::Kind::None:
        *crtError = kEnoent;
        SetLastError(kErrorFileNotFound);
        return nullptr;
    case PathEntry::Kind::Folder:
        *crtError = kEacces;
        SetLastError(kErrorAccessDenied);
        return nullptr;
    case PathEntry::Kind::Unopenable:
        *crtError = found->second.crtError;
        SetLastError(found->second.openError);
        return nullptr;
    case PathEntry::Kind::File:
        break;
    }
    const PathEntry& entry = found->second;
    const uint32_t size = static_cast<uint32_t>(entry.bytes.size());
    *crtError = 0;
    return new File{entry.bytes, entry.deliver < size ? entry.deliver : size, 0};
}

int64_t FileSize(File* file) {
    if (!file) {
        SetLastError(kErrorInvalidParameter);
        return -1;
    }
    return static_cast<int64_t>(file->bytes.size());
}

uint32_t ReadFile(File* file, void* buffer, uint32_t size, int32_t* crtError) {
    int32_t ignored = 0;
    if (!crtError) crtError = &ignored;
    if (!file || (!buffer && size != 0)) {
        *crtError = kEinval;
        return 0;
    }
    const uint32_t available = file->limit - file->position;
    const uint32_t count = size < available ? size : available;
    if (count != 0) std::memcpy(buffer, file->bytes.data() + file->position, count);
    file->position += count;
    const bool cutShort = count < size && file->limit < file->bytes.size();
    *crtError = cutShort ? kEio : 0;
    return count;
}

void CloseFile(File* file) {
    delete file;
}

} // namespace Os

namespace Sim {

namespace {

PathEntry& EntryLocked(Detail::State& state, const std::string& path) {
    return state.paths[Detail::PathKey(path)];
}

} // namespace

void SetFile(const std::string& path, const std::string& bytes) {
    SetShortReadFile(path, bytes, UINT32_MAX);
}

void SetUnopenableFile(const std::string& path, int32_t crtError, uint32_t win32Error) {
    Detail::State& state = Detail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    PathEntry& entry = EntryLocked(state, path);
    entry = PathEntry();
    entry.kind = PathEntry::Kind::Unopenable;
    entry.crtError = crtError;
    entry.openError = win32Error;
}

void SetShortReadFile(const std::string& path, const std::string& bytes, uint32_t deliver) {
    Detail::State& state = Detail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    PathEntry& entry = EntryLocked(state, path);
    entry = PathEntry();
    entry.kind = PathEntry::Kind::File;
    entry.bytes = bytes;
    entry.deliver = deliver;
}

void SetFolder(const std::string& path) {
    Detail::State& state = Detail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    PathEntry& entry = EntryLocked(state, path);
    entry = PathEntry();
    entry.kind = PathEntry::Kind::Folder;
}

void RemovePath(const std::string& path) {
    Detail::State& state = Detail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.paths.erase(Detail::PathKey(path));
}

void SetAttributesError(const std::string& path, uint32_t win32Error) {
    Detail::State& state = Detail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Keeps whatever is at the path: only the attribute query fails.
    EntryLocked(state, path).attributesError = win32Error;
}

} // namespace Sim
