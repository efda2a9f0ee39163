// Link-table slots. Each member function an extension links is kept with its own type,
// beside a wrapper made from that type: the wrapper takes the 32-bit values the
// dispatcher read and calls the function with each converted to its parameter's type.
// No member-function pointer is ever converted to another signature.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <tuple>
#include <type_traits>
#include <utility>

namespace Host {
struct RunData;
}

namespace Tarn {

class ExtensionBase;
struct LinkedFunction;

constexpr uint32_t kMaxLinkedParameters = 16;

// The call of one linked function made for its signature and its entry's record, chosen
// when it is linked (call_handlers.h). The entry passes its own stack arguments on and
// jumps to it, so it pops them as the entry must; the object and the slot come in
// registers. Actions and conditions get the host's two values; expressions one, their
// handler stored in the same field through ExpressionHandler's cast.
#if defined(__GNUC__) && defined(__i386__)
#define KESTRUNE_CALL_HANDLER __attribute__((stdcall, regparm(2)))
#else
#define KESTRUNE_CALL_HANDLER
#endif
using CallHandler = int32_t(KESTRUNE_CALL_HANDLER*)(ExtensionBase* extension,
                                                    const LinkedFunction* link, Host::RunData* rd,
                                                    int32_t value1, int32_t value2);
using ExpressionHandler = int32_t(KESTRUNE_CALL_HANDLER*)(ExtensionBase* extension,
                                                          const LinkedFunction* link,
                                                          Host::RunData* rd, int32_t value);

// What a parameter or a result is to the dispatcher.
enum class ValueKind : uint8_t { None, Integer, Float, Text, Any };

// One slot of ActionLinks, ConditionLinks or ExpressionLinks; null until linked.
struct LinkedFunction {
    using Invoker = int32_t (*)(ExtensionBase& extension, const void* function,
                                const int32_t* values);
    // What the entries call once the link tables are published; null before.
    CallHandler handler = nullptr;
    // The member-function pointer itself, so that the handler needs no second load.
    alignas(4) unsigned char member[8] = {};
    Invoker invoke = nullptr;
    const void* function = nullptr; // the member-function pointer, kept as its own type
    // Settled when linked, from the entry's info record and its JSON, so that no call
    // looks them up again:
    const uint16_t* record = nullptr; // the ACEInfoRecord, from its float-flag word
    uint16_t resultFlags = 0;         // expressions: 0x4000 float, 0x8000 text
    uint8_t count = 0;                // values read: "NumAutoProps", or the record's count
    bool directParams : 1;            // actions and conditions: the host passes the values
    bool wideResult : 1;              // conditions: a comparison keeps all 32 bits
    uint16_t nullTextMask = 0;        // parameters whose null text stops the call
    uint16_t readAnyMask = 0;         // integer parameters read with the type code -1

    LinkedFunction() : directParams(false), wideResult(false) {}
    LinkedFunction(std::nullptr_t) : LinkedFunction() {}

    explicit operator bool() const { return invoke != nullptr; }
    friend bool operator==(const LinkedFunction& link, std::nullptr_t) { return !link.invoke; }
    friend bool operator!=(const LinkedFunction& link, std::nullptr_t) { return link.invoke; }
};

static_assert(sizeof(LinkedFunction) == 32, "a power of two: the ID indexes the table cheaply");

// The shape of a linked function, for the checks made when it is linked.
struct LinkSignature {
    ValueKind result = ValueKind::None;
    uint32_t arity = 0;
    ValueKind parameters[kMaxLinkedParameters] = {};
};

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

template <typename Member, size_t... I>
int32_t CallWith(typename MemberTraits<Member>::Class& self, Member function, const int32_t* values,
                 std::index_sequence<I...>) {
    using Traits = MemberTraits<Member>;
    (void)values;
    if constexpr (std::is_void<typename Traits::Result>::value) {
        (self.*
         function)(FromValue<std::tuple_element_t<I, typename Traits::Parameters>>(values[I])...);
        return 0;
    } else {
        return ToValue((self.*function)(
            FromValue<std::tuple_element_t<I, typename Traits::Parameters>>(values[I])...));
    }
}

// The wrapper stored in a slot: function points at a Member kept by KeepMember.
template <typename Member>
int32_t Invoke(ExtensionBase& extension, const void* function, const int32_t* values) {
    using Traits = MemberTraits<Member>;
    const Member member = *static_cast<const Member*>(function);
    return CallWith(static_cast<typename Traits::Class&>(extension), member, values,
                    std::make_index_sequence<Traits::arity>());
}

// One stable copy per distinct function, kept for the life of the process; linking the
// same function again (every object links again) reuses it.
template <typename Member> const Member* KeepMember(Member function) {
    static std::deque<Member> kept;
    for (const Member& member : kept)
        if (member == function) return &member;
    kept.push_back(function);
    return &kept.back();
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

template <typename Member> LinkedFunction MakeLink(Member function) {
    static_assert(std::is_base_of<ExtensionBase, typename MemberTraits<Member>::Class>::value,
                  "link member functions of the extension");
    static_assert(sizeof(Member) <= sizeof(LinkedFunction::member), "a member-function pointer "
                                                                    "of two words");
    LinkedFunction link;
    std::memcpy(link.member, &function, sizeof function);
    link.invoke = &Invoke<Member>;
    link.function = KeepMember(function);
    return link;
}

} // namespace Links

enum class LinkKind { Action, Condition, Expression };

// Checks the function against the entry's info record and "NumAutoProps" and stores it
// in slot id of the kind's link table. On a mismatch (no such ID, no record, a count
// the record cannot give, parameters or result of another kind) shows a box and leaves
// the slot as it was; the entry then reaches its fallback.
bool StoreLink(LinkKind kind, int32_t id, LinkedFunction link, const LinkSignature& signature);

} // namespace Tarn
