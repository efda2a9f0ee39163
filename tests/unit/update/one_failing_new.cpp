// Replaces the global allocation operators of this test program; everything goes through
// malloc and free, so the sanitizers see one consistent allocator.
#include "tests/unit/update/one_failing_new.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> failAtLeast{0}; // 0: nothing armed
std::atomic<bool> failed{false};

// The exchange disarms before the failure is reported, so when two threads see the same armed size
// only one of them fails. Armed with 1024, a request for 1000 bytes succeeds, one for 2000 fails,
// and the next for 2000 succeeds.
void* Allocate(std::size_t size) {
    std::size_t armed = failAtLeast.load();
    if (armed != 0 && size >= armed && failAtLeast.compare_exchange_strong(armed, 0)) {
        failed = true;
        return nullptr;
    }
    // malloc(0) may return null, which the callers would take for a failure.
    return std::malloc(size ? size : 1);
}

void* AllocateOrThrow(std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}

} // namespace

namespace OneFailingNew {
// Clearing comes before arming; the other way round could wipe out a failure that another thread
// met in between. Passing 0 disarms.
void FailNextAllocationOfAtLeast(std::size_t bytes) {
    failed = false;
    failAtLeast = bytes;
}
bool Failed() {
    return failed;
}
} // namespace OneFailingNew

void* operator new(std::size_t size) {
    return AllocateOrThrow(size);
}
void* operator new[](std::size_t size) {
    return AllocateOrThrow(size);
}
// The nothrow forms use up the armed failure too, but report it as null.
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
