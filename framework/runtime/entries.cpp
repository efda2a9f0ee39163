// Host-table entries: each call goes from the host's table to the function the
// extension linked for the ID, with its parameters read from the host in order.
// Nothing here allocates on the way to the linked function: the values sit in a fixed
// array on the stack, the reader too, and the ID indexes the link tables directly.
// What a call needs of its entry (its plan) was settled when it was linked.
#include "framework/runtime/entries.h"

#include "framework/base/diagnostics.h"
#include "framework/base/module_state.h"
#include "framework/definition/sdk.h"
#include "framework/runtime/call_handlers.h"
#include "framework/runtime/entry_json.h"
#include "framework/runtime/extension_base.h"
#include "framework/runtime/param_reader.h"
#include "framework/runtime/run_data_slot.h"

#include <cstring>
#include <type_traits>

namespace Tarn {

static_assert(std::is_same<decltype(&ActionEntry), Host::ActionFunction>::value,
              "the action table holds this entry");
static_assert(std::is_same<decltype(&ConditionEntry), Host::ConditionFunction>::value,
              "the condition table holds this entry");
static_assert(std::is_same<decltype(&Expression), Host::ExpressionFunction>::value,
              "the expression table holds this entry");

namespace {

uint16_t ReturnType(const SDK& sdk, int32_t id) {
    if (static_cast<uint32_t>(id) >= sdk.ExpressionInfos.size()) return 0;
    const uint16_t* record = sdk.ExpressionInfos[id];
    return record ? Host::RecordView::FromFloatFlags(record).Flags() : 0;
}

int32_t HostExpressionParameter(Host::RunData* rd, int32_t typeCode, int32_t index) {
    Host::RunFunctions* functions = rd->Header ? rd->Header->Functions : nullptr;
    if (!functions) return 0;
    Host::GetExpressionParameterFunction read =
        index == 0 ? functions->GetFirstExpressionParameter : functions->GetNextExpressionParameter;
    return read ? read(rd, typeCode, index) : 0;
}

// Reads an expression's parameters by its plan, calls it and sets its result flag; a
// parameter that cannot be read gives a box and the empty result.
__attribute__((noinline)) int32_t ExpressionWithParameters(Host::RunData* rd,
                                                           ExtensionBase& extension,
                                                           const LinkedFunction& function,
                                                           int32_t id) {
    const Host::EntryPlan& plan = function.plan;
    // Filled up to count, and the function takes exactly count (checked when linked).
    int32_t values[kMaxLinkedParameters];
    for (int32_t i = 0; i < plan.count; ++i) {
        switch (plan.Read(i)) {
        case Host::ParameterRead::Integer:
            values[i] = HostExpressionParameter(rd, Host::kReadExpInteger, i);
            break;
        case Host::ParameterRead::Float:
            values[i] = HostExpressionParameter(rd, Host::kReadFloat, i);
            break;
        case Host::ParameterRead::Text:
            values[i] = HostExpressionParameter(rd, Host::kReadExpText, i);
            if (values[i] == 0) return ReportNullExpressionText(rd, id, i, plan.returnCode);
            break;
        default: {
            const uint16_t* record = SDKPointer ? SDKPointer->ExpressionInfos[id] : nullptr;
            const int16_t code =
                record ? static_cast<int16_t>(Host::RecordView::FromFloatFlags(record).Code(i)) : 0;
            Kestrune::ErrorBox(u"Tarn::Expression() error",
                               u"Error calling expression \"%s\" (ID %i); parameter index %i has "
                               u"unrecognised ExpParams %hi.",
                               EntryTitle(LinkKind::Expression, id), id, i, code);
            return EmptyExpressionResult(rd, plan.returnCode);
        }
        }
    }
    const int32_t result = function.invoke(extension, values);
    rd->ResultFlags |= plan.resultFlags;
    return result;
}

// Reads the parameters of an action or condition by its plan, calls the linked function
// with them and answers its result: all 32 bits when a comparison parameter was read, else
// the low 8 bits. A null text parameter is reported in a box and the function is not called
// (answer 0). The reader's reads are direct calls, inlined.
int32_t ReadAndCall(const LinkedFunction& function, int32_t id, ExtensionBase& extension,
                    ConditionOrActionManager_Windows& reader, LinkKind kind) {
    const Host::EntryPlan& plan = function.plan;
    // Filled up to count, and the function takes exactly count (checked when linked).
    int32_t values[kMaxLinkedParameters];
    for (int32_t i = 0; i < plan.count; ++i) {
        switch (plan.Read(i)) {
        case Host::ParameterRead::Object:
            values[i] = reader.ReadObject(i);
            break;
        case Host::ParameterRead::NewDirection:
            values[i] = reader.ReadDirection(i);
            break;
        case Host::ParameterRead::Float: {
            const float value = reader.ReadFloat(i);
            std::memcpy(&values[i], &value, sizeof value);
            break;
        }
        case Host::ParameterRead::Text:
        case Host::ParameterRead::StringComparison:
            values[i] = reader.ReadText(i);
            if (values[i] == 0) return ReportNullText(kind, id, i);
            break;
        case Host::ParameterRead::Raw:
        case Host::ParameterRead::Unknown:
            values[i] = reader.ReadText(i);
            break;
        default: // integers, times and comparisons
            values[i] = reader.ReadInteger(i);
            break;
        }
    }
    extension.RunDataBlock->EventParamPosition = extension.Runtime.SavedParamPosition;
    const int32_t result = function.invoke(extension, values);
    return plan.wideResult ? result : (result & 0xFF);
}

// Actions and conditions with parameters read from the host, or passed by it.
__attribute__((noinline)) int32_t WithReader(const LinkedFunction& function, int32_t id,
                                             ExtensionBase& extension, Host::RunData* rd,
                                             LinkKind kind, int32_t value1, int32_t value2) {
    ConditionOrActionManager_Windows reader(rd, extension, function.plan.directParams,
                                            kind == LinkKind::Condition, value1, value2);
    return ReadAndCall(function, id, extension, reader, kind);
}

// The whole path of a call the link tables do not answer: an ID beyond them, flags other
// than the declared ones, or no object.
__attribute__((noinline)) int32_t KESTRUNE_STDCALL ActionOffTable(Host::RunData* rd, int32_t value1,
                                                                  int32_t value2) {
    ExtensionBase* extension = ExtensionOf(rd);
    if (!extension || !SDKPointer) return 0;
    const int32_t id = rd->CalledId;
    // An ID beyond the table has no record: straight to the fallback.
    if (static_cast<uint32_t>(id) >= ActionLinks.size()) {
        extension->UnlinkedAction(id);
        return 0;
    }
    return GeneralAction(rd, &ActionLinks[id], rd, value1, value2);
}

__attribute__((noinline)) int32_t KESTRUNE_STDCALL ConditionOffTable(Host::RunData* rd,
                                                                     int32_t value1,
                                                                     int32_t value2) {
    ExtensionBase* extension = ExtensionOf(rd);
    if (!extension || !SDKPointer) return 0;
    const int32_t id = rd->CalledId;
    if (static_cast<uint32_t>(id) >= ConditionLinks.size()) {
        Kestrune::ErrorBox(u"Condition linking error",
                           u"Missing condition ID %d in extension %s. This ID was not linked "
                           u"in Extension ctor with LinkCondition().",
                           id, Kestrune::ExtensionName);
        return extension->UnlinkedCondition(id) ? 1 : 0;
    }
    return GeneralCondition(rd, &ConditionLinks[id], rd, value1, value2);
}

// Expressions the table does not answer, or on the general path.
__attribute__((noinline)) int32_t ExpressionGeneral(Host::RunData* rd, ExtensionBase* extension) {
    SDK* sdk = SDKPointer;
    if (!rd || !sdk) return 0;
    const int32_t id = rd->CalledId;
    const LinkedFunction* function =
        extension && static_cast<uint32_t>(id) < ExpressionLinks.size() && ExpressionLinks[id]
            ? &ExpressionLinks[id]
            : nullptr;
    if (function) return ExpressionWithParameters(rd, *extension, *function, id);
    if (extension) extension->UnlinkedExpression(id);
    return EmptyExpressionResult(rd, ReturnType(*sdk, id));
}

// The host's second argument is ignored, so the entry passes it on to no one.
__attribute__((noinline)) int32_t ExpressionOffTable(Host::RunData* rd) {
    return ExpressionGeneral(rd, ExtensionOf(rd));
}

} // namespace

int32_t KESTRUNE_CALL_HANDLER GeneralAction(Host::RunData* rd, const LinkedFunction* link,
                                            Host::RunData*, int32_t value1, int32_t value2) {
    ExtensionBase* extension = ExtensionOf(rd);
    BeginCall(*extension, rd, value1, value2);
    const int32_t id = rd->CalledId;
    if (!link->invoke) {
        extension->UnlinkedAction(id);
        return 0;
    }
    if (link->plan.count == 0)
        link->invoke(*extension, nullptr);
    else
        WithReader(*link, id, *extension, rd, LinkKind::Action, value1, value2);
    return 0;
}

int32_t KESTRUNE_CALL_HANDLER GeneralCondition(Host::RunData* rd, const LinkedFunction* link,
                                               Host::RunData*, int32_t value1, int32_t value2) {
    ExtensionBase* extension = ExtensionOf(rd);
    BeginCall(*extension, rd, value1, value2);
    const int32_t id = rd->CalledId;
    if (!link->invoke) {
        Kestrune::ErrorBox(u"Condition linking error",
                           u"Missing condition ID %d in extension %s. Condition existed in "
                           u"vector, but was NULL. Might not be linked.",
                           id, Kestrune::ExtensionName);
        return extension->UnlinkedCondition(id) ? 1 : 0;
    }
    if (link->plan.count == 0) // no comparison read: the low 8 bits
        return link->invoke(*extension, nullptr) & 0xFF;
    return WithReader(*link, id, *extension, rd, LinkKind::Condition, value1, value2);
}

int32_t KESTRUNE_CALL_HANDLER GeneralExpression(Host::RunData* rd, const LinkedFunction*,
                                                Host::RunData*, int32_t) {
    return ExpressionGeneral(rd, ExtensionOf(rd));
}

// The entries: the object from its slot, the ID against the table, then a jump to the
// slot's handler with the host's arguments as they are. Anything else takes the whole
// general path, also with the arguments as they are.
int32_t KESTRUNE_STDCALL ActionEntry(Host::RunData* rd, int32_t value1, int32_t value2) {
    if (__builtin_expect(rd && rd->ObjectFlags == kDeclaredObjectFlags, 1)) {
        const uint32_t id = static_cast<uint32_t>(rd->CalledId);
        if (__builtin_expect(rd->Extension && id < ActionLinks.count, 1)) {
            const LinkedFunction& link = ActionLinks.slots[id];
            return link.handler(rd, &link, rd, value1, value2); // 0: an action's handler
        }
    }
    return ActionOffTable(rd, value1, value2);
}

int32_t KESTRUNE_STDCALL ConditionEntry(Host::RunData* rd, int32_t value1, int32_t value2) {
    if (__builtin_expect(rd && rd->ObjectFlags == kDeclaredObjectFlags, 1)) {
        const uint32_t id = static_cast<uint32_t>(rd->CalledId);
        if (__builtin_expect(rd->Extension && id < ConditionLinks.count, 1)) {
            const LinkedFunction& link = ConditionLinks.slots[id];
            return link.handler(rd, &link, rd, value1, value2);
        }
    }
    return ConditionOffTable(rd, value1, value2);
}

int32_t KESTRUNE_STDCALL Expression(Host::RunData* rd, int32_t value) {
    if (__builtin_expect(rd && rd->ObjectFlags == kDeclaredObjectFlags, 1)) {
        const uint32_t id = static_cast<uint32_t>(rd->CalledId);
        if (__builtin_expect(rd->Extension && id < ExpressionLinks.count, 1)) {
            const LinkedFunction& link = ExpressionLinks.slots[id];
            return AsExpressionHandler(link.handler)(rd, &link, rd, value);
        }
    }
    return ExpressionOffTable(rd);
}

} // namespace Tarn
