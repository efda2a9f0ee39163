// The link tables: one slot per ID of each kind, holding the handler the entry jumps to and
// the plan of the entry's call (host/entry_records.h), settled once per load of the module
// from the extension's list of links. A link names its member function as a template
// argument (link.h), so no member-function pointer is stored or decoded when it is called.
#pragma once

#include "host/entry_records.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <tuple>
#include <type_traits>

namespace Host {
struct RunData;
}

namespace Tarn {

class ExtensionBase;
struct LinkedFunction;

constexpr uint32_t kMaxLinkedParameters = Host::kMaxEntryParameters;

using LinkKind = Host::EntryKind;
using Host::ValueKind;

// The call of one linked function, made for its function and kind. The entry passes its
// own stack arguments on and jumps to it, so it pops them as the entry must; the run data
// block (whose object the entry found) and the slot come in registers as well. Actions and
// conditions get the host's two values; expressions one, their handler stored in the same
// field through AsCallHandler.
#if defined(__GNUC__) && defined(__i386__)
#define KESTRUNE_CALL_HANDLER __attribute__((stdcall, regparm(2)))
#else
#define KESTRUNE_CALL_HANDLER
#endif
using CallHandler = int32_t(KESTRUNE_CALL_HANDLER*)(Host::RunData* rd, const LinkedFunction* link,
                                                    Host::RunData* onStack, int32_t value1,
                                                    int32_t value2);
using ExpressionHandler = int32_t(KESTRUNE_CALL_HANDLER*)(Host::RunData* rd,
                                                          const LinkedFunction* link,
                                                          Host::RunData* onStack, int32_t value);
// The function called with the values the general path read, converted to its types.
using Invoker = int32_t (*)(ExtensionBase& extension, const int32_t* values);

// An expression's handler as its slot keeps it, and back (a round trip of the cast, through
// the type that stands for any function).
using AnyFunction = void (*)();
inline CallHandler AsCallHandler(ExpressionHandler handler) {
    return reinterpret_cast<CallHandler>(reinterpret_cast<AnyFunction>(handler));
}
inline ExpressionHandler AsExpressionHandler(CallHandler handler) {
    return reinterpret_cast<ExpressionHandler>(reinterpret_cast<AnyFunction>(handler));
}

// One slot of a link table. Every slot has a handler: an unlinked one its kind's fallback.
struct LinkedFunction {
    CallHandler handler = nullptr;
    Invoker invoke = nullptr; // null: not linked
    Host::EntryPlan plan;
    uint8_t unused[32 - 2 * sizeof(void*) - sizeof(Host::EntryPlan)] = {};

    explicit operator bool() const { return invoke != nullptr; }
};
static_assert(sizeof(LinkedFunction) == 32, "a power of two: the ID indexes the table cheaply");

// A kind's slots, indexed by ID: sized to the definition's array when the module is
// initialised, and freed with the framework object that made them (the owner).
struct LinkTable {
    LinkedFunction* slots = nullptr;
    uint32_t count = 0;
    bool linked = false; // the extension's links were made for this load
    const void* owner = nullptr;

