// Definition lookups of the run-time code.
#include "framework/runtime/entry_json.h"

#include "framework/base/diagnostics.h"
#include "framework/definition/language.h"

#include <cstring>

namespace Tarn {

// Finds a definition entry in the current language's JSON: the kind picks the array, the ID
// indexes it, and a title is converted from UTF-8 to UTF-16.
const char* EntryArrayKey(LinkKind kind) {
    switch (kind) {
    case LinkKind::Action:
        return "Actions";
    case LinkKind::Condition:
        return "Conditions";
    case LinkKind::Expression:
        break;
    }
    return "Expressions";
}

const Kestrune::json_value& EntryJson(LinkKind kind, int32_t id) {
    const Kestrune::json_value& entries = Kestrune::CurrentLanguage()[EntryArrayKey(kind)];
    // IDs run from 0 to Count() - 1: with 3 entries, ID 3 gets json_none_value, as does a language
    // without this array.
    if (entries.type != Kestrune::json_array || id < 0 ||
        static_cast<uint32_t>(id) >= entries.Count())
        return Kestrune::json_none_value;
    return entries[id];
}

std::u16string EntryTitle(LinkKind kind, int32_t id) {
    const char* title = Kestrune::AsText(EntryJson(kind, id)["Title"]);
    return Kestrune::Utf8ToWide(title, std::strlen(title));
}

} // namespace Tarn
