// Simulated OS: module resources and executables loaded as data files.
//
// Resources are kept per module, type name (without ASCII case) and ID. kModule starts
// with what the build embedded: the definition as "TARN" 102 and the icon as "TARN"
// 101, served straight from the embedded arrays. Resource memory is never released,
// as a module's is not, so pointers stay valid after a test replaced the resource.
// Fixed fake errors: no resource of the type 1813, none with the ID 1814, a load
// failure 1812, a lock failure 1812; a path that is no data file 126.
// Data files hold only the string resources given by Sim::SetDataFileString; each
// LoadDataFile gives a new handle over a copy of them, until FreeDataFile.
#include "platform/sim/state.h"

#include <algorithm>
#include <cstring>

extern const unsigned char EmbeddedDefinition[];
extern const unsigned int EmbeddedDefinitionSize;
extern const unsigned char EmbeddedIcon[];
extern const unsigned int EmbeddedIconSize;

namespace {

using Sim::Detail::GetState;
using Sim::Detail::State;

constexpr uint32_t kErrorInvalidParameter = 87;
constexpr uint32_t kErrorModNotFound = 126;
constexpr uint32_t kErrorResourceDataNotFound = 1812;
constexpr uint32_t kErrorResourceTypeNotFound = 1813;
constexpr uint32_t kErrorResourceNameNotFound = 1814;

struct DataFile {
    std::map<uint32_t, std::u16string> strings;
};

// Live data-file handles; guarded by the state mutex.
std::set<DataFile*>& LiveDataFiles() {
    static std::set<DataFile*>* live = new std::set<DataFile*>();
    return *live;
}

void SetResourceLocked(State& state, void* module, const std::string& typeName, uint32_t id,
                       const unsigned char* data, uint32_t size) {
    static const unsigned char kEmpty = 0;
    state.resourcePool.push_back({size != 0 ? data : &kEmpty, size, Sim::ResourceFailure::None});
    state.resourceHandles.insert(&state.resourcePool.back());
    state.resources[{module, Sim::Detail::LowerAscii(Sim::Detail::Utf8ToUtf16(typeName)), id}] =
        &state.resourcePool.back();
}

// Entries replaced or removed since remain valid handles.
bool IsResourceLocked(State& state, const void* pointer) {
    return state.resourceHandles.count(static_cast<const Os::ResourceInfo*>(pointer)) != 0;
}

} // namespace

namespace Sim {
namespace Detail {

void RegisterEmbeddedLocked(State& state) {
    SetResourceLocked(state, kModule, "TARN", 102, EmbeddedDefinition, EmbeddedDefinitionSize);
    SetResourceLocked(state, kModule, "TARN", 101, EmbeddedIcon, EmbeddedIconSize);
}

} // namespace Detail
} // namespace Sim

