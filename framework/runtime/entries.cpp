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

// The call's values and parameter position, kept for the reads and for the function.
inline void BeginCall(ExtensionBase& extension, Host::RunData* rd, int32_t value1, int32_t value2) {
    extension.Runtime.param1 = value1;
    extension.Runtime.param2 = value2;
    extension.Runtime.SavedParamPosition = rd->EventParamPosition;
}

// The empty result of an expression that could not run.
int32_t EmptyResult(Host::RunData* rd, uint16_t returnType) {
    if (returnType == kReturnText) {
        rd->ResultFlags |= Host::kResultText;
        return static_cast<int32_t>(reinterpret_cast<intptr_t>(CopyTextToHost(rd, u"", 0)));
    }
    if (returnType == kReturnFloat) rd->ResultFlags |= Host::kResultFloat;
    return 0; // also the bit pattern of 0.0f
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
            if (values[i] == 0) {
                Kestrune::ErrorBox(u"Tarn::Expression() error",
                                   u"Error calling expression \"%s\" (ID %i); parameter index %i "
                                   u"was given a null string pointer.\nWas the parameter type "
                                   u"different when the expression was created in the MFA?",
                                   EntryTitle(LinkKind::Expression, id), id, i);
                return EmptyResult(rd, returnType);
            }
        } else {
            Kestrune::ErrorBox(u"Tarn::Expression() error",
                               u"Error calling expression \"%s\" (ID %i); parameter index %i has "
                               u"unrecognised ExpParams %hi.",
                               EntryTitle(LinkKind::Expression, id), id, i, code);
            return EmptyResult(rd, returnType);
        }
    }
    const int32_t result = function.invoke(extension, function.function, values);
    rd->ResultFlags |= function.resultFlags;
    return result;
}

// ActionOrCondition for a reader type: with the final Windows reader the reads are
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
        if (textRead && values[i] == 0) {
            const char16_t* kindName = kind == LinkKind::Action ? u"action" : u"condition";
            Kestrune::ErrorBox(u"ActionOrCondition() error",
                               u"Error calling %s \"%s\" (ID %i); text parameter index %i was "
                               u"given a null string pointer.\nWas the parameter type different "
                               u"when the %s was created in the MFA?",
                               kindName, EntryTitle(kind, id), id, i, kindName);
            return 0;
        }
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

} // namespace

int32_t ActionOrCondition(const LinkedFunction& function, int32_t id, ExtensionBase& extension,
                          const uint16_t* record, ACEParamReader& reader, LinkKind kind) {
    return ReadAndCall(function, id, extension, record, reader, kind);
}

int32_t KESTRUNE_STDCALL ActionEntry(Host::RunData* rd, int32_t value1, int32_t value2) {
    ExtensionBase* extension = ExtensionOf(rd);
    SDK* sdk = SDKPointer;
    if (!extension || !sdk) return 0;
    const int32_t id = rd->CalledId;
    // An ID beyond the table has no record: straight to the fallback.
    if (static_cast<uint32_t>(id) < sdk->ActionLinks.size())
        BeginCall(*extension, rd, value1, value2);
    const LinkedFunction* function = Linked(sdk->ActionLinks, id);
    if (!function) {
        extension->UnlinkedAction(id);
        return 0;
    }
    if (function->count == 0)
        function->invoke(*extension, function->function, nullptr);
    else
        WithReader(*function, id, *extension, rd, LinkKind::Action);
    return 0;
}

int32_t KESTRUNE_STDCALL ConditionEntry(Host::RunData* rd, int32_t value1, int32_t value2) {
    ExtensionBase* extension = ExtensionOf(rd);
    SDK* sdk = SDKPointer;
    if (!extension || !sdk) return 0;
    const int32_t id = rd->CalledId;
    if (static_cast<uint32_t>(id) < sdk->ConditionLinks.size())
        BeginCall(*extension, rd, value1, value2);
    const LinkedFunction* function = Linked(sdk->ConditionLinks, id);
    if (!function) {
        if (static_cast<uint32_t>(id) >= sdk->ConditionLinks.size())
            Kestrune::ErrorBox(u"Condition linking error",
                               u"Missing condition ID %d in extension %s. This ID was not linked "
                               u"in Extension ctor with LinkCondition().",
                               id, Kestrune::ExtensionName);
        else
            Kestrune::ErrorBox(u"Condition linking error",
                               u"Missing condition ID %d in extension %s. Condition existed in "
                               u"vector, but was NULL. Might not be linked.",
                               id, Kestrune::ExtensionName);
        return extension->UnlinkedCondition(id) ? 1 : 0;
    }
    if (function->count == 0) // no comparison read: the low 8 bits
        return function->invoke(*extension, function->function, nullptr) & 0xFF;
    return WithReader(*function, id, *extension, rd, LinkKind::Condition);
}

namespace {

// Expressions with parameters, unlinked, or without an object.
__attribute__((noinline)) int32_t ExpressionNotPlain(Host::RunData* rd, ExtensionBase* extension) {
    SDK* sdk = SDKPointer;
    if (!rd || !sdk) return 0;
    const int32_t id = rd->CalledId;
    const LinkedFunction* function = extension ? Linked(sdk->ExpressionLinks, id) : nullptr;
    if (function) return ExpressionWithParameters(rd, *extension, *function, id);
    if (extension) extension->UnlinkedExpression(id);
    return EmptyResult(rd, ReturnType(*sdk, id));
}

} // namespace

int32_t KESTRUNE_STDCALL Expression(Host::RunData* rd, int32_t) {
    // The common call, a linked expression without parameters, in as few steps as can be.
    ExtensionBase* extension = ExtensionOf(rd);
    const SDK* sdk = SDKPointer;
    if (extension && sdk) {
        const uint32_t id = static_cast<uint32_t>(rd->CalledId);
        const std::vector<LinkedFunction>& links = sdk->ExpressionLinks;
        if (id < links.size()) {
            const LinkedFunction& function = links[id];
            if (function.invoke && function.count == 0) {
                const int32_t result = function.invoke(*extension, function.function, nullptr);
                rd->ResultFlags |= function.resultFlags;
                return result;
            }
        }
    }
    return ExpressionNotPlain(rd, extension);
}

} // namespace Tarn
