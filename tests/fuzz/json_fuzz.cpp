// Fuzzes ParseJSON, every lookup on the tree it gives, and FreeJSON. A finding is a
// sanitizer report (overrun, use after free, leak, undefined behaviour) or a broken
// promise of the reader, which aborts.
#include "framework/json/json.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace Kestrune;

namespace {

void Check(bool promise, const char* what) {
    if (!promise) {
        std::fprintf(stderr, "json_fuzz: broken promise: %s\n", what);
        std::abort();
    }
}

// Visits every node without recursion: its lookups answer what the tree holds.
void Walk(const json_value& root) {
    std::vector<const json_value*> pending{&root};
    while (!pending.empty()) {
        const json_value& node = *pending.back();
        pending.pop_back();
        Check(node.type >= json_object && node.type <= json_null, "type tag");
        Check(&node["\x01missing"] == &json_none_value || node.type == json_object, "missing key");
        Check(&node[-1] == &json_none_value, "negative index");
        Check(&node[static_cast<int32_t>(node.Count())] == &json_none_value, "index past the end");
        Check(AsBoolean(node) == (node.type == json_boolean && node.u.boolean != 0), "AsBoolean");
        const char* text = AsText(node);
        if (node.type == json_string) {
            Check(text == node.u.string.ptr && text[node.u.string.length] == '\0', "string end");
        } else {
            Check(text[0] == '\0', "AsText of a non-string");
        }
        if (node.type == json_array) {
            for (uint32_t i = 0; i < node.u.array.length; ++i) {
                const json_value& child = node[static_cast<int32_t>(i)];
                Check(&child == node.u.array.values[i] && child.parent == &node, "array element");
                pending.push_back(&child);
            }
        } else if (node.type == json_object) {
            for (uint32_t i = 0; i < node.u.object.length; ++i) {
                const json_object_entry& entry = node.u.object.values[i];
                Check(entry.value->parent == &node, "member parent");
                // The first member with an equal key wins, so the lookup may answer an
                // earlier member; never a later one.
                const json_value& found = node[entry.name];
                bool earlier = false;
                for (uint32_t j = 0; j <= i && !earlier; ++j)
                    earlier = node.u.object.values[j].value == &found;
                Check(earlier, "key lookup");
                pending.push_back(entry.value);
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // As the module calls it: the text in a buffer of length + 1 bytes ending with zero.
    char* text = static_cast<char*>(std::malloc(size + 1));
    if (text == nullptr) return 0;
    std::memcpy(text, data, size);
    text[size] = '\0';
    char error[128];
    std::memset(error, 0x5A, sizeof error);
    json_value* root = ParseJSON(text, size, error, sizeof error);
    if (root != nullptr) {
        Check(root->parent == nullptr, "root parent");
        Walk(*root);
    } else {
        const void* end = std::memchr(error, '\0', sizeof error);
        Check(end != nullptr && end != error, "a terminated, non-empty message");
    }
    FreeJSON(root);
    std::free(text);
    return 0;
}
