// Linking an extension's member functions to the entries of its definition.
//
// The build generates a header from the definition (see docs/authors-guide.md): an enum per
// kind (Action, Condition, Expression) with a constant per entry, and for each constant the
// entry's facts and the signature its function must have. The extension lists its links
// once, in its class's Links:
//
//     const Tarn::LinkList Extension::Links = {
//         Link<Action::AddToValue, &Extension::AddToValue>(),
//         ...
//     };
//
// and a function whose parameters or result do not fit its entry stops the compile with a
// static_assert naming the entry and the signature it expects. The links are made once per
// load of the module, before its first object is created. An entry may also be named by its
// ID alone (Tarn::ActionId(3)), for a definition the build has no header of: such a link is
// checked only when the module loads, with a box for a mismatch.
#pragma once

#include "framework/ace/ace_type_names.h"
#include "framework/runtime/call_handlers.h"
#include "framework/runtime/links.h"

#include <initializer_list>
#include <type_traits>

namespace Tarn {

// Entries named by their ID alone.
enum class ActionId : int32_t {};
enum class ConditionId : int32_t {};
enum class ExpressionId : int32_t {};

// The generated header specialises these: EntryOf for each constant (its facts and Check),
// and for each kind's enum a partial one that refuses a value the definition lacks;
// KindOfEntries for each enum, its kind.
template <auto Entry, typename = decltype(Entry)> struct EntryOf;
template <typename Entries> struct KindOfEntries;
template <> struct KindOfEntries<ActionId> {
    static constexpr LinkKind kind = LinkKind::Action;
    static constexpr bool generated = false;
};
template <> struct KindOfEntries<ConditionId> {
    static constexpr LinkKind kind = LinkKind::Condition;
    static constexpr bool generated = false;
};
template <> struct KindOfEntries<ExpressionId> {
    static constexpr LinkKind kind = LinkKind::Expression;
    static constexpr bool generated = false;
};

// An entry's facts from its type names, as the records are built from them (unknown names
// give the code 0, as the records do).
constexpr EntryFacts FactsOf(LinkKind kind, std::initializer_list<const char*> types,
                             const char* returns, int16_t autoProps) {
    EntryFacts facts;
    facts.autoProps = autoProps;
    uint16_t i = 0;
    for (const char* name : types) {
        bool isFloat = false;
        bool known = false;
        facts.codes[i] = kind == LinkKind::Expression
                             ? Kestrune::ExpParamCodeOfName(name, isFloat, known)
                             : Kestrune::ParamCodeOfName(name, isFloat, known);
        if (isFloat) facts.floatFlags = static_cast<uint16_t>(facts.floatFlags | (1u << i));
        ++i;
    }
    facts.count = i;
    if (kind == LinkKind::Expression) {
        bool known = false;
        facts.flags = Kestrune::ReturnCodeOfName(returns, known);
    }
    return facts;
}

// The values an entry passes its function: "NumAutoProps" when given, else every parameter.
constexpr uint32_t PassedCount(const EntryFacts& facts) {
    return facts.autoProps >= 0 ? uint32_t(facts.autoProps) : facts.count;
}

constexpr ValueKind ExpectedParameter(LinkKind kind, const EntryFacts& facts, uint32_t i) {
    return Host::ValueOf(Host::ReadOf(kind, facts.codes[i], (facts.floatFlags >> i) & 1));
}

// Whether Member fits the entry, by the rules the load-time check applies.
template <LinkKind Kind, typename Member> constexpr bool FitsFacts(const EntryFacts& facts) {
    constexpr LinkSignature signature = Links::SignatureOf<Member>();
    if (signature.arity != PassedCount(facts)) return false;
    for (uint32_t i = 0; i < signature.arity; ++i)
        if (!Links::Fits(ExpectedParameter(Kind, facts, i), signature.parameters[i])) return false;
    if (Kind == LinkKind::Action) return true;
    return signature.result == Host::ResultOf(Kind, facts.flags);
}

// Whether the plain function type the generated header spells out has the kinds the facts
// give: the header's text and the records' rules cannot drift apart.
template <LinkKind Kind, typename R, typename... A>
constexpr bool SpelledAsFacts(R (*)(A...), const EntryFacts& facts) {
    constexpr ValueKind parameters[] = {Links::KindOf<A>()..., ValueKind::None};
    if (sizeof...(A) != PassedCount(facts)) return false;
    for (uint32_t i = 0; i < sizeof...(A); ++i) {
        const ValueKind expected = ExpectedParameter(Kind, facts, i);
        if (expected != parameters[i] &&
            !(expected == ValueKind::Any && parameters[i] == ValueKind::Integer))
            return false;
    }
    if (Kind == LinkKind::Action) return std::is_void<R>::value;
    return Links::KindOf<R>() == Host::ResultOf(Kind, facts.flags);
}

// Inside the extension's class (its Links' initialiser) Link names this one, so the
// compiler's "required from here" is the author's line.
template <auto Entry, auto Function> constexpr EntryLink ExtensionBase::Link() {
    using Entries = decltype(Entry);
    using Member = decltype(Function);
    constexpr LinkKind kind = KindOfEntries<Entries>::kind;
    static_assert(std::is_member_function_pointer<Member>::value,
                  "link a member function of the extension: Link<Entry, &Extension::Function>()");
    if constexpr (KindOfEntries<Entries>::generated) {
        using Facts = EntryOf<Entry>;
        static_assert(Facts::template Check<Member>(), "the entry's function does not fit it");
        return Calls::LinkOf<kind, Function, Facts>(static_cast<int32_t>(Entry));
    } else {
        return Calls::LinkOf<kind, Function, Calls::NoFacts>(static_cast<int32_t>(Entry));
    }
}

// The same outside the class.
template <auto Entry, auto Function> constexpr EntryLink Link() {
    return ExtensionBase::Link<Entry, Function>();
}

} // namespace Tarn
