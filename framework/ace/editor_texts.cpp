// The editor's A/C/E exports: menus, menu codes, info records, titles and About texts.
//
// Every text goes into a buffer the host supplies; a text that does not fit is cut at a
// whole character and terminated. IDs and parameter indexes are signed 16-bit: a
// negative or out-of-range one reads as a missing entry, hence an empty text.
#include "framework/ace/editor_menus.h"
#include "framework/base/diagnostics.h"
#include "framework/base/host_compat.h"
#include "framework/base/module_state.h"
#include "framework/definition/language.h"
#include "framework/definition/sdk.h"
#include "host/exports.h"

#include <new>
#include <string>
#include <vector>

using namespace Kestrune;

namespace {

// The host's buffers for About texts and the help path hold this many units.
constexpr size_t kInfoCapacity = 260;

const char* const kArrayKeys[] = {"Actions", "Conditions", "Expressions"};

// The definition's first language block: the root's third member, after "Identifier" and
// "Dependencies". Taken by position, whatever its key or the other members are.
constexpr uint32_t kFirstLanguageMember = 2;

void WriteText(char16_t* buffer, int32_t length, const char* text) {
    if (buffer == nullptr || length <= 0) return;
    Utf8ToWideBuffer(buffer, text, static_cast<size_t>(length));
}

const json_value& Entry(MenuKind kind, int16_t id) {
    return CurrentLanguage()[kArrayKeys[static_cast<int>(kind)]][static_cast<int32_t>(id)];
}

void* MenuFor(Host::MainRecord* record, MenuKind kind) {
    if (!HostIsCompatible(record)) return nullptr;
    return EditorMenuCopy(kind);
}

// Pointer to the host part of the record (its ID field), or null for an ID without one:
// a broken entry leaves its kind's list short, and nothing past the list is read.
void* InfoFor(Host::MainRecord* record, const std::vector<uint16_t*>* list, int16_t id) {
    if (!HostIsCompatible(record) || Tarn::SDKPointer == nullptr || id < 0 ||
        static_cast<size_t>(id) >= list->size())
        return nullptr;
    return (*list)[static_cast<size_t>(id)] + 1;
}

void StringFor(Host::MainRecord* record, MenuKind kind, int16_t id, char16_t* buffer,
               int16_t length) {
    if (!HostIsCompatible(record)) return;
    WriteText(buffer, length, AsText(Entry(kind, id)["Title"]));
}

void ParamTitleFor(Host::MainRecord* record, MenuKind kind, int16_t id, int16_t param,
                   char16_t* buffer, int16_t length) {
    if (!HostIsCompatible(record)) return;
    WriteText(buffer, length,
              AsText(Entry(kind, id)["Parameters"][static_cast<int32_t>(param)][1]));
}

} // namespace

KESTRUNE_EXPORT void* KESTRUNE_STDCALL GetActionMenu(Host::MainRecord* record, Host::ObjectInfo*,
                                                     void*) {
    return MenuFor(record, MenuKind::Action);
}
KESTRUNE_EXPORT void* KESTRUNE_STDCALL GetConditionMenu(Host::MainRecord* record, Host::ObjectInfo*,
                                                        void*) {
    return MenuFor(record, MenuKind::Condition);
}
KESTRUNE_EXPORT void* KESTRUNE_STDCALL GetExpressionMenu(Host::MainRecord* record,
                                                         Host::ObjectInfo*, void*) {
    return MenuFor(record, MenuKind::Expression);
}

KESTRUNE_EXPORT int16_t KESTRUNE_STDCALL GetActionCodeFromMenu(Host::MainRecord*, int16_t menuId) {
    return static_cast<int16_t>(menuId - static_cast<int32_t>(kActionMenuBase));
}
KESTRUNE_EXPORT int16_t KESTRUNE_STDCALL GetConditionCodeFromMenu(Host::MainRecord*,
                                                                  int16_t menuId) {
    return static_cast<int16_t>(menuId - static_cast<int32_t>(kConditionMenuBase));
}
KESTRUNE_EXPORT int16_t KESTRUNE_STDCALL GetExpressionCodeFromMenu(Host::MainRecord*,
                                                                   int16_t menuId) {
    return static_cast<int16_t>(menuId - static_cast<int32_t>(kExpressionMenuBase));
}