namespace Os {

Module* LoadDataFile(const char16_t* path) {
    if (!path) {
        SetLastError(kErrorInvalidParameter);
        return nullptr;
    }
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    auto found = state.dataFiles.find(Sim::Detail::PathKey(std::u16string(path)));
    if (found == state.dataFiles.end()) {
        SetLastError(kErrorModNotFound);
        return nullptr;
    }
    DataFile* file = new DataFile{found->second};
    LiveDataFiles().insert(file);
    return reinterpret_cast<Module*>(file);
}

void FreeDataFile(Module* module) {
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    DataFile* file = reinterpret_cast<DataFile*>(module);
    if (LiveDataFiles().erase(file)) delete file;
}

int32_t LoadStringResource(Module* module, uint32_t id, char16_t* buffer, int32_t capacity) {
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    DataFile* file = reinterpret_cast<DataFile*>(module);
    if (!LiveDataFiles().count(file)) {
        SetLastError(kErrorModNotFound);
        return 0;
    }
    auto found = file->strings.find(id);
    if (found == file->strings.end() || found->second.empty()) {
        if (buffer && capacity > 0) buffer[0] = 0;
        SetLastError(kErrorResourceNameNotFound);
        return 0;
    }
    const std::u16string& text = found->second;
    if (!buffer) return 0;
    if (capacity == 0) {
        // LoadStringW with no capacity hands out a read-only pointer to the resource.
        const char16_t* resource = text.c_str();
        std::memcpy(buffer, &resource, sizeof resource);
        return static_cast<int32_t>(text.size());
    }
    if (capacity < 0) return 0;
    const size_t count = std::min(text.size(), static_cast<size_t>(capacity - 1));
    std::memcpy(buffer, text.data(), count * sizeof(char16_t));
    buffer[count] = 0;
    return static_cast<int32_t>(count);
}

ResourceInfo* FindModuleResource(Module* module, uint32_t id, const char16_t* typeName) {
    if (!typeName) {
        SetLastError(kErrorInvalidParameter);
        return nullptr;
    }
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    const std::u16string type = Sim::Detail::LowerAscii(std::u16string(typeName));
    auto found = state.resources.find({module, type, id});
    if (found != state.resources.end()) return found->second;
    const bool typeExists =
        std::any_of(state.resources.begin(), state.resources.end(), [&](const auto& entry) {
            return std::get<0>(entry.first) == module && std::get<1>(entry.first) == type;
        });
    SetLastError(typeExists ? kErrorResourceNameNotFound : kErrorResourceTypeNotFound);
    return nullptr;
}

uint32_t ResourceSize(Module*, ResourceInfo* resource) {
    if (!resource) {
        SetLastError(kErrorInvalidParameter);
        return 0;
    }
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return IsResourceLocked(state, resource) ? resource->size : 0;
}

LoadedResource* LoadResource(Module*, ResourceInfo* resource) {
    if (!resource) {
        SetLastError(kErrorInvalidParameter);
        return nullptr;
    }
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!IsResourceLocked(state, resource) || resource->failure == Sim::ResourceFailure::Load) {
        SetLastError(kErrorResourceDataNotFound);
        return nullptr;
    }
    // The loaded handle is the entry; LockResource reads it back.
    return reinterpret_cast<LoadedResource*>(resource);
}

const void* LockResource(LoadedResource* loaded) {
    if (!loaded) return nullptr;
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!IsResourceLocked(state, loaded)) return nullptr;
    const ResourceInfo* resource = reinterpret_cast<const ResourceInfo*>(loaded);
    if (resource->failure == Sim::ResourceFailure::Lock) {
        SetLastError(kErrorResourceDataNotFound);
        return nullptr;
    }
    return resource->data;
}

} // namespace Os

namespace Sim {

void SetDataFileString(const std::string& path, uint32_t id, const std::u16string& text) {
    Detail::State& state = Detail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.dataFiles[Detail::PathKey(path)][id] = text;
}

void SetResource(void* module, const std::string& typeName, uint32_t id, const std::string& bytes) {
    Detail::State& state = Detail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.resourceBytes.push_back(bytes);
    const std::string& kept = state.resourceBytes.back();
    SetResourceLocked(state, module, typeName, id,
                      reinterpret_cast<const unsigned char*>(kept.data()),
                      static_cast<uint32_t>(kept.size()));
}

void RemoveResource(void* module, const std::string& typeName, uint32_t id) {
    Detail::State& state = Detail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.resources.erase({module, Detail::LowerAscii(Detail::Utf8ToUtf16(typeName)), id});
}

void SetResourceFailure(void* module, const std::string& typeName, uint32_t id,
                        ResourceFailure failure) {
    Detail::State& state = Detail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    auto found =
        state.resources.find({module, Detail::LowerAscii(Detail::Utf8ToUtf16(typeName)), id});
    if (found != state.resources.end()) found->second->failure = failure;
}

void RegisterEmbeddedResources() {
    Detail::State& state = Detail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    Detail::RegisterEmbeddedLocked(state);
}

int32_t LiveDataFileCount() {
    Detail::State& state = Detail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return static_cast<int32_t>(LiveDataFiles().size());
}

} // namespace Sim
