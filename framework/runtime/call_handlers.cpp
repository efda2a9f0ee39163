// Settling a linked function's slot for its handler, the tables the entries read, and the
// boxes every path shares.
#include "framework/runtime/call_handlers.h"

#include "framework/ace/ace_records.h"
#include "framework/base/diagnostics.h"
#include "framework/base/module_state.h"
#include "framework/definition/sdk.h"
#include "framework/runtime/entry_json.h"
#include "framework/runtime/host_codes.h"
#include "framework/runtime/run_context.h"

namespace Tarn {

// Settles a linked function's slot once, at link time, so that later calls need only look up its
// handler. SettleLink turns the codes in the slot's record into masks, picks the direct, reading,
// expression or general handler, and passes the kind's link list to Publish, which points the
// shared CallTable at it. Since a table holds a bare pointer into an SDK's vector, it must be
// published again when that vector moves or grows, and withdrawn before the vector goes. The
// remaining functions give the error boxes and fallback results that the handlers share.
CallTable ActionCalls;
CallTable ConditionCalls;
CallTable ExpressionCalls;

namespace {

std::vector<LinkedFunction>& LinksOf(SDK& sdk, LinkKind kind) {
    return kind == LinkKind::Action      ? sdk.ActionLinks
           : kind == LinkKind::Condition ? sdk.ConditionLinks
                                         : sdk.ExpressionLinks;
}

CallTable& TableOf(LinkKind kind) {
    return kind == LinkKind::Action      ? ActionCalls
           : kind == LinkKind::Condition ? ConditionCalls
                                         : ExpressionCalls;
}

// The general expression handler takes one value fewer than the others, so it is stored through a
// cast and has to go back through AsExpressionHandler before it is called.
CallHandler GeneralOf(LinkKind kind) {
    return kind == LinkKind::Action      ? &GeneralAction
           : kind == LinkKind::Condition ? &GeneralCondition
                                         : AsCallHandler(&GeneralExpression);
}

// The masks of an action or condition; false when a code needs the general path.
bool SettleParameters(LinkKind kind, LinkedFunction& link) {
    // Bit i of a mask stands for parameter i. The codes number, filename, comparison give
    // nullTextMask and readAnyMask 0b010 and set wideResult. The loop runs on after an uncovered
    // code, so the masks are complete for a slot that ends up with the general handler too.
    const uint16_t* codes = link.record + Kestrune::kRecordCodesWord;
    bool covered = true;
    for (uint32_t i = 0; i < link.count; ++i) {
        const uint16_t bit = static_cast<uint16_t>(1u << i);
        switch (codes[i]) {
        case kCodeNumber:
        case kCodeTime:
            break;
        case kCodeComparison:
            link.wideResult = true;
            break;
        case kCodeNewDirection: // read from the host, it may be a record's mask
            covered = covered && link.directParams;
            break;
        case kCodeObject: // a condition's is found in the event's records
            link.readAnyMask |= bit;
            covered = covered && kind == LinkKind::Action;
            break;
        case kCodeStringComparison:
            link.wideResult = true;
            link.nullTextMask |= bit;
            link.readAnyMask |= bit;
            break;
        case kCodeFilename:
        case kCodeText:
            link.nullTextMask |= bit;
            link.readAnyMask |= bit;
            break;
        default: // the host's raw value
            link.readAnyMask |= bit;
            break;
        }
    }
    return covered;
}

// Numbers and texts only: other codes are refused by the general path, with a box.
bool ExpressionCovered(const LinkedFunction& link) {
    const uint16_t* codes = link.record + Kestrune::kRecordCodesWord;
    for (uint32_t i = 0; i < link.count; ++i) {
        // The code word is taken as signed before the comparison, because a negative code would
        // never equal its zero-extended 16-bit value. An expression without parameters passes the
        // loop and counts as covered.
        const int16_t code = static_cast<int16_t>(codes[i]);
        if (code != kExpCodeNumber && code != kExpCodeText) return false;
    }
    return true;
}

void Publish(LinkKind kind, std::vector<LinkedFunction>& links) {
    CallTable& table = TableOf(kind);
    // An unchanged address and size mean that the earlier slots got their handlers at the last
    // publication, and SettleLink has just filled the current one.
    if (table.data == links.data() && table.size == links.size()) return;
    // Every published slot has a handler, so an entry tests only the ID.
    for (LinkedFunction& slot : links)
        if (!slot.handler) slot.handler = GeneralOf(kind);
    table.data = links.data();
    table.size = static_cast<uint32_t>(links.size());
}

} // namespace

void SettleLink(LinkKind kind, int32_t id, const CallHandlers& handlers) {
    SDK* sdk = SDKPointer;
    if (!sdk) return;
    std::vector<LinkedFunction>& links = LinksOf(*sdk, kind);
    LinkedFunction& link = links[static_cast<uint32_t>(id)];
    // Masks and flag start from zero because SettleParameters only adds bits; a slot linked a
    // second time would otherwise keep those of its former function.
    link.nullTextMask = 0;
    link.readAnyMask = 0;
    link.wideResult = false;
    link.handler = nullptr;
    if (kind == LinkKind::Expression) {
        if (ExpressionCovered(link)) link.handler = AsCallHandler(handlers.expression);
    } else if (SettleParameters(kind, link)) {
        // A function without parameters takes the read handler, which then reads nothing.
        // handlers.direct may be null, for a float parameter for instance, and the next step
        // replaces that null with the general handler.
        link.handler = link.directParams && link.count > 0 ? handlers.direct : handlers.read;
    }
    if (!link.handler) link.handler = GeneralOf(kind);
    Publish(kind, links);
}

void WithdrawCallTables(const SDK& sdk) {
    const std::vector<LinkedFunction>* lists[] = {&sdk.ActionLinks, &sdk.ConditionLinks,
                                                  &sdk.ExpressionLinks};
    CallTable* tables[] = {&ActionCalls, &ConditionCalls, &ExpressionCalls};
    // Tables are matched by address, so one that another SDK has published since stays in place.
    // The lists must still be alive here, as their data() is compared.
    for (int i = 0; i < 3; ++i)
        if (tables[i]->data == lists[i]->data()) *tables[i] = CallTable();
}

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

// The result flag has to agree with the returned bits even when the expression did not run. For a
// text the host gets a pointer from CopyTextToHost, not a bare 0.
int32_t EmptyExpressionResult(Host::RunData* rd, uint16_t returnType) {
    if (returnType == kReturnText) {
        rd->ResultFlags |= Host::kResultText;
        return static_cast<int32_t>(reinterpret_cast<intptr_t>(CopyTextToHost(rd, u"", 0)));
    }
    if (returnType == kReturnFloat) rd->ResultFlags |= Host::kResultFloat;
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
