// Per-signature calls of linked functions. When a function is linked, the handler made
// from its own type and its entry's record is stored in its slot: the parameters are read
// (or taken from the host's two values) one by one in an unrolled sequence, passed
// straight to the member function, and the result is finished as the entry's kind says.
// Everything the general dispatcher works out per call (codes, float flags, which texts
// may not be null, which reads use the type code -1, whether the result keeps 32 bits)
// is settled once in the slot. Entries whose codes need the event-parameter records
// (a condition's object, a new direction read from the host) or that the expression
// rules refuse keep the general path of entries.cpp.
#pragma once

#include "framework/runtime/extension_base.h"
#include "framework/runtime/links.h"
#include "host/host_records.h"

#include <cstring>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace Tarn {

class SDK;

// An expression's handler as its slot keeps it, and back (a round trip of the cast, through
// the type that stands for any function).
using AnyFunction = void (*)();
inline CallHandler AsCallHandler(ExpressionHandler handler) {
    return reinterpret_cast<CallHandler>(reinterpret_cast<AnyFunction>(handler));
}
inline ExpressionHandler AsExpressionHandler(CallHandler handler) {
    return reinterpret_cast<ExpressionHandler>(reinterpret_cast<AnyFunction>(handler));
}

// A kind's slots as the entries read them: published when something is linked, withdrawn
// when the SDK that owns them goes. While size is 0 the entries take the general path.
struct CallTable {
    const LinkedFunction* data = nullptr;
    uint32_t size = 0;
};
extern CallTable ActionCalls;
extern CallTable ConditionCalls;
extern CallTable ExpressionCalls;

// The handlers one linked function may get; null where its signature cannot have that
// shape (more than two parameters, or a float, for direct values).
struct CallHandlers {
    CallHandler direct = nullptr; // actions and conditions whose values the host passed
    CallHandler read = nullptr;   // actions and conditions that read from the host
    ExpressionHandler expression = nullptr;
};

// After StoreLink has put a function in slot id: settles the slot's masks from its record,
// gives it its handler (or the general one) and publishes the kind's table.
void SettleLink(LinkKind kind, int32_t id, const CallHandlers& handlers);
// Clears the published tables that point into sdk's link lists.
void WithdrawCallTables(const SDK& sdk);

// The general paths (entries.cpp): unlinked slots and codes no handler covers.
int32_t KESTRUNE_CALL_HANDLER GeneralAction(ExtensionBase* extension, const LinkedFunction* link,
                                            Host::RunData* rd, int32_t value1, int32_t value2);
int32_t KESTRUNE_CALL_HANDLER GeneralCondition(ExtensionBase* extension, const LinkedFunction* link,
                                               Host::RunData* rd, int32_t value1, int32_t value2);
int32_t KESTRUNE_CALL_HANDLER GeneralExpression(ExtensionBase* extension,
                                                const LinkedFunction* link, Host::RunData* rd,
                                                int32_t value);

// The call's values and parameter position, kept for the reads and for the function.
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

template <typename Member> using Traits = Links::MemberTraits<Member>;
template <typename Member, size_t I>
using Parameter = std::tuple_element_t<I, typename Traits<Member>::Parameters>;
template <typename Member, size_t I>
constexpr ValueKind kParameterKind = Links::KindOf<Parameter<Member, I>>();

template <typename Member, size_t... I> constexpr bool AnyFloat(std::index_sequence<I...>) {
    return ((kParameterKind<Member, I> == ValueKind::Float) || ... || false);
}

template <typename Member, size_t... I>
inline int32_t CallMember(ExtensionBase& extension, const LinkedFunction& link,
                          const int32_t* values, std::index_sequence<I...> sequence) {
    // MakeLink copied a Member there.
    const Member member = *std::launder(reinterpret_cast<const Member*>(link.member));
    return Links::CallWith(static_cast<typename Traits<Member>::Class&>(extension), member, values,
                           sequence);
}

// An action gives 0; a condition its low 8 bits unless a comparison was read.
template <LinkKind Kind> inline int32_t Finish(const LinkedFunction& link, int32_t result) {
    if constexpr (Kind == LinkKind::Action) {
        (void)link;
        (void)result;
        return 0;
    } else {
        return link.wideResult ? result : (result & 0xFF);
    }
}

// Parameter I from the host. False (and the index kept) for a text that may not be null.
template <typename Member, size_t I>
inline bool ReadParameter(int32_t* values, int32_t& failed, Host::RunData* rd,
                          Host::GetParameterFunction get, const LinkedFunction& link) {
    constexpr ValueKind kind = kParameterKind<Member, I>;
    if constexpr (kind == ValueKind::Float) {
        values[I] = get(rd, Host::kReadFloat, 0);
    } else if constexpr (kind == ValueKind::Text) {
        values[I] = get(rd, Host::kReadAny, 0);
        if (values[I] == 0 && ((link.nullTextMask >> I) & 1)) {
            failed = static_cast<int32_t>(I);
            return false;
        }
    } else {
        values[I] = get(rd, (link.readAnyMask >> I) & 1 ? Host::kReadAny : Host::kReadInteger, 0);
    }
    return true;
}

// Parameter I from the two values the host passed with the call.
template <typename Member, size_t I>
inline bool DirectParameter(int32_t* values, int32_t& failed, int32_t value1, int32_t value2,
                            const LinkedFunction& link) {
    values[I] = I == 0 ? value1 : value2;
    if constexpr (kParameterKind<Member, I> == ValueKind::Text) {
        if (values[I] == 0 && ((link.nullTextMask >> I) & 1)) {
            failed = static_cast<int32_t>(I);
            return false;
        }
    }
    return true;
}

