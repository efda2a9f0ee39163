// Storing a linked function in its slot, after checking it against the entry's record.
#include "framework/runtime/links.h"
#include "framework/ace/ace_records.h"
#include "framework/base/diagnostics.h"
#include "framework/base/module_state.h"
#include "framework/definition/sdk.h"
#include "framework/runtime/entry_json.h"
#include "framework/runtime/host_codes.h"
#include "host/host_records.h"

#include <set>
#include <utility>

namespace Tarn {

namespace {

// Checks a function's signature against the info record of the entry it is to serve and, when the
// two agree, stores the link in the table of its kind. StoreLink makes the checks in an order
// where each relies on the ones before: ID in range, record present, count settled, parameter
// kinds, then result. ParameterKind and ResultKind turn the record's codes into value kinds, and
// Fits compares parameters. Every refusal returns before the slot is written and shows its box
// only if FirstRefusal agrees.
struct KindTexts {
    const char16_t* title;
    const char16_t* name; // "action"
    const char16_t* plural;
};

KindTexts Texts(LinkKind kind) {
    switch (kind) {
    case LinkKind::Action:
        return {u"Action linking error", u"action", u"actions"};
    case LinkKind::Condition:
        return {u"Condition linking error", u"condition", u"conditions"};
    case LinkKind::Expression:
        break;
    }
    return {u"Expression linking error", u"expression", u"expressions"};
}

const char16_t* KindName(ValueKind kind) {
    switch (kind) {
    case ValueKind::None:
        return u"nothing";
    case ValueKind::Integer:
        return u"an integer";
    case ValueKind::Float:
        return u"a float";
    case ValueKind::Text:
        return u"a text";
    case ValueKind::Any:
        break;
    }
    return u"a 32-bit value";
}

// What the dispatcher hands a function for parameter i of the record.
ValueKind ParameterKind(LinkKind kind, const uint16_t* record, int32_t i) {
    const uint16_t code = record[Kestrune::kRecordCodesWord + i];
    // Bit i of the flags word belongs to parameter i, so 0x4 marks parameter 2 as a float. The bit
    // counts only for number codes; any other code ignores it.
    const bool isFloat = (record[Kestrune::kRecordFloatFlagsWord] >> i) & 1;
    // Expressions number their codes separately, so the kind is tested first: code 1 is a number
    // here but an object for an action or condition.
    if (kind == LinkKind::Expression) {
        if (static_cast<int16_t>(code) == kExpCodeNumber)
            return isFloat ? ValueKind::Float : ValueKind::Integer;
        return static_cast<int16_t>(code) == kExpCodeText ? ValueKind::Text : ValueKind::Any;
    }
    switch (code) {
    case kCodeNumber:
        return isFloat ? ValueKind::Float : ValueKind::Integer;
    case kCodeObject:
    case kCodeTime:
    case kCodeComparison:
    case kCodeNewDirection:
        return ValueKind::Integer;
    case kCodeFilename:
    case kCodeText:
    case kCodeStringComparison:
        return ValueKind::Text;
    default: // other codes arrive as the host's raw 32-bit value
        return ValueKind::Any;
    }
}

ValueKind ResultKind(LinkKind kind, const uint16_t* record) {
    // A placeholder: StoreLink skips the result check for actions, so one may return anything a
    // link can carry, or nothing.
    if (kind == LinkKind::Action) return ValueKind::Any;
    // KindOf also reports bool as Integer, so a condition may return bool or an integer of up to
    // 32 bits, but not void, float or text.
    if (kind == LinkKind::Condition) return ValueKind::Integer;
    switch (record[Kestrune::kRecordFlagsWord]) {
    case kReturnText:
        return ValueKind::Text;
    case kReturnFloat:
        return ValueKind::Float;
    // Any flags word other than 1 or 2 counts as an integer, 0 included.
    default:
        return ValueKind::Integer;
    }
}

bool Fits(ValueKind expected, ValueKind actual) {
    // A raw 32-bit value can be taken as an integer or as a text pointer, so both are accepted. A
    // float parameter would read the same bits as a floating-point number, so it is refused. Any
    // other expected kind has to match exactly: Integer against Text fails.
    if (expected == ValueKind::Any) return actual != ValueKind::Float;
    return expected == actual;
}

// Every object of a frame links the same functions: a refusal is told once per load of
// the module, not once per object.
bool FirstRefusal(LinkKind kind, int32_t id) {
    static std::set<std::pair<int, int32_t>> reported;
    try {
        // Kind and ID together form the key, so action 3 and condition 3 are each told once. The
        // reason is not part of it: a later refusal of the same entry for another cause stays
        // silent.
        return reported.insert({static_cast<int>(kind), id}).second;
    } catch (...) {
        return true; // no memory to remember it: telling again is the lesser fault
    }
}

} // namespace

bool StoreLink(LinkKind kind, int32_t id, LinkedFunction link, const LinkSignature& signature) {
    SDK* sdk = SDKPointer;
    if (!sdk) return false; // Initialize failed: the host runs no objects then
    const KindTexts texts = Texts(kind);
    const char16_t* extension = Kestrune::ExtensionName;
    // A reference to the SDK's own table, so the assignment at the end changes the slot the
    // entries use. The infos below are picked by the same kind, which keeps one ID pointing at
    // matching rows in both.
    std::vector<LinkedFunction>& links = kind == LinkKind::Action      ? sdk->ActionLinks
                                         : kind == LinkKind::Condition ? sdk->ConditionLinks
                                                                       : sdk->ExpressionLinks;
    const std::vector<uint16_t*>& infos = kind == LinkKind::Action      ? sdk->ActionInfos
                                          : kind == LinkKind::Condition ? sdk->ConditionInfos
                                                                        : sdk->ExpressionInfos;
    if (id < 0 || static_cast<uint32_t>(id) >= links.size()) {
        if (FirstRefusal(kind, id))
            Kestrune::ErrorBox(texts.title,
                               u"Can't link %s ID %d in extension %s: the definition has %zu %s.",
                               texts.name, id, extension, links.size(), texts.plural);
        return false;
    }
    // The info table is checked on its own because it may be shorter than the link table or hold
    // null for this ID; the record is read right after.
    if (static_cast<uint32_t>(id) >= infos.size() || !infos[id]) {
        if (FirstRefusal(kind, id))
            Kestrune::ErrorBox(texts.title,
                               u"Can't link %s ID %d in extension %s: its JSON entry has no info "
                               u"record.",
                               texts.name, id, extension);
        return false;
    }
    const uint16_t* record = infos[id];
    // Read as signed, so a count word of 0xFFFF becomes -1. No arity equals that, and no
    // "NumAutoProps" lies between 0 and -1, so such a record is refused either way.
    const int32_t parameters = static_cast<int16_t>(record[Kestrune::kRecordCountWord]);
    int32_t count = parameters;
    // An integer here replaces the record's count, so the function may take only the leading
    // parameters: with 3 in the record and 2 here, it must take two, and only parameters 0 and 1
    // are compared. A value of another JSON type leaves the record's count in force.
    const Kestrune::json_value& autoProps = EntryJson(kind, id)["NumAutoProps"];
    if (autoProps.type == Kestrune::json_integer) {
        // The dispatcher has 16 value slots and codes for the record's parameters only.
        if (autoProps.u.integer < 0 || autoProps.u.integer > parameters ||
            autoProps.u.integer > int64_t(kMaxLinkedParameters)) {
            if (FirstRefusal(kind, id))
                Kestrune::ErrorBox(texts.title,
                                   u"Can't link %s ID %d in extension %s: its \"NumAutoProps\" "
                                   u"%lld is outside 0 to %d, the number of its parameters.",
                                   texts.name, id, extension, autoProps.u.integer, parameters);
            return false;
        }
        count = static_cast<int32_t>(autoProps.u.integer);
    }
    // SignatureOf caps the arity at 16, so passing this test also bounds count to 0 to 16. The
    // loop below and the narrowing to uint8_t rely on that.
    if (signature.arity != static_cast<uint32_t>(count)) {
        if (FirstRefusal(kind, id))
            Kestrune::ErrorBox(texts.title,
                               u"Can't link %s ID %d in extension %s: the function takes %u "
                               u"parameters, the %s passes %d.",
                               texts.name, id, extension, signature.arity, texts.name, count);
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        const ValueKind expected = ParameterKind(kind, record, i);
        if (!Fits(expected, signature.parameters[i])) {
            if (FirstRefusal(kind, id))
                Kestrune::ErrorBox(texts.title,
                                   u"Can't link %s ID %d in extension %s: parameter %d of the "
                                   u"function takes %s, the %s passes %s.",
                                   texts.name, id, extension, i, KindName(signature.parameters[i]),
                                   texts.name, KindName(expected));
            return false;
        }
    }
    const ValueKind result = ResultKind(kind, record);
    if (kind != LinkKind::Action && signature.result != result) {
        if (FirstRefusal(kind, id))
            Kestrune::ErrorBox(texts.title,
                               u"Can't link %s ID %d in extension %s: the function returns %s, "
                               u"the %s must return %s.",
                               texts.name, id, extension, KindName(signature.result), texts.name,
                               KindName(result));
        return false;
    }
    // The pointer is kept, not a copy of the record, so the record must outlive the slot.
    link.record = record;
    link.count = static_cast<uint8_t>(count);
    link.resultFlags = kind != LinkKind::Expression ? 0
                       : result == ValueKind::Text  ? Host::kResultText
                       : result == ValueKind::Float ? Host::kResultFloat
                                                    : 0;
    // At most two parameters, neither of the first two a float: the host passed them.
    link.directParams = kind != LinkKind::Expression && parameters <= 2 &&
                        (record[Kestrune::kRecordFloatFlagsWord] & 0x3) == 0;
    // The whole slot is replaced at once, after the last check, so a refused relink keeps the
    // earlier function.
    links[id] = link;
    return true;
}

} // namespace Tarn
