// The parsed tree of each file as one 64-bit hash (FNV-1a over a walk that writes every
// node's type, count, key bytes, string bytes with their length, and the bits of every
// integer and double), with the node count: two builds of the reader made the same
// trees exactly when they print the same lines.
//
//   json_tree_hash FILE...
#include "bench/read_file.h"
#include "framework/json/json.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Hash {
    uint64_t value = 14695981039346656037ull;
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            value = (value ^ p[i]) * 1099511628211ull;
    }
    template <typename T> void Word(T word) { Bytes(&word, sizeof word); }
};

void Walk(const Kestrune::json_value* root, Hash& hash, uint64_t& nodes) {
    std::vector<const Kestrune::json_value*> stack{root};
    while (!stack.empty()) {
        const Kestrune::json_value* node = stack.back();
        stack.pop_back();
        ++nodes;
        hash.Word(static_cast<uint32_t>(node->type));
        switch (node->type) {
        case Kestrune::json_object:
            hash.Word(node->u.object.length);
            for (uint32_t i = node->u.object.length; i-- > 0;) {
                const char* name = node->u.object.values[i].name;
                hash.Bytes(name, std::strlen(name) + 1);
                stack.push_back(node->u.object.values[i].value);
            }
            break;
        case Kestrune::json_array:
            hash.Word(node->u.array.length);
            for (uint32_t i = node->u.array.length; i-- > 0;)
                stack.push_back(node->u.array.values[i]);
            break;
        case Kestrune::json_string:
            hash.Word(node->u.string.length);
            hash.Bytes(node->u.string.ptr, node->u.string.length + 1);
            break;
        case Kestrune::json_integer:
            hash.Word(node->u.integer);
            break;
        case Kestrune::json_double:
            hash.Bytes(&node->u.dbl, sizeof node->u.dbl);
            break;
        case Kestrune::json_boolean:
            hash.Word(node->u.boolean);
            break;
        default:
            break;
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        std::string text;
        if (!ReadFile(argv[i], text)) {
            std::fprintf(stderr, "json_tree_hash: cannot read %s\n", argv[i]);
            return 1;
        }
        char error[128] = {};
        Kestrune::json_value* root =
            Kestrune::ParseJSON(text.c_str(), text.size(), error, sizeof error);
        if (!root) {
            std::printf("%s: refused: %s\n", argv[i], error);
            status = 1;
            continue;
        }
        Hash hash;
        uint64_t nodes = 0;
        Walk(root, hash, nodes);
        std::printf("%s: %" PRIu64 " nodes, hash %016" PRIx64 "\n", argv[i], nodes, hash.value);
        Kestrune::FreeJSON(root);
    }
    return status;
}
