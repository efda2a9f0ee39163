// Replaces the global allocation operators of this test program so that a test can make
// C++ allocations fail from a chosen one on, or one large allocation on any thread. All of
// them go through malloc and free, so the sanitizers see one consistent allocator.
#include "tests/support/failing_new.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Allocations that still succeed; negative: no limit.
long remaining = -1;
std::atomic<std::size_t> failAtLeast{0}; // 0: no large allocation is armed to fail
std::atomic<bool> armedFailed{false};

void* Allocate(std::size_t size) {
    std::size_t armed = failAtLeast.load();
    if (armed != 0 && size >= armed && failAtLeast.compare_exchange_strong(armed, 0)) {
        armedFailed = true;
        return nullptr;
    }
    if (remaining == 0) return nullptr;
    if (remaining > 0) --remaining;
    return std::malloc(size ? size : 1);
}
void* AllocateOrThrow(std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
} // namespace

namespace FailingNew {
void FailAllocationsAfter(long successes) {
    remaining = successes;
}
void FailNextAllocationOfAtLeast(std::size_t bytes) {
    armedFailed = false;
    failAtLeast = bytes;
}
bool ArmedFailureHappened() {
    return armedFailed;
}
} // namespace FailingNew

void* operator new(std::size_t size) {
    return AllocateOrThrow(size);
}
void* operator new[](std::size_t size) {
    return AllocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
