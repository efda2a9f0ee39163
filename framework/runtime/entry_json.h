// The definition's entry behind an ID, for the run-time code's rare questions: its
// "NumAutoProps" when it is linked and its title in error messages.
#pragma once

#include "framework/json/json.h"
#include "framework/runtime/links.h"

#include <string>

namespace Tarn {

// "Actions", "Conditions" or "Expressions".
const char* EntryArrayKey(LinkKind kind);
// Element id of the current language's array of the kind, or json_none_value.
const Kestrune::json_value& EntryJson(LinkKind kind, int32_t id);
// The entry's "Title" as UTF-16; empty when missing or not a text.
std::u16string EntryTitle(LinkKind kind, int32_t id);

} // namespace Tarn
