// The boxes every dispatch path shares, and the empty results they give.
#include "framework/runtime/call_handlers.h"

#include "framework/base/diagnostics.h"
#include "framework/runtime/entry_json.h"
#include "framework/runtime/run_context.h"

namespace Tarn {

// The 0 becomes the result of the whole call: the member function is not run, and a condition
// comes out false. The index counts from 0.
int32_t ReportNullText(LinkKind kind, int32_t id, int32_t index) {
    const char16_t* kindName = kind == LinkKind::Action ? u"action" : u"condition";
    Kestrune::ErrorBox(u"ActionOrCondition() error",
                       u"Error calling %s \"%s\" (ID %i); text parameter index %i was given a "
                       u"null string pointer.\nWas the parameter type different when the %s "
                       u"was created in the MFA?",
                       kindName, EntryTitle(kind, id), id, index, kindName);
    return 0;
}

int32_t EmptyExpressionResult(Host::RunData* rd, uint16_t returnType) {
    if (returnType == Host::ReturnCode::Text) {
        rd->ResultFlags |= Host::kResultText;
        return static_cast<int32_t>(reinterpret_cast<intptr_t>(CopyTextToHost(rd, u"", 0)));
    }
    if (returnType == Host::ReturnCode::Float) rd->ResultFlags |= Host::kResultFloat;
    return 0; // also the bit pattern of 0.0f
}

int32_t ReportNullExpressionText(Host::RunData* rd, int32_t id, int32_t index,
                                 uint16_t returnType) {
    Kestrune::ErrorBox(u"Tarn::Expression() error",
                       u"Error calling expression \"%s\" (ID %i); parameter index %i was given "
                       u"a null string pointer.\nWas the parameter type different when the "
                       u"expression was created in the MFA?",
                       EntryTitle(LinkKind::Expression, id), id, index);
    return EmptyExpressionResult(rd, returnType);
}

namespace Calls {

// Stands in for a missing host read function, so the handlers can call it without a test. A text
// parameter then reads as 0 and is reported as null if its nullTextMask bit is set.
int32_t KESTRUNE_STDCALL NoParameter(Host::RunData*, int32_t, int32_t) {
    return 0;
}

} // namespace Calls

} // namespace Tarn
