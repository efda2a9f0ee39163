// Host-table entries: each call goes from the host's table to the function the
// extension linked for the ID, with its parameters read from the host in order.
// Nothing here allocates on the way to the linked function: the values sit in a fixed
// array on the stack, the reader too, and the ID indexes the link tables directly.
// What a call needs of its entry (record, count, flags) was settled when it was linked.
#include "framework/runtime/entries.h"

#include "framework/ace/ace_records.h"
#include "framework/base/diagnostics.h"
#include "framework/base/module_state.h"
#include "framework/definition/sdk.h"
#include "framework/runtime/entry_json.h"
#include "framework/runtime/extension_base.h"
#include "framework/runtime/host_codes.h"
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

using Kestrune::kRecordCodesWord;
using Kestrune::kRecordFlagsWord;
using Kestrune::kRecordFloatFlagsWord;

// The linked function of an ID, or null for one beyond the table or not linked.
inline const LinkedFunction* Linked(const std::vector<LinkedFunction>& links, int32_t id) {
    if (static_cast<uint32_t>(id) >= links.size()) return nullptr;
    const LinkedFunction& link = links[id];
    return link.invoke ? &link : nullptr;
}

uint16_t ReturnType(const SDK& sdk, int32_t id) {
    if (static_cast<uint32_t>(id) >= sdk.ExpressionInfos.size()) return 0;
    const uint16_t* record = sdk.ExpressionInfos[id];
    return record ? record[kRecordFlagsWord] : 0;
}

int32_t HostExpressionParameter(Host::RunData* rd, int32_t typeCode, int32_t index) {
    Host::RunFunctions* functions = rd->Header ? rd->Header->Functions : nullptr;
    if (!functions) return 0;
    Host::GetExpressionParameterFunction read =
        index == 0 ? functions->GetFirstExpressionParameter : functions->GetNextExpressionParameter;
    return read ? read(rd, typeCode, index) : 0;
}

// Reads an expression's parameters, calls it and sets its result flag; a parameter that
// cannot be read gives a box and the empty result.
__attribute__((noinline)) int32_t ExpressionWithParameters(Host::RunData* rd,
                                                           ExtensionBase& extension,
                                                           const LinkedFunction& function,
                                                           int32_t id) {
    const uint16_t floatFlags = function.record[kRecordFloatFlagsWord];
    const uint16_t returnType = function.record[kRecordFlagsWord];
    const uint16_t* codes = function.record + kRecordCodesWord;
    // Filled up to count, and the wrapper reads exactly count (checked when linked).
    int32_t values[kMaxLinkedParameters];
    for (int32_t i = 0; i < function.count; ++i) {
        const int16_t code = static_cast<int16_t>(codes[i]);
        if (code == kExpCodeNumber) {
            values[i] = HostExpressionParameter(
                rd, (floatFlags >> i) & 1 ? Host::kReadFloat : Host::kReadExpInteger, i);
        } else if (code == kExpCodeText) {
            values[i] = HostExpressionParameter(rd, Host::kReadExpText, i);
            if (values[i] == 0) return ReportNullExpressionText(rd, id, i, returnType);
        } else {
            Kestrune::ErrorBox(u"Tarn::Expression() error",
                               u"Error calling expression \"%s\" (ID %i); parameter index %i has "
                               u"unrecognised ExpParams %hi.",
                               EntryTitle(LinkKind::Expression, id), id, i, code);
            return EmptyExpressionResult(rd, returnType);
        }
    }
    const int32_t result = function.invoke(extension, function.function, values);
    rd->ResultFlags |= function.resultFlags;
    return result;
}

