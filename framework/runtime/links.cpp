// The link tables, and putting an extension's links in them once per load of the module:
// straight in when the loaded entry is the one the build saw, after the load-time check
// (with its boxes) when it is not.
#include "framework/runtime/links.h"

#include "framework/ace/ace_records.h"
#include "framework/base/diagnostics.h"
#include "framework/base/module_state.h"
#include "framework/definition/sdk.h"
#include "framework/runtime/call_handlers.h"
#include "framework/runtime/entry_json.h"

#include <new>

namespace Tarn {

LinkTable ActionLinks;
LinkTable ConditionLinks;
LinkTable ExpressionLinks;

LinkTable& LinksOf(LinkKind kind) {
    return kind == LinkKind::Action      ? ActionLinks
           : kind == LinkKind::Condition ? ConditionLinks
                                         : ExpressionLinks;
}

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

const std::vector<uint16_t*>* InfosOf(LinkKind kind) {
    const SDK* sdk = SDKPointer;
    if (!sdk) return nullptr;
    return kind == LinkKind::Action      ? &sdk->ActionInfos
           : kind == LinkKind::Condition ? &sdk->ConditionInfos
                                         : &sdk->ExpressionInfos;
}

const uint16_t* RecordOf(LinkKind kind, int32_t id) {
    const std::vector<uint16_t*>* infos = InfosOf(kind);
    if (!infos || id < 0 || static_cast<uint32_t>(id) >= infos->size()) return nullptr;
    return (*infos)[id];
}

CallHandler UnlinkedHandler(LinkKind kind) {
    return kind == LinkKind::Action      ? &GeneralAction
           : kind == LinkKind::Condition ? &GeneralCondition
                                         : AsCallHandler(&GeneralExpression);
}

// "NumAutoProps" of the loaded entry, -1 without one (json_none_value for any other kind).
int64_t LoadedAutoProps(LinkKind kind, int32_t id, bool& present) {
    const Kestrune::json_value& autoProps = EntryJson(kind, id)["NumAutoProps"];
    present = autoProps.type == Kestrune::json_integer;
    return present ? autoProps.u.integer : -1;
}

// The loaded entry is the one the generated header describes.
bool SameAsBuilt(const EntryLink& link) {
    const uint16_t* record = RecordOf(link.kind, link.id);
    const LinkTable& table = LinksOf(link.kind);
    if (!link.facts || !record || static_cast<uint32_t>(link.id) >= table.size()) return false;
    const EntryFacts& facts = *link.facts;
    const Host::RecordView view = Host::RecordView::FromFloatFlags(record);
    if (view.Count() != facts.count || view.FloatFlags() != facts.floatFlags) return false;
    if (link.kind == LinkKind::Expression && view.Flags() != facts.flags) return false;
    for (uint32_t i = 0; i < facts.count; ++i)
        if (view.Code(i) != facts.codes[i]) return false;
    bool present = false;
    return LoadedAutoProps(link.kind, link.id, present) == facts.autoProps;
}

// The slot of a link that may go in: its plan from the loaded record, and the handler
// that plan and the function's shape allow (made for the built facts when they hold).
void Store(const EntryLink& link, bool asBuilt) {
    const uint16_t* record = RecordOf(link.kind, link.id);
    bool present = false;
    const int64_t autoProps = LoadedAutoProps(link.kind, link.id, present);
    LinkedFunction& slot = LinksOf(link.kind)[static_cast<uint32_t>(link.id)];
    slot.plan = Host::PlanEntry(link.kind, Host::RecordView::FromFloatFlags(record),
                                static_cast<int32_t>(autoProps));
    slot.invoke = link.invoke;
    slot.handler = nullptr;
    if (slot.plan.plain) {
        if (link.kind == LinkKind::Expression)
            slot.handler = AsCallHandler(link.expression);
        else if (slot.plan.directParams && slot.plan.count > 0)
            slot.handler = asBuilt ? link.builtDirect : link.direct;
        else
            slot.handler = asBuilt ? link.builtRead : link.read;
    }
    if (!slot.handler) slot.handler = UnlinkedHandler(link.kind); // the general path, by plan
}

} // namespace

