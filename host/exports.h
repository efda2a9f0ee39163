// The module's exports as the host calls them. Names are the host's protocol.
//
// Where each is defined (all under framework/):
//   module/module_entry.cpp      DllMain, Initialize, Free, GetInfos, GetDependencies,
//                                GetRunObjectInfos, LoadObject, UnloadObject,
//                                Kestrune_GetLoadReport
//   ace/editor_texts.cpp         Get{Action,Condition,Expression}Menu, ...CodeFromMenu,
//                                ...Infos, ...String, GetActionTitle, GetConditionTitle,
//                                GetExpressionParam, GetExpressionTitle, GetObjInfos,
//                                GetHelpFileName
//   module/editor_display.cpp    EditorDisplay, MakeIconEx
//   module/create_object.cpp     CreateObject
//   properties/property_sheet.cpp  GetProperties, ReleaseProperties, IsPropEnabled,
//                                GetPropValue, SetPropValue, GetPropCheck, SetPropCheck
//   properties/upgrade.cpp       UpdateEditStructure
//   properties/image_lists.cpp   EditProp
//   properties/enum_elements.cpp EnumElts
//   runtime/run_object.cpp       GetRunObjectDataSize, CreateRunObject, DestroyRunObject,
//                                HandleRunObject, PauseRunObject, ContinueRunObject
//   runtime/debugger_exports.cpp GetDebugTree, GetDebugItem, EditDebugItem
#pragma once

#include "host/host_records.h"
#include "host/property_values.h"

#include <cstddef>

namespace Host {
struct ObjectInfo;  // the host's object-info record (ignored by this module)
struct Surface;     // a host image surface (host/surfaces.h)
struct SurfaceRect; // a rectangle, laid out as Win32's RECT (host/surfaces.h)
} // namespace Host

// clang-format off
// Module lifetime and object information.
#if defined(_WIN32)
extern "C" int32_t KESTRUNE_STDCALL DllMain(void* instance, uint32_t reason, void* reserved);
#else
extern "C" int32_t DllMain(void* instance, uint32_t reason, void* reserved);
#endif
KESTRUNE_EXPORT int32_t  KESTRUNE_STDCALL Initialize(Host::MainRecord* record, int32_t quiet);
KESTRUNE_EXPORT int32_t  KESTRUNE_STDCALL Free(Host::MainRecord* record);
KESTRUNE_EXPORT uint32_t KESTRUNE_STDCALL GetInfos(int32_t code);
KESTRUNE_EXPORT const char16_t** KESTRUNE_STDCALL GetDependencies();
KESTRUNE_EXPORT int32_t  KESTRUNE_STDCALL GetRunObjectInfos(Host::MainRecord* record, Host::RunObjectInfo* info);
KESTRUNE_EXPORT int32_t  KESTRUNE_STDCALL LoadObject(Host::MainRecord* record, const char16_t* fileName, void* edPtr, int32_t reserved);
KESTRUNE_EXPORT void     KESTRUNE_STDCALL UnloadObject(Host::MainRecord* record, void* edPtr, int32_t reserved);

// Editor A/C/E information.
KESTRUNE_EXPORT void* KESTRUNE_STDCALL GetActionMenu(Host::MainRecord* record, Host::ObjectInfo* info, void* edPtr);
KESTRUNE_EXPORT void* KESTRUNE_STDCALL GetConditionMenu(Host::MainRecord* record, Host::ObjectInfo* info, void* edPtr);
KESTRUNE_EXPORT void* KESTRUNE_STDCALL GetExpressionMenu(Host::MainRecord* record, Host::ObjectInfo* info, void* edPtr);
KESTRUNE_EXPORT int16_t KESTRUNE_STDCALL GetActionCodeFromMenu(Host::MainRecord* record, int16_t menuId);
KESTRUNE_EXPORT int16_t KESTRUNE_STDCALL GetConditionCodeFromMenu(Host::MainRecord* record, int16_t menuId);
KESTRUNE_EXPORT int16_t KESTRUNE_STDCALL GetExpressionCodeFromMenu(Host::MainRecord* record, int16_t menuId);
KESTRUNE_EXPORT void* KESTRUNE_STDCALL GetActionInfos(Host::MainRecord* record, int16_t id);
KESTRUNE_EXPORT void* KESTRUNE_STDCALL GetConditionInfos(Host::MainRecord* record, int16_t id);
KESTRUNE_EXPORT void* KESTRUNE_STDCALL GetExpressionInfos(Host::MainRecord* record, int16_t id);
KESTRUNE_EXPORT void KESTRUNE_STDCALL GetActionString(Host::MainRecord* record, int16_t id, char16_t* buffer, int16_t length);
KESTRUNE_EXPORT void KESTRUNE_STDCALL GetConditionString(Host::MainRecord* record, int16_t id, char16_t* buffer, int16_t length);
KESTRUNE_EXPORT void KESTRUNE_STDCALL GetExpressionString(Host::MainRecord* record, int16_t id, char16_t* buffer, int16_t length);
KESTRUNE_EXPORT void KESTRUNE_STDCALL GetActionTitle(Host::MainRecord* record, int16_t id, int16_t param, char16_t* buffer, int16_t length);
KESTRUNE_EXPORT void KESTRUNE_STDCALL GetConditionTitle(Host::MainRecord* record, int16_t id, int16_t param, char16_t* buffer, int16_t length);
KESTRUNE_EXPORT void KESTRUNE_STDCALL GetExpressionParam(Host::MainRecord* record, int16_t id, int16_t param, char16_t* buffer, int16_t length);
KESTRUNE_EXPORT void KESTRUNE_STDCALL GetExpressionTitle(Host::MainRecord* record, int16_t id, char16_t* buffer, int16_t length);
KESTRUNE_EXPORT void KESTRUNE_STDCALL GetObjInfos(Host::MainRecord* record, void* edPtr, char16_t* name, char16_t* author, char16_t* copyright, char16_t* comment, char16_t* url);
KESTRUNE_EXPORT const char16_t* KESTRUNE_STDCALL GetHelpFileName();