// Reads the parameters of an action or condition (record: its ACEInfoRecord from the
// float-flag word), calls the linked function with them and answers its result: all 32
// bits when a comparison parameter was read, else the low 8 bits. A null text parameter
// is reported in a box and the function is not called (answer 0). The reader's reads are
// direct calls, inlined.
template <typename Reader>
int32_t ReadAndCall(const LinkedFunction& function, int32_t id, ExtensionBase& extension,
                    const uint16_t* record, Reader& reader, LinkKind kind) {
    const int32_t count = function.count; // "NumAutoProps", settled when it was linked
    const uint16_t floatFlags = record[kRecordFloatFlagsWord];
    const uint16_t* codes = record + kRecordCodesWord;
    bool wideResult = false;
    // Filled up to count, and the wrapper reads exactly count (checked when linked).
    int32_t values[kMaxLinkedParameters];
    for (int32_t i = 0; i < count; ++i) {
        const uint16_t code = codes[i];
        bool textRead = false;
        switch (code) {
        case kCodeObject:
            values[i] = reader.ReadObject(i);
            break;
        case kCodeTime:
        case kCodeNewDirection:
            values[i] = reader.ReadInteger(i, code);
            break;
        case kCodeNumber:
            if ((floatFlags >> i) & 1) {
                const float value = reader.ReadFloat(i);
                std::memcpy(&values[i], &value, sizeof value);
            } else {
                values[i] = reader.ReadInteger(i, code);
            }
            break;
        case kCodeComparison:
            values[i] = reader.ReadInteger(i, code);
            wideResult = true;
            break;
        case kCodeFilename:
        case kCodeText:
        case kCodeStringComparison:
            values[i] = reader.ReadText(i);
            textRead = true;
            break;
        default: // other type names and custom codes: the host's raw value
            values[i] = reader.ReadText(i);
            break;
        }
        if (textRead && values[i] == 0) return ReportNullText(kind, id, i);
        if (code == kCodeStringComparison) wideResult = true;
    }
    extension.RunDataBlock->EventParamPosition = extension.Runtime.SavedParamPosition;
    const int32_t result = function.invoke(extension, function.function, values);
    return wideResult ? result : (result & 0xFF);
}

// Actions and conditions with parameters read from the host, or passed by it.
__attribute__((noinline)) int32_t WithReader(const LinkedFunction& function, int32_t id,
                                             ExtensionBase& extension, Host::RunData* rd,
                                             LinkKind kind) {
    ConditionOrActionManager_Windows reader(rd, extension, function.directParams,
                                            kind == LinkKind::Condition);
    return ReadAndCall(function, id, extension, function.record, reader, kind);
}

// The whole path of a call the published tables do not answer: no table yet, an ID
// beyond it, flags other than the declared ones, or no object.
__attribute__((noinline)) int32_t KESTRUNE_STDCALL ActionUnpublished(Host::RunData* rd,
                                                                     int32_t value1,
                                                                     int32_t value2) {
    ExtensionBase* extension = ExtensionOf(rd);
    SDK* sdk = SDKPointer;
    if (!extension || !sdk) return 0;
    const int32_t id = rd->CalledId;
    // An ID beyond the table has no record: straight to the fallback.
    if (static_cast<uint32_t>(id) >= sdk->ActionLinks.size()) {
        extension->UnlinkedAction(id);
        return 0;
    }
    return GeneralAction(extension, &sdk->ActionLinks[id], rd, value1, value2);
}

__attribute__((noinline)) int32_t KESTRUNE_STDCALL ConditionUnpublished(Host::RunData* rd,
                                                                        int32_t value1,
                                                                        int32_t value2) {
    ExtensionBase* extension = ExtensionOf(rd);
    SDK* sdk = SDKPointer;
    if (!extension || !sdk) return 0;
    const int32_t id = rd->CalledId;
    if (static_cast<uint32_t>(id) >= sdk->ConditionLinks.size()) {
        Kestrune::ErrorBox(u"Condition linking error",
                           u"Missing condition ID %d in extension %s. This ID was not linked "
                           u"in Extension ctor with LinkCondition().",
                           id, Kestrune::ExtensionName);
        return extension->UnlinkedCondition(id) ? 1 : 0;
    }
    return GeneralCondition(extension, &sdk->ConditionLinks[id], rd, value1, value2);
}

// Expressions the published table does not answer, or on the general path.
__attribute__((noinline)) int32_t ExpressionNotPlain(Host::RunData* rd, ExtensionBase* extension) {
    SDK* sdk = SDKPointer;
    if (!rd || !sdk) return 0;
    const int32_t id = rd->CalledId;
    const LinkedFunction* function = extension ? Linked(sdk->ExpressionLinks, id) : nullptr;
    if (function) return ExpressionWithParameters(rd, *extension, *function, id);
    if (extension) extension->UnlinkedExpression(id);
    return EmptyExpressionResult(rd, ReturnType(*sdk, id));
}

