// This test program's allocation operators can refuse one large allocation on request,
// so a test can make the update thread run out of memory in the middle of its work.
#pragma once

#include <cstddef>

namespace OneFailingNew {

// The next C++ allocation of at least bytes fails (once) with std::bad_alloc.
void FailNextAllocationOfAtLeast(std::size_t bytes);
// Whether the armed failure has happened.
bool Failed();

} // namespace OneFailingNew