// Editor display.
KESTRUNE_EXPORT void KESTRUNE_STDCALL EditorDisplay(Host::MainRecord* record, Host::ObjectInfo* info, void* levelObject, void* edPtr, const Host::SurfaceRect* rect);
KESTRUNE_EXPORT int32_t KESTRUNE_STDCALL MakeIconEx(Host::MainRecord* record, Host::Surface* icon, char16_t* name, Host::ObjectInfo* info, void* edPtr);

// Run-time object (rd: the object's run data block).
KESTRUNE_EXPORT uint32_t KESTRUNE_STDCALL GetRunObjectDataSize(Host::RunHeader* header, void* edPtr);
KESTRUNE_EXPORT int32_t KESTRUNE_STDCALL CreateRunObject(Host::RunData* rd, void* edPtr, void* createRecord);
KESTRUNE_EXPORT int32_t KESTRUNE_STDCALL DestroyRunObject(Host::RunData* rd, int32_t fast);
KESTRUNE_EXPORT int32_t KESTRUNE_STDCALL HandleRunObject(Host::RunData* rd);
KESTRUNE_EXPORT int32_t KESTRUNE_STDCALL PauseRunObject(Host::RunData* rd);
KESTRUNE_EXPORT int32_t KESTRUNE_STDCALL ContinueRunObject(Host::RunData* rd);

// Debugger items.
KESTRUNE_EXPORT uint16_t* KESTRUNE_STDCALL GetDebugTree(Host::RunData* rd);
KESTRUNE_EXPORT void KESTRUNE_STDCALL GetDebugItem(char16_t* buffer, Host::RunData* rd, int32_t id);
KESTRUNE_EXPORT void KESTRUNE_STDCALL EditDebugItem(Host::RunData* rd, int32_t id);

// Property upgrade, image lists and element enumeration. UpdateEditStructure answers a
// global-memory handle of the new EDITDATA, or null to keep the old one.
KESTRUNE_EXPORT void* KESTRUNE_STDCALL UpdateEditStructure(Host::MainRecord* record, void* oldEdPtr);
KESTRUNE_EXPORT int32_t KESTRUNE_STDCALL EditProp(Host::MainRecord* record, void* edPtr, uint32_t propId);
KESTRUNE_EXPORT int32_t KESTRUNE_STDCALL EnumElts(Host::MainRecord* record, void* edPtr, Host::EnumElementFunction enumerate, Host::EnumElementFunction undo, intptr_t a, intptr_t b);

// Editor properties.
KESTRUNE_EXPORT int32_t KESTRUNE_STDCALL CreateObject(Host::MainRecord* record, void* levelObject, void* edPtr);
KESTRUNE_EXPORT int32_t KESTRUNE_STDCALL GetProperties(Host::MainRecord* record, void* edPtr, int32_t masterItem);
KESTRUNE_EXPORT void KESTRUNE_STDCALL ReleaseProperties(Host::MainRecord* record, void* edPtr, int32_t masterItem);
KESTRUNE_EXPORT int32_t KESTRUNE_STDCALL IsPropEnabled(Host::MainRecord* record, void* edPtr, uint32_t id);
KESTRUNE_EXPORT Host::PropValue* KESTRUNE_STDCALL GetPropValue(Host::MainRecord* record, void* edPtr, uint32_t id);
KESTRUNE_EXPORT void KESTRUNE_STDCALL SetPropValue(Host::MainRecord* record, void* edPtr, uint32_t id, Host::PropValue* value);
KESTRUNE_EXPORT int32_t KESTRUNE_STDCALL GetPropCheck(Host::MainRecord* record, void* edPtr, uint32_t id);
KESTRUNE_EXPORT void KESTRUNE_STDCALL SetPropCheck(Host::MainRecord* record, void* edPtr, uint32_t id, int32_t checked);

// Diagnostics for tools: what the last Initialize detected. Not called by the host.
struct KestruneLoadReport {
    uint32_t size;          // set by the caller to sizeof(KestruneLoadReport)
    uint32_t runMode;       // 0 built app, 1 quiet, 2 editor, 3 run from editor
    uint32_t isWine;
    uint32_t isFusion25;
    char16_t languageCode[4];
    char16_t definitionPath[260]; // the sibling file that holds the definition, or empty (resource)
    // Appended later: a caller of the size up to definitionPath gets the fields above.
    uint32_t hostFunctionsNamed; // host functions this build names an ordinal for (none: no icon)
    uint32_t hostFunctionsFound; // ... of which the host's mmfs2.dll exports
};
// The size of the report before hostFunctionsNamed, which a module also answers.
constexpr uint32_t kKestruneLoadReportFirstSize = 4 * 4 + 4 * 2 + 260 * 2;
static_assert(offsetof(KestruneLoadReport, hostFunctionsNamed) == kKestruneLoadReportFirstSize,
              "the first fields keep their places");
KESTRUNE_EXPORT int32_t KESTRUNE_STDCALL Kestrune_GetLoadReport(KestruneLoadReport* report);
// clang-format on
