// Host-table entries. Dispatch to the linked Extension functions is not wired yet: until
// it is, every call does nothing and answers 0 (no action result, false, a zero value).
#include "framework/runtime/entries.h"

#include <type_traits>

namespace Tarn {

static_assert(std::is_same<decltype(&ActionEntry), Host::ActionFunction>::value,
              "the action table holds this entry");
static_assert(std::is_same<decltype(&ConditionEntry), Host::ConditionFunction>::value,
              "the condition table holds this entry");
static_assert(std::is_same<decltype(&Expression), Host::ExpressionFunction>::value,
              "the expression table holds this entry");

int32_t KESTRUNE_STDCALL ActionEntry(Host::RunData*, int32_t, int32_t) {
    return 0;
}

int32_t KESTRUNE_STDCALL ConditionEntry(Host::RunData*, int32_t, int32_t) {
    return 0;
}

int32_t KESTRUNE_STDCALL Expression(Host::RunData*, int32_t) {
    return 0;
}

} // namespace Tarn