template <LinkKind Kind, typename Member, size_t... I>
inline int32_t ReadCall(Host::RunData* rd, ExtensionBase& extension, const LinkedFunction& link,
                        int32_t value1, int32_t value2, std::index_sequence<I...> sequence) {
    BeginCall(extension, rd, value1, value2);
    int32_t values[sizeof...(I) + 1];
    values[sizeof...(I)] = 0; // a function without parameters still gets an array
    if constexpr (sizeof...(I) > 0) {
        const Host::GetParameterFunction get = ParameterFunction(rd);
        int32_t failed = -1;
        // In parameter order (the host hands them out in sequence), stopping at a null text.
        if (!(ReadParameter<Member, I>(values, failed, rd, get, link) && ...))
            return ReportNullText(Kind, rd->CalledId, failed);
        extension.RunDataBlock->EventParamPosition = extension.Runtime.SavedParamPosition;
    }
    return Finish<Kind>(link, CallMember<Member>(extension, link, values, sequence));
}

template <LinkKind Kind, typename Member, size_t... I>
inline int32_t DirectCall(Host::RunData* rd, ExtensionBase& extension, const LinkedFunction& link,
                          int32_t value1, int32_t value2, std::index_sequence<I...> sequence) {
    BeginCall(extension, rd, value1, value2);
    int32_t values[sizeof...(I) + 1];
    values[sizeof...(I)] = 0; // a function without parameters still gets an array
    int32_t failed = -1;
    if (!(DirectParameter<Member, I>(values, failed, value1, value2, link) && ...))
        return ReportNullText(Kind, rd->CalledId, failed);
    extension.RunDataBlock->EventParamPosition = extension.Runtime.SavedParamPosition;
    return Finish<Kind>(link, CallMember<Member>(extension, link, values, sequence));
}

template <typename Member> constexpr uint16_t ReturnTypeOf() {
    constexpr ValueKind kind = Links::KindOf<typename Traits<Member>::Result>();
    return kind == ValueKind::Text ? 1 : kind == ValueKind::Float ? 2 : 0;
}

// Expression parameter I: a number (integer or float by the parameter's type) or a text.
template <typename Member, size_t I>
inline bool ExpressionParameter(int32_t* values, int32_t& failed, Host::RunData* rd,
                                Host::GetExpressionParameterFunction first,
                                Host::GetExpressionParameterFunction next) {
    constexpr ValueKind kind = kParameterKind<Member, I>;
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

template <typename Member, size_t... I>
inline int32_t ExpressionCall(Host::RunData* rd, ExtensionBase& extension,
                              const LinkedFunction& link, std::index_sequence<I...> sequence) {
    constexpr uint16_t returnType = ReturnTypeOf<Member>();
    int32_t values[sizeof...(I) + 1];
    values[sizeof...(I)] = 0; // a function without parameters still gets an array
    if constexpr (sizeof...(I) > 0) {
        const Host::RunFunctions* functions = rd->Header ? rd->Header->Functions : nullptr;
        const Host::GetExpressionParameterFunction first =
            functions ? functions->GetFirstExpressionParameter : nullptr;
        const Host::GetExpressionParameterFunction next =
            functions ? functions->GetNextExpressionParameter : nullptr;
        int32_t failed = -1;
        if (!(ExpressionParameter<Member, I>(values, failed, rd, first, next) && ...))
            return ReportNullExpressionText(rd, rd->CalledId, failed, returnType);
    }
    const int32_t result = CallMember<Member>(extension, link, values, sequence);
    if constexpr (returnType == 1) rd->ResultFlags |= Host::kResultText;
    if constexpr (returnType == 2) rd->ResultFlags |= Host::kResultFloat;
    return result;
}

template <LinkKind Kind, typename Member>
int32_t KESTRUNE_CALL_HANDLER Read(ExtensionBase* extension, const LinkedFunction* link,
                                   Host::RunData* rd, int32_t value1, int32_t value2) {
    return ReadCall<Kind, Member>(rd, *extension, *link, value1, value2,
                                  std::make_index_sequence<Traits<Member>::arity>());
}

template <LinkKind Kind, typename Member>
int32_t KESTRUNE_CALL_HANDLER Direct(ExtensionBase* extension, const LinkedFunction* link,
                                     Host::RunData* rd, int32_t value1, int32_t value2) {
    return DirectCall<Kind, Member>(rd, *extension, *link, value1, value2,
                                    std::make_index_sequence<Traits<Member>::arity>());
}

template <typename Member>
int32_t KESTRUNE_CALL_HANDLER Expression(ExtensionBase* extension, const LinkedFunction* link,
                                         Host::RunData* rd, int32_t) {
    return ExpressionCall<Member>(rd, *extension, *link,
                                  std::make_index_sequence<Traits<Member>::arity>());
}

// The handlers of a member function for the kind it is linked as.
template <LinkKind Kind, typename Member> CallHandlers HandlersOf() {
    constexpr size_t arity = Traits<Member>::arity;
    CallHandlers handlers;
    if constexpr (Kind == LinkKind::Expression) {
        handlers.expression = &Expression<Member>;
    } else {
        handlers.read = &Read<Kind, Member>;
        if constexpr (arity <= 2 && !AnyFloat<Member>(std::make_index_sequence<arity>()))
            handlers.direct = &Direct<Kind, Member>;
    }
    return handlers;
}

} // namespace Calls

} // namespace Tarn
