// The calls of one linked function, made for the function itself (a template argument) and
// its kind. The parameters are read (or taken from the host's two values) one by one in an
// unrolled sequence, passed straight to the member function, and the result is finished as
// the entry's kind says. What depends on the loaded definition (which texts may not be
// null, which reads use the type code -1, whether the result keeps 32 bits) comes from the
// slot's plan, settled when it was linked. Entries whose codes need the event-parameter
// records (a condition's object, a new direction read from the host) or that the expression
// rules refuse take the general path of entries.cpp, through Invoke.
#pragma once

#include "framework/runtime/extension_base.h"
#include "framework/runtime/links.h"
#include "host/host_records.h"

#include <type_traits>
#include <utility>

namespace Tarn {

// The general paths (entries.cpp): unlinked slots and plans no handler covers.
int32_t KESTRUNE_CALL_HANDLER GeneralAction(Host::RunData* rd, const LinkedFunction* link,
                                            Host::RunData*, int32_t value1, int32_t value2);
int32_t KESTRUNE_CALL_HANDLER GeneralCondition(Host::RunData* rd, const LinkedFunction* link,
                                               Host::RunData*, int32_t value1, int32_t value2);
int32_t KESTRUNE_CALL_HANDLER GeneralExpression(Host::RunData* rd, const LinkedFunction* link,
                                                Host::RunData*, int32_t value);

// The object of a call a handler was given: the entry found it in the run data block.
inline ExtensionBase& CalledObject(Host::RunData* rd) {
    return *static_cast<ExtensionBase*>(rd->Extension);
}

// The call's values and parameter position, kept in RunContext for the extension to see.
inline void BeginCall(ExtensionBase& extension, Host::RunData* rd, int32_t value1, int32_t value2) {
    extension.Runtime.param1 = value1;
    extension.Runtime.param2 = value2;
    extension.Runtime.SavedParamPosition = rd->EventParamPosition;
}

// The boxes of a null text parameter; each answers what the call then gives (0, or the
// expression's empty result).
int32_t ReportNullText(LinkKind kind, int32_t id, int32_t index);
int32_t ReportNullExpressionText(Host::RunData* rd, int32_t id, int32_t index, uint16_t returnType);
// The empty result of an expression that could not run, with its result flag.
int32_t EmptyExpressionResult(Host::RunData* rd, uint16_t returnType);

namespace Calls {

int32_t KESTRUNE_STDCALL NoParameter(Host::RunData*, int32_t, int32_t);

// The host's parameter read, fetched once per call; without one every read answers 0.
inline Host::GetParameterFunction ParameterFunction(const Host::RunData* rd) {
    const Host::RunFunctions* functions = rd->Header ? rd->Header->Functions : nullptr;
    if (functions && functions->GetParameter) return functions->GetParameter;
    return &NoParameter;
}

template <auto Function> using Traits = Links::MemberTraits<decltype(Function)>;
template <auto Function, size_t I>
using Parameter = std::tuple_element_t<I, typename Traits<Function>::Parameters>;
template <auto Function, size_t I>
constexpr ValueKind kParameterKind = Links::KindOf<Parameter<Function, I>>();

template <auto Function, size_t... I> constexpr bool AnyFloat(std::index_sequence<I...>) {
    return ((kParameterKind<Function, I> == ValueKind::Float) || ... || false);
}

// The member function called with values converted to its parameters' types.
template <auto Function, size_t... I>
inline int32_t CallMember(ExtensionBase& extension, const int32_t* values,
                          std::index_sequence<I...>) {
    using Class = typename Traits<Function>::Class;
    (void)values;
    auto& self = static_cast<Class&>(extension);
    if constexpr (std::is_void<typename Traits<Function>::Result>::value) {
        (self.*Function)(Links::FromValue<Parameter<Function, I>>(values[I])...);
        return 0;
    } else {
        return Links::ToValue(
            (self.*Function)(Links::FromValue<Parameter<Function, I>>(values[I])...));
    }
}

// What the general path calls once it has read the values.
template <auto Function> int32_t Invoke(ExtensionBase& extension, const int32_t* values) {
    return CallMember<Function>(extension, values,
                                std::make_index_sequence<Traits<Function>::arity>());
}

// What the built definition says of parameter I of an entry, when its facts are known
// (Built is the generated EntryOf, with its facts; NoFacts otherwise): how it is read,
// whether a null text stops the call, whether it is read with the type code -1. Without
// facts the slot's plan says it, at each call.
struct NoFacts {};
template <typename Built> constexpr bool kHasFacts = !std::is_same<Built, NoFacts>::value;

template <LinkKind Kind, typename Built, size_t I>
constexpr Host::ParameterRead kBuiltRead = Host::ReadOf(Kind, Built::facts.codes[I],
                                                        ((Built::facts.floatFlags >> I) & 1) != 0);

template <LinkKind Kind, typename Built, size_t I>
inline bool NullTextStops(const LinkedFunction& link) {
    if constexpr (kHasFacts<Built>) {
        constexpr Host::ParameterRead read = kBuiltRead<Kind, Built, I>;
        return read == Host::ParameterRead::Text || read == Host::ParameterRead::StringComparison;
    } else {
        return (link.plan.nullTextMask >> I) & 1;
    }
}

template <LinkKind Kind, typename Built, size_t I>
inline int32_t IntegerTypeCode(const LinkedFunction& link) {
    if constexpr (kHasFacts<Built>) {
        constexpr Host::ParameterRead read = kBuiltRead<Kind, Built, I>;
        return read == Host::ParameterRead::Integer || read == Host::ParameterRead::Time ||
                       read == Host::ParameterRead::Comparison ||
                       read == Host::ParameterRead::NewDirection
                   ? Host::kReadInteger
                   : Host::kReadAny;
    } else {
        return (link.plan.readAnyMask >> I) & 1 ? Host::kReadAny : Host::kReadInteger;
    }
}

template <LinkKind Kind, typename Built, size_t... I>
constexpr bool BuiltWideResult(std::index_sequence<I...>) {
    return ((kBuiltRead<Kind, Built, I> == Host::ParameterRead::Comparison ||
             kBuiltRead<Kind, Built, I> == Host::ParameterRead::StringComparison) ||
            ... || false);
}

// An action gives 0; a condition its low 8 bits unless a comparison was read.
template <LinkKind Kind, typename Built, size_t Arity>
inline int32_t Finish(const LinkedFunction& link, int32_t result) {
    if constexpr (Kind == LinkKind::Action) {
        (void)link;
        (void)result;
        return 0;
    } else if constexpr (kHasFacts<Built>) {
        (void)link;
        if constexpr (BuiltWideResult<Kind, Built>(std::make_index_sequence<Arity>()))
            return result;
        else
            return result & 0xFF;
    } else {
        return link.plan.wideResult ? result : (result & 0xFF);
    }
}

// Parameter I from the host. False (and the index kept) for a text that may not be null.
template <LinkKind Kind, auto Function, typename Built, size_t I>
inline bool ReadParameter(int32_t* values, int32_t& failed, Host::RunData* rd,
                          Host::GetParameterFunction get, const LinkedFunction& link) {
    constexpr ValueKind kind = kParameterKind<Function, I>;
    if constexpr (kind == ValueKind::Float) {
        values[I] = get(rd, Host::kReadFloat, 0);
    } else if constexpr (kind == ValueKind::Text) {
        values[I] = get(rd, Host::kReadAny, 0);
        if (values[I] == 0 && NullTextStops<Kind, Built, I>(link)) {
            failed = static_cast<int32_t>(I);
            return false;
        }
    } else {
        values[I] = get(rd, IntegerTypeCode<Kind, Built, I>(link), 0);
    }
    return true;
}

// Parameter I from the two values the host passed with the call.
template <LinkKind Kind, auto Function, typename Built, size_t I>
inline bool DirectParameter(int32_t* values, int32_t& failed, int32_t value1, int32_t value2,
                            const LinkedFunction& link) {
    values[I] = I == 0 ? value1 : value2;
    if constexpr (kParameterKind<Function, I> == ValueKind::Text) {
        if (values[I] == 0 && NullTextStops<Kind, Built, I>(link)) {
            failed = static_cast<int32_t>(I);
            return false;
        }
    }
    return true;
}

template <LinkKind Kind, auto Function, typename Built, size_t... I>
inline int32_t ReadCall(Host::RunData* rd, ExtensionBase& extension, const LinkedFunction& link,
                        int32_t value1, int32_t value2, std::index_sequence<I...> sequence) {
    BeginCall(extension, rd, value1, value2);
    int32_t values[sizeof...(I) + 1];
    values[sizeof...(I)] = 0; // a function without parameters still gets an array
    if constexpr (sizeof...(I) > 0) {
        const Host::GetParameterFunction get = ParameterFunction(rd);
        int32_t failed = -1;
        // In parameter order (the host hands them out in sequence), stopping at a null text.
        if (!(ReadParameter<Kind, Function, Built, I>(values, failed, rd, get, link) && ...))
            return ReportNullText(Kind, rd->CalledId, failed);
        rd->EventParamPosition = extension.Runtime.SavedParamPosition;
    }
    return Finish<Kind, Built, sizeof...(I)>(link,
                                             CallMember<Function>(extension, values, sequence));
}

template <LinkKind Kind, auto Function, typename Built, size_t... I>
inline int32_t DirectCall(Host::RunData* rd, ExtensionBase& extension, const LinkedFunction& link,
                          int32_t value1, int32_t value2, std::index_sequence<I...> sequence) {
    BeginCall(extension, rd, value1, value2);
    int32_t values[sizeof...(I) + 1];
    values[sizeof...(I)] = 0; // a function without parameters still gets an array
    int32_t failed = -1;
    if (!(DirectParameter<Kind, Function, Built, I>(values, failed, value1, value2, link) && ...))
        return ReportNullText(Kind, rd->CalledId, failed);
    rd->EventParamPosition = extension.Runtime.SavedParamPosition;
    return Finish<Kind, Built, sizeof...(I)>(link,
                                             CallMember<Function>(extension, values, sequence));
}

template <auto Function> constexpr uint16_t ReturnCodeOf() {
    constexpr ValueKind kind = Links::KindOf<typename Traits<Function>::Result>();
    return kind == ValueKind::Text    ? Host::ReturnCode::Text
           : kind == ValueKind::Float ? Host::ReturnCode::Float
                                      : Host::ReturnCode::Integer;
}

// Expression parameter I: a number (integer or float by the parameter's type) or a text.
template <auto Function, size_t I>
inline bool ExpressionParameter(int32_t* values, int32_t& failed, Host::RunData* rd,
                                Host::GetExpressionParameterFunction first,
                                Host::GetExpressionParameterFunction next) {
    constexpr ValueKind kind = kParameterKind<Function, I>;
    constexpr int32_t typeCode = kind == ValueKind::Float  ? Host::kReadFloat
                                 : kind == ValueKind::Text ? Host::kReadExpText
                                                           : Host::kReadExpInteger;
    const Host::GetExpressionParameterFunction read = I == 0 ? first : next;
    values[I] = read ? read(rd, typeCode, static_cast<int32_t>(I)) : 0;
    if (kind == ValueKind::Text && values[I] == 0) {
        failed = static_cast<int32_t>(I);
        return false;
    }
    return true;
}

template <auto Function, size_t... I>
inline int32_t ExpressionCall(Host::RunData* rd, ExtensionBase& extension,
                              std::index_sequence<I...> sequence) {
    constexpr uint16_t returnCode = ReturnCodeOf<Function>();
    int32_t values[sizeof...(I) + 1];
    values[sizeof...(I)] = 0; // a function without parameters still gets an array
    if constexpr (sizeof...(I) > 0) {
        const Host::RunFunctions* functions = rd->Header ? rd->Header->Functions : nullptr;
        const Host::GetExpressionParameterFunction first =
            functions ? functions->GetFirstExpressionParameter : nullptr;
        const Host::GetExpressionParameterFunction next =
            functions ? functions->GetNextExpressionParameter : nullptr;
        int32_t failed = -1;
        if (!(ExpressionParameter<Function, I>(values, failed, rd, first, next) && ...))
            return ReportNullExpressionText(rd, rd->CalledId, failed, returnCode);
    }
    const int32_t result = CallMember<Function>(extension, values, sequence);
    if constexpr (returnCode == Host::ReturnCode::Text) rd->ResultFlags |= Host::kResultText;
    if constexpr (returnCode == Host::ReturnCode::Float) rd->ResultFlags |= Host::kResultFloat;
    return result;
}

template <LinkKind Kind, auto Function, typename Built>
int32_t KESTRUNE_CALL_HANDLER Read(Host::RunData* rd, const LinkedFunction* link, Host::RunData*,
                                   int32_t value1, int32_t value2) {
    return ReadCall<Kind, Function, Built>(rd, CalledObject(rd), *link, value1, value2,
                                           std::make_index_sequence<Traits<Function>::arity>());
}

template <LinkKind Kind, auto Function, typename Built>
int32_t KESTRUNE_CALL_HANDLER Direct(Host::RunData* rd, const LinkedFunction* link, Host::RunData*,
                                     int32_t value1, int32_t value2) {
    return DirectCall<Kind, Function, Built>(rd, CalledObject(rd), *link, value1, value2,
                                             std::make_index_sequence<Traits<Function>::arity>());
}

template <auto Function>
int32_t KESTRUNE_CALL_HANDLER Expression(Host::RunData* rd, const LinkedFunction*, Host::RunData*,
                                         int32_t) {
    return ExpressionCall<Function>(rd, CalledObject(rd),
                                    std::make_index_sequence<Traits<Function>::arity>());
}

// The link of Function for slot id of the kind, with the handlers its shape can have: made
// for the built definition's facts (when there are some), and for any loaded one, by the
// slot's plan.
template <LinkKind Kind, auto Function, typename Built> constexpr EntryLink LinkOf(int32_t id) {
    using Member = decltype(Function);
    static_assert(std::is_base_of<ExtensionBase, typename Traits<Function>::Class>::value,
                  "link member functions of the extension");
    constexpr size_t arity = Traits<Function>::arity;
    EntryLink link;
    link.kind = Kind;
    link.id = id;
    link.invoke = &Invoke<Function>;
    link.signature = Links::SignatureOf<Member>();
    if constexpr (kHasFacts<Built>) link.facts = &Built::facts;
    if constexpr (Kind == LinkKind::Expression) {
        link.expression = &Expression<Function>;
    } else {
        link.read = &Read<Kind, Function, NoFacts>;
        link.builtRead = &Read<Kind, Function, Built>;
        if constexpr (arity <= 2 && !AnyFloat<Function>(std::make_index_sequence<arity>())) {
            link.direct = &Direct<Kind, Function, NoFacts>;
            link.builtDirect = &Direct<Kind, Function, Built>;
        }
    }
    return link;
}

} // namespace Calls

} // namespace Tarn
