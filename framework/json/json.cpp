// The reader's public face: lookups, ParseJSON (pre-scan, then the two passes) and
// FreeJSON. The pre-scan is in json_prescan.cpp, the passes in json_parse.cpp.
#include "framework/json/json.h"

#include "framework/json/json_internal.h"

#include <cstdlib>
#include <cstring>

namespace Kestrune {

const json_value json_none_value = {};

const json_value& json_value::operator[](const char* key) const {
    if (type != json_object || key == nullptr) return json_none_value;
    const json_object_entry* entry = u.object.values;
    const json_object_entry* const last = entry + u.object.length;
    const char first = key[0];
    for (; entry != last; ++entry) {
        // The first byte settles most mismatches without a call.
        if (entry->name[0] == first && std::strcmp(entry->name, key) == 0) return *entry->value;
    }
    return json_none_value;
}

const json_value& json_value::operator[](int32_t index) const {
    if (type != json_array || index < 0 || static_cast<uint32_t>(index) >= u.array.length)
        return json_none_value;
    return *u.array.values[index];
}

const char* AsText(const json_value& value) {
    return value.type == json_string ? value.u.string.ptr : "";
}

bool AsBoolean(const json_value& value) {
    return value.type == json_boolean && value.u.boolean != 0;
}

namespace JsonDetail {

static void CopyMessage(const char* message, char* error, size_t errorSize) {
    if (error == nullptr || errorSize == 0) return;
    const char* text = message[0] != '\0' ? message : "Unknown error";
    // A smaller buffer than promised gets a cut message, never an overrun.
    size_t length = std::strlen(text);
    if (length >= errorSize) length = errorSize - 1;
    std::memcpy(error, text, length);
    error[length] = '\0';
}

json_value* ParseJSONLimited(const char* text, size_t length, char* error, size_t errorSize,
                             uint32_t sizeLimit) {
    char message[kMessageSize] = {};
    ParseText prepared;
    if (!StripJSONComments(text, length, prepared, message)) {
        CopyMessage(message, error, errorSize);
        return nullptr;
    }
    json_value* root =
        ParsePrepared(prepared.text, prepared.text + prepared.length, sizeLimit, message);
    std::free(prepared.owned);
    if (root == nullptr) CopyMessage(message, error, errorSize);
    return root;
}

} // namespace JsonDetail

json_value* ParseJSON(const char* text, size_t length, char* error, size_t errorSize) {
    return JsonDetail::ParseJSONLimited(text, length, error, errorSize, JsonDetail::kSizeLimit);
}

namespace {
uint32_t treesFreed = 0;
}

uint32_t TreesFreed() {
    return treesFreed;
}

void FreeJSON(json_value* root) {
    if (root == nullptr) return;
    ++treesFreed;
    // Walks down to the last remaining child and frees on the way back up, consuming
    // the counts as it goes, so depth costs no stack.
    root->parent = nullptr;
    json_value* node = root;
    while (node != nullptr) {
        json_value* const parent = node->parent;
        switch (node->type) {
        case json_array:
            if (node->u.array.length != 0) {
                node = node->u.array.values[--node->u.array.length];
                continue;
            }
            std::free(node->u.array.values);
            break;
        case json_object:
            if (node->u.object.length != 0) {
                node = node->u.object.values[--node->u.object.length].value;
                continue;
            }
            std::free(node->u.object.values); // the table and its key texts
            break;
        case json_string:
            std::free(node->u.string.ptr);
            break;
        default:
            break;
        }
        std::free(node);
        node = parent;
    }
}

} // namespace Kestrune
