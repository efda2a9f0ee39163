// Sim backend: global memory from the C heap with a record of live blocks, and a Latin-1
// ANSI code page.
#include "platform/os.h"
#include "platform/sim/sim_control.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

namespace {

// One mutex guards the set and both counters. A block is in the set from its allocation until
// GlobalFreeBlock.
struct GlobalState {
    std::mutex mutex;
    std::set<void*> live;
    int32_t failAllocs = 0;
    int32_t failLocks = 0;
};

GlobalState& Globals() {
    static GlobalState* state = new GlobalState(); // outlives static destruction
    return *state;
}

} // namespace

namespace Sim {

void FailGlobalAllocs(int32_t count) {
    std::lock_guard<std::mutex> lock(Globals().mutex);
    // Replaces the remaining count rather than adding to it: 2 makes the next two allocations
    // fail, 0 cancels.
    Globals().failAllocs = count;
}

void FailGlobalLocks(int32_t count) {
    std::lock_guard<std::mutex> lock(Globals().mutex);
    Globals().failLocks = count;
}

int32_t LiveGlobalBlocks() {
    std::lock_guard<std::mutex> lock(Globals().mutex);
    return static_cast<int32_t>(Globals().live.size());
}

} // namespace Sim

namespace Os {

void* GlobalAllocZeroed(uint32_t size) {
    GlobalState& state = Globals();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.failAllocs > 0) {
        --state.failAllocs;
        SetLastError(8); // ERROR_NOT_ENOUGH_MEMORY
        return nullptr;
    }
    // Size 0 still asks for one byte, because calloc may answer null for zero bytes and that would
    // look like exhausted memory.
    void* block = std::calloc(size ? size : 1, 1);
    if (!block) {
        SetLastError(8);
        return nullptr;
    }
    state.live.insert(block);
    return block;
}

void* GlobalLockBlock(void* handle) {
    GlobalState& state = Globals();
    std::lock_guard<std::mutex> lock(state.mutex);
    // A forced failure is spent on any call, even one with a null handle.
    if (state.failLocks > 0) {
        --state.failLocks;
        return nullptr;
    }
    // The handle is the block's own address; one that is not recorded gives null.
    return state.live.count(handle) ? handle : nullptr;
}

void GlobalUnlockBlock(void*) {}

void GlobalFreeBlock(void* handle) {
    if (!handle) return;
    GlobalState& state = Globals();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Only a recorded block is freed, so freeing the same handle twice in a row does nothing the
    // second time.
    if (state.live.erase(handle)) std::free(handle);
}

char16_t* AnsiToWideAlloc(const char* text) {
    if (!text) return nullptr;
    const size_t length = std::strlen(text);
    // The zeroed extra unit is the terminator. This text is not recorded as a live block, so
    // GlobalFreeBlock would ignore it.
    auto* out = static_cast<char16_t*>(std::calloc(length + 1, sizeof(char16_t)));
    if (!out) return nullptr;
    // Going through unsigned char keeps byte 0xE9 as 0x00E9; a signed char would widen to 0xFFE9.
    for (size_t i = 0; i < length; ++i)
        out[i] = static_cast<unsigned char>(text[i]);
    return out;
}

} // namespace Os
