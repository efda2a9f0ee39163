// Memory that runs out on request: this test program's allocation operators fail from a
// chosen allocation on, or once at a large one (failing_new.cpp, the object library
// test_failing_new, linked into each program that uses it).
#pragma once

#include <cstddef>

namespace FailingNew {

// The next successes C++ allocations succeed and every later one fails; negative lifts
// the limit.
void FailAllocationsAfter(long successes);

// Memory runs out after successes more C++ allocations, for the life of the object.
// Nothing in its scope may allocate that is not under test (gtest's checks do).
struct NoMemory {
    explicit NoMemory(long successes = 0) { FailAllocationsAfter(successes); }
    ~NoMemory() { FailAllocationsAfter(-1); }
    NoMemory(const NoMemory&) = delete;
    NoMemory& operator=(const NoMemory&) = delete;
};

// The next C++ allocation of at least bytes, on any thread, fails (once) with
// std::bad_alloc.
void FailNextAllocationOfAtLeast(std::size_t bytes);
// Whether the failure FailNextAllocationOfAtLeast armed has happened.
bool ArmedFailureHappened();

} // namespace FailingNew