    uint32_t size() const { return count; }
    bool empty() const { return count == 0; }
    LinkedFunction& operator[](uint32_t id) const { return slots[id]; }
    LinkedFunction* begin() const { return slots; }
    LinkedFunction* end() const { return slots + count; }
};
extern LinkTable ActionLinks;
extern LinkTable ConditionLinks;
extern LinkTable ExpressionLinks;
LinkTable& LinksOf(LinkKind kind);

// Makes the kind's table of count slots, every one unlinked, for owner; false (and an empty
// table) without memory. Release frees the tables owner made.
bool CreateLinkTable(LinkKind kind, uint32_t count, const void* owner);
void ReleaseLinkTables(const void* owner);

// The shape of a linked function, for the check made when a definition other than the one
// it was built with is loaded.
struct LinkSignature {
    ValueKind result = ValueKind::None;
    uint32_t arity = 0;
    ValueKind parameters[kMaxLinkedParameters] = {};
};

// What the generated header knows of an entry: its parameters' codes and float flags, its
// flags word and its "NumAutoProps" (-1 without one), as the built definition gives them.
struct EntryFacts {
    uint16_t floatFlags = 0;
    uint16_t flags = 0;
    uint16_t count = 0;
    int16_t autoProps = -1;
    uint16_t codes[kMaxLinkedParameters] = {};
};

// One link of an extension's list: made by Link<Entry, &Class::Function>() (link.h).
struct EntryLink {
    LinkKind kind = LinkKind::Action;
    int32_t id = 0;
    CallHandler read = nullptr;   // actions and conditions that read from the host
    CallHandler direct = nullptr; // actions and conditions whose values the host passed
    // The same made for the built definition's facts, for a loaded entry that has them.
    CallHandler builtRead = nullptr;
    CallHandler builtDirect = nullptr;
    ExpressionHandler expression = nullptr;
    Invoker invoke = nullptr;
    LinkSignature signature;
    const EntryFacts* facts = nullptr; // null for an entry named only by its ID
};
using LinkList = std::initializer_list<EntryLink>;

// Puts each link of the list in its slot, once per load of the module (a later call does
// nothing). A link whose facts match the loaded entry goes in as it is; any other is checked
// against the entry's record and "NumAutoProps" first, and a mismatch (no such ID, no record,
// a count the record cannot give, parameters or result of another kind) shows a box and
// leaves the slot to its fallback. Answers the number of links refused.
int LinkExtension(const EntryLink* links, size_t count);
inline int LinkExtension(const LinkList& links) {
    return LinkExtension(links.begin(), links.size());
}

// The check of one link against the loaded entry, with its box; true when it may go in.
bool CheckLink(const EntryLink& link);

namespace Links {

template <typename> struct MemberTraits;
template <typename C, typename R, typename... A> struct MemberTraits<R (C::*)(A...)> {
    using Class = C;
    using Result = R;
    using Parameters = std::tuple<A...>;
    static constexpr size_t arity = sizeof...(A);
};
template <typename C, typename R, typename... A>
struct MemberTraits<R (C::*)(A...) const> : MemberTraits<R (C::*)(A...)> {};

template <typename T> struct AlwaysFalse : std::false_type {};

// Integers of up to 32 bits (and bool), float, and UTF-16 texts the host owns.
template <typename T> constexpr ValueKind KindOf() {
    if constexpr (std::is_void<T>::value)
        return ValueKind::None;
    else if constexpr (std::is_same<T, float>::value)
        return ValueKind::Float;
    else if constexpr (std::is_same<T, const char16_t*>::value || std::is_same<T, char16_t*>::value)
        return ValueKind::Text;
    else if constexpr (std::is_integral<T>::value && sizeof(T) <= 4)
        return ValueKind::Integer;
    else
        static_assert(AlwaysFalse<T>::value, "a linked function takes and returns 32-bit "
                                             "integers, float or const char16_t* only");
    return ValueKind::None;
}

// Whether a function's parameter or result of kind actual fits what the entry gives.
constexpr bool Fits(ValueKind expected, ValueKind actual) {
    if (expected == ValueKind::Any) return actual != ValueKind::Float;
    return expected == actual;
}

template <typename T> T FromValue(int32_t value) {
    if constexpr (std::is_same<T, float>::value) {
        float f;
        std::memcpy(&f, &value, sizeof f);
        return f;
    } else if constexpr (std::is_pointer<T>::value) {
        return reinterpret_cast<T>(static_cast<intptr_t>(value));
    } else if constexpr (std::is_same<T, bool>::value) {
        return value != 0;
    } else {
        return static_cast<T>(value);
    }
}

template <typename T> int32_t ToValue(T result) {
    if constexpr (std::is_same<T, float>::value) {
        int32_t bits;
        std::memcpy(&bits, &result, sizeof bits);
        return bits;
    } else if constexpr (std::is_pointer<T>::value) {
        return static_cast<int32_t>(reinterpret_cast<intptr_t>(result));
    } else {
        return static_cast<int32_t>(result);
    }
}

template <typename Member> constexpr LinkSignature SignatureOf() {
    using Traits = MemberTraits<Member>;
    static_assert(Traits::arity <= kMaxLinkedParameters, "at most 16 parameters");
    LinkSignature signature;
    signature.result = KindOf<typename Traits::Result>();
    signature.arity = Traits::arity;
    std::apply(
        [&signature](auto... typed) {
            uint32_t i = 0;
            ((signature.parameters[i++] = KindOf<decltype(typed)>()), ...);
        },
        typename Traits::Parameters());
    return signature;
}

} // namespace Links

} // namespace Tarn
