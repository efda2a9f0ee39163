// ACEInfoRecord construction and the parameter-type tables.
#include "framework/ace/ace_records.h"

#include "framework/ace/ace_type_names.h"
#include "framework/base/ascii_text.h"
#include "framework/base/diagnostics.h"
#include "framework/definition/language.h"
#include "framework/definition/sdk.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace Kestrune {

namespace {

// ---------------------------------------------------------------------------------
// Type names
// ---------------------------------------------------------------------------------

using TypeName = ACETypeName;

// Scans in table order, so the first entry whose whole name matches wins. Null is no error here:
// each caller decides what to try or report next.
template <size_t N> const TypeName* FindType(const TypeName (&table)[N], const char* name) {
    for (const TypeName& entry : table)
        if (FirstMatchesNoCase(name, entry.name) && EqualsNoCase(name, entry.name)) return &entry;
    return nullptr;
}

int32_t ParseCustomNumber(const char* text) {
    return CustomNumber(text);
}

// ---------------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------------

void* CallocRecord(size_t bytes) {
    // The zero fill matters: AddInfo never writes the parameter IDs, the flags of an action or the
    // float word of a record without floats, and relies on them being 0.
    return std::calloc(1, bytes);
}

// The values serve as indexes into kTexts and into the cache in KindArray, so the order here must
// match the rows there, and a new kind needs a new row and slot.
enum class Kind { Action, Condition, Expression };

struct KindTexts {
    const char* arrayKey;
    const char16_t* readTitle;
    const char16_t* notObject;
    const char16_t* tooMany;
    const char16_t* allocTitle;
    const char16_t* allocText;
};

const KindTexts& TextsOf(Kind kind) {
    static const KindTexts kTexts[] = {
        {"Actions", u"Error reading action JSON",
         u"Invalid JSON reference for action ID %zu, expected object.",
         u"Too many parameters in action ID %zu.", u"Error creating action info",
         u"Could not allocate memory for action ID %zu return."},
        {"Conditions", u"Error reading condition JSON",
         u"Invalid JSON reference for condition ID %zu, expected a JSON object.",
         u"Too many parameters in condition ID %zu.", u"Error creating condition info",
         u"Could not allocate memory for condition ID %zu return."},
        {"Expressions", u"Error reading expression JSON",
         u"Invalid JSON reference for expression ID %zu, expected a JSON object.",
         u"Too many JSON parameters in expression ID %zu.", u"Error creating expression info",
         u"Could not allocate memory for expression ID %zu return."},
    };
    return kTexts[static_cast<int>(kind)];
}

std::vector<uint16_t*>& ListOf(Tarn::SDK& sdk, Kind kind) {
    switch (kind) {
    case Kind::Action:
        return sdk.ActionInfos;
    case Kind::Condition:
        return sdk.ConditionInfos;
    default:
        return sdk.ExpressionInfos;
    }
}

// The block's array of the kind, looked up again only when the block or the tree changes:
// the records of a kind are built one after another from the same array.
const json_value& KindArray(Kind kind, const char* key) {
    // One slot per kind, so building actions, conditions and expressions in turn does not evict
    // each other's array. The generation is compared besides the address because a new tree may be
    // allocated where a freed one lay.
    struct Found {
        const json_value* block = nullptr;
        uint32_t generation = 0;
        const json_value* array = nullptr;
    };
    static Found found[3];
    Found& last = found[static_cast<int>(kind)];
    const json_value& block = CurrentLanguage();
    const uint32_t generation = TreesFreed();
    if (&block != last.block || generation != last.generation) {
        last.array = &block[key];
        last.block = &block;
        last.generation = generation;
    }
    return *last.array;
}

bool AddInfo(Tarn::SDK& sdk, Kind kind) {
    const KindTexts& texts = TextsOf(kind);
    std::vector<uint16_t*>& list = ListOf(sdk, kind);
    // The ID is the count already built: after a broken entry every later one of the
    // kind is looked up under the same ID and fails the same way, so the list ends
    // before the broken entry instead of shifting IDs.
    const size_t id = list.size();
    const json_value& entry = KindArray(kind, texts.arrayKey)[static_cast<int32_t>(id)];
    if (entry.type != json_object) {
        ErrorBox(texts.readTitle, texts.notObject, id);
        return false;
    }
    const json_value& parameters = entry["Parameters"];
    const size_t count = parameters.Count();
    if (count > kMaxACEParameters) {
        ErrorBox(texts.readTitle, texts.tooMany, id);
        return false;
    }
    // For 3 parameters this is 20 bytes: 8 for the fixed words, 6 for the codes and 6 for the
    // parameter IDs.
    auto* record = static_cast<uint16_t*>(RecordAllocator(8 + 4 * count));
    if (record == nullptr) {
        ErrorBox(texts.allocTitle, texts.allocText, id);
        return false;
    }
    record[kRecordIdWord] = static_cast<uint16_t>(id);
    record[kRecordCountWord] = static_cast<uint16_t>(count);
    // Actions take neither branch and keep the zero from the allocation.
    if (kind == Kind::Condition)
        record[kRecordFlagsWord] = AsBoolean(entry["Triggered"]) ? 0 : kConditionNotTriggeredFlags;
    else if (kind == Kind::Expression)
        record[kRecordFlagsWord] = ExpReturnTypeCode(AsText(entry["Returns"]));

    // Element 0 of each parameter is its type name. An unknown name shows a box and stores code 0,
    // but the record is still added, so the IDs of later entries do not depend on it.
    for (size_t i = 0; i < count; ++i) {
        const char* name = AsText(parameters[static_cast<int32_t>(i)][0]);
        bool isFloat = false;
        // The same name has different codes by kind: "Text" is 45 for an action or condition and 3
        // for an expression.
        const uint16_t code = kind == Kind::Expression ? ExpParamTypeCode(name, &isFloat)
                                                       : ParamTypeCode(name, &isFloat);
        record[kRecordCodesWord + i] = code;
        // The limit of 16 parameters checked above is what lets every index have a bit in this
        // 16-bit word. Floats at positions 0 and 2 give 5.
        if (isFloat) record[kRecordFloatFlagsWord] |= static_cast<uint16_t>(1u << i);
    }
    // Appended last, so every failure return above leaves the list, and with it the next ID,
    // unchanged.
    list.push_back(record);
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------
// Public
// ---------------------------------------------------------------------------------

void* (*RecordAllocator)(size_t bytes) = &CallocRecord;

uint16_t ParamTypeCode(const char* name, bool* isFloat) {
    if (isFloat) *isFloat = false;
    if (name == nullptr) name = "";
    if (const TypeName* type = FindType(kParamTypes, name)) {
        if (isFloat) *isFloat = type->isFloat;
        return type->code;
    }
    if (StartsWithNoCase(name, kCustomParamPrefix))
        return static_cast<uint16_t>(
            Host::ParamCode::CustomBase +
            static_cast<int64_t>(ParseCustomNumber(name + sizeof kCustomParamPrefix - 1)));
    ErrorBox(u"Kestrune Params error",
             u"Error reading parameter type \"%s\", couldn't match it to a Params value.",
             Utf8ToWide(name, std::char_traits<char>::length(name)));
    return 0;
}

// Unlike ParamTypeCode this has no custom prefix, so "Custom5" as an expression parameter ends in
// the error box.
uint16_t ExpParamTypeCode(const char* name, bool* isFloat) {
    if (isFloat) *isFloat = false;
    if (name == nullptr) name = "";
    if (const TypeName* type = FindType(kExpParamTypes, name)) {
        if (isFloat) *isFloat = type->isFloat;
        return type->code;
    }
    ErrorBox(u"Kestrune ExpParams error",
             u"Error reading expression parameter type \"%s\", couldn't match it to a ExpParams "
             u"value.",
             Utf8ToWide(name, std::char_traits<char>::length(name)));
    return 0;
}

// The 0 returned for an unknown name is also the code of "Integer", so only the box tells the two
// apart.
uint16_t ExpReturnTypeCode(const char* name) {
    if (name == nullptr) name = "";
    if (const TypeName* type = FindType(kExpReturnTypes, name)) return type->code;
    ErrorBox(u"Kestrune ExpReturnType error",
             u"Error reading expression return type \"%s\", couldn't match it to a ExpReturnType "
             u"value.",
             Utf8ToWide(name, std::char_traits<char>::length(name)));
    return 0;
}

// The caller passes no ID: each call takes the entry after the last one built, so calling again
// after false tries the same entry once more.
bool AddActionInfo(Tarn::SDK& sdk) {
    return AddInfo(sdk, Kind::Action);
}
bool AddConditionInfo(Tarn::SDK& sdk) {
    return AddInfo(sdk, Kind::Condition);
}
bool AddExpressionInfo(Tarn::SDK& sdk) {
    return AddInfo(sdk, Kind::Expression);
}

} // namespace Kestrune