bool CreateLinkTable(LinkKind kind, uint32_t count, const void* owner) {
    LinkTable& table = LinksOf(kind);
    delete[] table.slots;
    table = LinkTable();
    table.owner = owner;
    table.slots = new (std::nothrow) LinkedFunction[count ? count : 1];
    if (!table.slots) return false;
    table.count = count;
    for (LinkedFunction& slot : table)
        slot.handler = UnlinkedHandler(kind);
    return true;
}

void ReleaseLinkTables(const void* owner) {
    for (LinkTable* table : {&ActionLinks, &ConditionLinks, &ExpressionLinks}) {
        if (table->owner != owner) continue;
        delete[] table->slots;
        *table = LinkTable();
    }
}

bool CheckLink(const EntryLink& link) {
    const LinkKind kind = link.kind;
    const int32_t id = link.id;
    const LinkSignature& signature = link.signature;
    const KindTexts texts = Texts(kind);
    const char16_t* extension = Kestrune::ExtensionName;
    const LinkTable& links = LinksOf(kind);
    if (id < 0 || static_cast<uint32_t>(id) >= links.size()) {
        Kestrune::ErrorBox(texts.title,
                           u"Can't link %s ID %d in extension %s: the definition has %zu %s.",
                           texts.name, id, extension, size_t(links.size()), texts.plural);
        return false;
    }
    const uint16_t* record = RecordOf(kind, id);
    if (!record) {
        Kestrune::ErrorBox(texts.title,
                           u"Can't link %s ID %d in extension %s: its JSON entry has no info "
                           u"record.",
                           texts.name, id, extension);
        return false;
    }
    const Host::RecordView view = Host::RecordView::FromFloatFlags(record);
    const int32_t parameters = static_cast<int16_t>(view.Count());
    int32_t count = parameters;
    bool present = false;
    const int64_t autoProps = LoadedAutoProps(kind, id, present);
    if (present) {
        // The dispatcher has 16 value slots and codes for the record's parameters only.
        if (autoProps < 0 || autoProps > parameters || autoProps > int64_t(kMaxLinkedParameters)) {
            Kestrune::ErrorBox(texts.title,
                               u"Can't link %s ID %d in extension %s: its \"NumAutoProps\" "
                               u"%lld is outside 0 to %d, the number of its parameters.",
                               texts.name, id, extension, static_cast<long long>(autoProps),
                               parameters);
            return false;
        }
        count = static_cast<int32_t>(autoProps);
    }
    if (signature.arity != static_cast<uint32_t>(count)) {
        Kestrune::ErrorBox(texts.title,
                           u"Can't link %s ID %d in extension %s: the function takes %u "
                           u"parameters, the %s passes %d.",
                           texts.name, id, extension, signature.arity, texts.name, count);
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        const ValueKind expected =
            Host::ValueOf(Host::ReadOf(kind, view.Code(uint32_t(i)), view.IsFloat(uint32_t(i))));
        if (!Links::Fits(expected, signature.parameters[i])) {
            Kestrune::ErrorBox(texts.title,
                               u"Can't link %s ID %d in extension %s: parameter %d of the "
                               u"function takes %s, the %s passes %s.",
                               texts.name, id, extension, i, KindName(signature.parameters[i]),
                               texts.name, KindName(expected));
            return false;
        }
    }
    const ValueKind result = Host::ResultOf(kind, view.Flags());
    if (kind != LinkKind::Action && signature.result != result) {
        Kestrune::ErrorBox(texts.title,
                           u"Can't link %s ID %d in extension %s: the function returns %s, "
                           u"the %s must return %s.",
                           texts.name, id, extension, KindName(signature.result), texts.name,
                           KindName(result));
        return false;
    }
    return true;
}

int LinkExtension(const EntryLink* links, size_t count) {
    // No tables (Initialize failed), or linked already for this load.
    if (!SDKPointer || ActionLinks.linked) return 0;
    ActionLinks.linked = true;
    int refused = 0;
    for (const EntryLink* link = links; link != links + count; ++link) {
        const bool asBuilt = SameAsBuilt(*link);
        if (asBuilt || CheckLink(*link))
            Store(*link, asBuilt);
        else
            ++refused;
    }
    return refused;
}

} // namespace Tarn
