// The reader's allocations, counted by wrapping the C allocator in this executable: one
// per node, string, non-empty array table and non-empty object block, plus one copy of
// a text with comments; every one released by FreeJSON or on failure, including when
// the Nth allocation fails.
#include "framework/json/json.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define JSON_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define JSON_TEST_ASAN 1
#endif
#endif

namespace {

struct AllocationCounter {
    bool on = false;
    long allocations = 0; // asked for
    long granted = 0;     // asked for and given
    long releases = 0;
    long failAt = 0; // fail this allocation (1-based) while on; 0 never
};
AllocationCounter counter;

} // namespace

#if defined(JSON_TEST_ASAN)
// The sanitizer owns malloc; its hooks count, but cannot make an allocation fail.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*,
                                                                          size_t),
                                                         void (*onFree)(const volatile void*));
extern "C" void CountMalloc(const volatile void*, size_t) {
    if (counter.on) ++counter.allocations, ++counter.granted;
}
extern "C" void CountFree(const volatile void* p) {
    if (counter.on && p) ++counter.releases;
}
static const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks(CountMalloc, CountFree);
constexpr bool kCanFailAllocations = false;
#else
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void __libc_free(void*);

static bool FailThisOne() {
    if (!counter.on) return false;
    if (++counter.allocations == counter.failAt) return true;
    ++counter.granted;
    return false;
}
void* malloc(size_t size) {
    return FailThisOne() ? nullptr : __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
    return FailThisOne() ? nullptr : __libc_calloc(count, size);
}
void free(void* p) {
    if (counter.on && p) ++counter.releases;
    __libc_free(p);
}
}
constexpr bool kCanFailAllocations = true;
#endif

namespace {

using Kestrune::json_value;

struct Counted {
    json_value* root = nullptr;
    long allocations = 0;
    long live = 0; // after FreeJSON, or after the failure
    std::string error;
};

Counted ParseCounted(const std::string& text, long failAt = 0) {
    std::string buffer = text;
    char error[128] = {};
    Counted result;
    counter = AllocationCounter{true, 0, 0, 0, failAt};
    result.root = Kestrune::ParseJSON(buffer.data(), buffer.size(), error, sizeof error);
    const long allocations = counter.allocations;
    Kestrune::FreeJSON(result.root);
    counter.on = false;
    result.allocations = allocations;
    result.live = counter.granted - counter.releases;
    if (result.root == nullptr) result.error = error;
    return result;
}

// 10 nodes (root, "x", the list, 1, "two", the inner object, null, the empty array,
// the empty object, 2.5); strings "x" and "two"; one array table (the list); object
// blocks for the root and the inner object; the copy without comments: 16.
const char kSmall[] = "// settings\n"
                      "{ \"name\": \"x\", /* list */ \"list\": [1, \"two\", {\"k\": null}],\n"
                      "  \"none\": [], \"empty\": {}, \"d\": 2.5 }\n";
constexpr long kSmallAllocations = 10 + 2 + 1 + 2 + 1;

TEST(ReaderAllocations, OnePerNodeStringTableAndBlock) {
    const Counted counted = ParseCounted(kSmall);
    EXPECT_EQ(counted.error, "");
    EXPECT_EQ(counted.allocations, kSmallAllocations);
    EXPECT_EQ(counted.live, 0);

    // Without comments there is no copy, even when a slash sits in a string.
    const Counted plain = ParseCounted("{\"url\": \"a//b\", \"n\": [1]}");
    EXPECT_EQ(plain.allocations, 4 + 1 + 1 + 1);
    EXPECT_EQ(plain.live, 0);
}

TEST(ReaderAllocations, FailuresReleaseEverything) {
    const char* failing[] = {
        "{\"a\": [1, {\"b\": \"c\"}, x]}",     // in pass 1, with nodes allocated
        "// c\n{\"a\": [\"s\", {\"b\": 1}], ", // after the copy
        "{\"a\": /* open",                     // in the pre-scan
    };
    for (const char* text : failing) {
        const Counted counted = ParseCounted(text);
        EXPECT_NE(counted.error, "") << text;
        EXPECT_EQ(counted.live, 0) << text;
    }
}

TEST(ReaderAllocations, FailingTheNthAllocationReleasesTheRest) {
    if (!kCanFailAllocations) GTEST_SKIP() << "the sanitizer's allocator cannot be made to fail";
    for (long n = 1; n <= kSmallAllocations; ++n) {
        const Counted counted = ParseCounted(kSmall, n);
        EXPECT_EQ(counted.root, nullptr) << n;
        if (n == 1) // the copy without comments
            EXPECT_EQ(counted.error.rfind("Memory allocation failure", 0), 0u) << counted.error;
        else
            EXPECT_EQ(counted.error, "Memory allocation failure") << n;
        EXPECT_EQ(counted.live, 0) << "allocation " << n;
    }
    // One more than needed never fails.
    const Counted counted = ParseCounted(kSmall, kSmallAllocations + 1);
    EXPECT_EQ(counted.error, "");
    EXPECT_EQ(counted.live, 0);
}

} // namespace