__attribute__((noinline)) int32_t KESTRUNE_STDCALL ExpressionUnpublished(Host::RunData* rd,
                                                                         int32_t) {
    return ExpressionNotPlain(rd, ExtensionOf(rd));
}

// The object of a call from the host, when its flags are the declared ones.
inline ExtensionBase* DeclaredExtension(const Host::RunData* rd) {
    if (rd && rd->ObjectFlags == kDeclaredObjectFlags)
        return static_cast<ExtensionBase*>(rd->Extension);
    return nullptr;
}

} // namespace

int32_t KESTRUNE_CALL_HANDLER GeneralAction(ExtensionBase* extension, const LinkedFunction* link,
                                            Host::RunData* rd, int32_t value1, int32_t value2) {
    BeginCall(*extension, rd, value1, value2);
    const int32_t id = rd->CalledId;
    if (!link->invoke) {
        extension->UnlinkedAction(id);
        return 0;
    }
    if (link->count == 0)
        link->invoke(*extension, link->function, nullptr);
    else
        WithReader(*link, id, *extension, rd, LinkKind::Action);
    return 0;
}

int32_t KESTRUNE_CALL_HANDLER GeneralCondition(ExtensionBase* extension, const LinkedFunction* link,
                                               Host::RunData* rd, int32_t value1, int32_t value2) {
    BeginCall(*extension, rd, value1, value2);
    const int32_t id = rd->CalledId;
    if (!link->invoke) {
        Kestrune::ErrorBox(u"Condition linking error",
                           u"Missing condition ID %d in extension %s. Condition existed in "
                           u"vector, but was NULL. Might not be linked.",
                           id, Kestrune::ExtensionName);
        return extension->UnlinkedCondition(id) ? 1 : 0;
    }
    if (link->count == 0) // no comparison read: the low 8 bits
        return link->invoke(*extension, link->function, nullptr) & 0xFF;
    return WithReader(*link, id, *extension, rd, LinkKind::Condition);
}

int32_t KESTRUNE_CALL_HANDLER GeneralExpression(ExtensionBase* extension, const LinkedFunction*,
                                                Host::RunData* rd, int32_t) {
    return ExpressionNotPlain(rd, extension);
}

// The entries: the object from its slot, the ID against the published table, then a jump
// to the slot's handler with the host's arguments as they are. Anything else takes the
// whole general path, also with the arguments as they are.
int32_t KESTRUNE_STDCALL ActionEntry(Host::RunData* rd, int32_t value1, int32_t value2) {
    ExtensionBase* extension = DeclaredExtension(rd);
    if (extension) {
        const uint32_t id = static_cast<uint32_t>(rd->CalledId);
        if (id < ActionCalls.size) {
            const LinkedFunction& link = ActionCalls.data[id];
            return link.handler(extension, &link, rd, value1, value2); // 0: an action's handler
        }
    }
    return ActionUnpublished(rd, value1, value2);
}

int32_t KESTRUNE_STDCALL ConditionEntry(Host::RunData* rd, int32_t value1, int32_t value2) {
    ExtensionBase* extension = DeclaredExtension(rd);
    if (extension) {
        const uint32_t id = static_cast<uint32_t>(rd->CalledId);
        if (id < ConditionCalls.size) {
            const LinkedFunction& link = ConditionCalls.data[id];
            return link.handler(extension, &link, rd, value1, value2);
        }
    }
    return ConditionUnpublished(rd, value1, value2);
}

int32_t KESTRUNE_STDCALL Expression(Host::RunData* rd, int32_t value) {
    ExtensionBase* extension = DeclaredExtension(rd);
    if (extension) {
        const uint32_t id = static_cast<uint32_t>(rd->CalledId);
        if (id < ExpressionCalls.size) {
            const LinkedFunction& link = ExpressionCalls.data[id];
            return AsExpressionHandler(link.handler)(extension, &link, rd, value);
        }
    }
    return ExpressionUnpublished(rd, value);
}

} // namespace Tarn