KESTRUNE_EXPORT void* KESTRUNE_STDCALL GetActionInfos(Host::MainRecord* record, int16_t id) {
    return InfoFor(record, Tarn::SDKPointer ? &Tarn::SDKPointer->ActionInfos : nullptr, id);
}
KESTRUNE_EXPORT void* KESTRUNE_STDCALL GetConditionInfos(Host::MainRecord* record, int16_t id) {
    return InfoFor(record, Tarn::SDKPointer ? &Tarn::SDKPointer->ConditionInfos : nullptr, id);
}
KESTRUNE_EXPORT void* KESTRUNE_STDCALL GetExpressionInfos(Host::MainRecord* record, int16_t id) {
    return InfoFor(record, Tarn::SDKPointer ? &Tarn::SDKPointer->ExpressionInfos : nullptr, id);
}

KESTRUNE_EXPORT void KESTRUNE_STDCALL GetActionString(Host::MainRecord* record, int16_t id,
                                                      char16_t* buffer, int16_t length) {
    StringFor(record, MenuKind::Action, id, buffer, length);
}
KESTRUNE_EXPORT void KESTRUNE_STDCALL GetConditionString(Host::MainRecord* record, int16_t id,
                                                         char16_t* buffer, int16_t length) {
    StringFor(record, MenuKind::Condition, id, buffer, length);
}
KESTRUNE_EXPORT void KESTRUNE_STDCALL GetExpressionString(Host::MainRecord* record, int16_t id,
                                                          char16_t* buffer, int16_t length) {
    StringFor(record, MenuKind::Expression, id, buffer, length);
}

KESTRUNE_EXPORT void KESTRUNE_STDCALL GetActionTitle(Host::MainRecord* record, int16_t id,
                                                     int16_t param, char16_t* buffer,
                                                     int16_t length) {
    ParamTitleFor(record, MenuKind::Action, id, param, buffer, length);
}
KESTRUNE_EXPORT void KESTRUNE_STDCALL GetConditionTitle(Host::MainRecord* record, int16_t id,
                                                        int16_t param, char16_t* buffer,
                                                        int16_t length) {
    ParamTitleFor(record, MenuKind::Condition, id, param, buffer, length);
}
KESTRUNE_EXPORT void KESTRUNE_STDCALL GetExpressionParam(Host::MainRecord* record, int16_t id,
                                                         int16_t param, char16_t* buffer,
                                                         int16_t length) {
    ParamTitleFor(record, MenuKind::Expression, id, param, buffer, length);
}

KESTRUNE_EXPORT void KESTRUNE_STDCALL GetExpressionTitle(Host::MainRecord* record, int16_t id,
                                                         char16_t* buffer, int16_t length) {
    if (!HostIsCompatible(record)) return;
    try {
        std::string title = AsText(Entry(MenuKind::Expression, id)["Title"]);
        // The host opens the argument list itself only when the title already does.
        if (title.empty() || title.back() != '(') title += '(';
        WriteText(buffer, length, title.c_str());
    } catch (const std::bad_alloc&) {
        // Out of memory: the buffer stays as the host gave it, like an incompatible host's.
    }
}

KESTRUNE_EXPORT void KESTRUNE_STDCALL GetObjInfos(Host::MainRecord* record, void*, char16_t* name,
                                                  char16_t* author, char16_t* copyright,
                                                  char16_t* comment, char16_t* url) {
    const json_value& about = CurrentLanguage()["About"];
    // Without an open application the editor lists the object by the name of the file's
    // first language block, whatever language is chosen.
    const json_value* nameSource = &about;
    if (record == nullptr || record->Application == nullptr) {
        nameSource = &json_none_value;
        const json_value* root = Tarn::SDKPointer ? Tarn::SDKPointer->Json : nullptr;
        if (root != nullptr && root->type == json_object && root->Count() > kFirstLanguageMember)
            nameSource = &(*root->u.object.values[kFirstLanguageMember].value)["About"];
    }
    WriteText(name, kInfoCapacity, AsText((*nameSource)["Name"]));
    WriteText(author, kInfoCapacity, AsText(about["Author"]));
    WriteText(copyright, kInfoCapacity, AsText(about["Copyright"]));
    WriteText(comment, kInfoCapacity, AsText(about["Comment"]));
    WriteText(url, kInfoCapacity, AsText(about["URL"]));
}

KESTRUNE_EXPORT const char16_t* KESTRUNE_STDCALL GetHelpFileName() {
    static char16_t path[kInfoCapacity];
    WriteText(path, kInfoCapacity, AsText(CurrentLanguage()["About"]["Help"]));
    return path;
}
