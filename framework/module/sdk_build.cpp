// Tarn::SDK construction from the parsed definition, in the order the later calls rely
// on: icon, update check, language, host tables with their records, properties, menus.
#include "framework/ace/ace_records.h"
#include "framework/ace/editor_menus.h"
#include "framework/base/diagnostics.h"
#include "framework/base/module_state.h"
#include "framework/definition/language.h"
#include "framework/definition/sdk.h"
#include "framework/module/extension_icon.h"
#include "framework/properties/property_definitions.h"
#include "framework/runtime/entries.h"
#include "framework/runtime/links.h"
#include "framework/services/update_check.h"

#include <new>

namespace Tarn {

namespace {

// count + 1 slots, each holding entry, the last one null (the host stops there).
template <typename Function> Function* NewHostTable(uint32_t count, Function entry) {
    // The nothrow form turns a failed allocation into null, so the kind concerned is left without
    // a table and the caller can go on with the next kind.
    Function* table = new (std::nothrow) Function[static_cast<size_t>(count) + 1];
    if (!table) {
        Kestrune::ErrorBox(u"Kestrune error", u"Couldn't allocate a host table of %u entries.",
                           count);
        return nullptr;
    }
    for (uint32_t i = 0; i < count; ++i)
        table[i] = entry;
    // A count of 0 still gives a table: one slot holding only this null.
    table[count] = nullptr;
    return table;
}

template <typename Function>
void FillKind(SDK& sdk, Function*& table, uint32_t count, Function entry, LinkKind kind,
              std::vector<uint16_t*>& infos, bool (*addInfo)(SDK&)) {
    table = NewHostTable(count, entry);
    if (!table) return;
    // The entries read one set of tables: the process's framework object's.
    if (SDKPointer == &sdk && !CreateLinkTable(kind, count, &sdk)) {
        Kestrune::ErrorBox(u"Kestrune error", u"Couldn't allocate a link table of %u entries.",
                           count);
        return;
    }
    infos.reserve(count);
    for (uint32_t id = 0; id < count; ++id)
        addInfo(sdk);
}

void Build(SDK& sdk) {
    Kestrune::BuildExtensionIcon(sdk);

    if (Kestrune::RunMode == Kestrune::RunModes::Editor) Kestrune::StartUpdateCheck();

    const Kestrune::json_value& language = Kestrune::CurrentLanguage();
    if (language.type != Kestrune::json_object) {
        Kestrune::ErrorBox(u"Internal JSON error", u"The JSON parser could not find a JSON "
                                                   u"object to use for current language.");
        return;
    }

    FillKind(sdk, sdk.ActionFunctions, language["Actions"].Count(), &ActionEntry, LinkKind::Action,
             sdk.ActionInfos, &Kestrune::AddActionInfo);
    FillKind(sdk, sdk.ConditionFunctions, language["Conditions"].Count(), &ConditionEntry,
             LinkKind::Condition, sdk.ConditionInfos, &Kestrune::AddConditionInfo);
    FillKind(sdk, sdk.ExpressionFunctions, language["Expressions"].Count(), &Expression,
             LinkKind::Expression, sdk.ExpressionInfos, &Kestrune::AddExpressionInfo);

    Kestrune::BuildPropertyDefinitions(sdk);
    Kestrune::BuildEditorMenus(language);
}

} // namespace

// The global is set before Build, so that code called from there can already reach this object
// through it. The catch lets the constructor finish: the static in TheSDK then counts as built,
// and its destructor releases whatever part was completed.
SDK::SDK(Host::MainRecord* record, Kestrune::json_value* root) : Json(root), MainRecord(record) {
    if (!SDKPointer) SDKPointer = this;
    try {
        Build(*this);
    } catch (...) {
        // Only memory can run out here; nothing may reach the host as an exception.
        Kestrune::ErrorBox(u"Kestrune error", u"Ran out of memory while reading the JSON "
                                              u"definition; the object is incomplete.");
    }
}

} // namespace Tarn
