// The module's exports as a table of function pointers, filled by name: through
// Os::LoadModule + Os::ModuleFunction, which is LoadLibraryW + GetProcAddress on the
// real Quillmoth.mfx under Wine, and the linked-in module's registered functions on
// the simulated OS. The same code drives both.
#pragma once

#include "host/exports.h"
#include "platform/os.h"

#include <string>
#include <vector>

// Every export of host/exports.h; X(name) once each. DllMain is looked up too, though
// a DLL does not normally export it (the loader calls it).
// clang-format off
#define SIMHOST_MODULE_EXPORTS(X) \
    X(DllMain) X(Initialize) X(Free) X(GetInfos) X(GetDependencies) X(GetRunObjectInfos) \
    X(LoadObject) X(UnloadObject) \
    X(GetActionMenu) X(GetConditionMenu) X(GetExpressionMenu) \
    X(GetActionCodeFromMenu) X(GetConditionCodeFromMenu) X(GetExpressionCodeFromMenu) \
    X(GetActionInfos) X(GetConditionInfos) X(GetExpressionInfos) \
    X(GetActionString) X(GetConditionString) X(GetExpressionString) \
    X(GetActionTitle) X(GetConditionTitle) X(GetExpressionParam) X(GetExpressionTitle) \
    X(GetObjInfos) X(GetHelpFileName) X(Kestrune_GetLoadReport) \
    X(EditorDisplay) X(MakeIconEx) \
    X(GetRunObjectDataSize) X(CreateRunObject) X(DestroyRunObject) X(HandleRunObject) \
    X(PauseRunObject) X(ContinueRunObject) X(GetDebugTree) X(GetDebugItem) X(EditDebugItem) \
    X(CreateObject) X(GetProperties) X(ReleaseProperties) X(IsPropEnabled) \
    X(GetPropValue) X(SetPropValue) X(GetPropCheck) X(SetPropCheck) \
    X(UpdateEditStructure) X(EditProp) X(EnumElts)
// clang-format on

struct ModuleExports {
#define SIMHOST_EXPORT_FIELD(name) decltype(&::name) name = nullptr;
    SIMHOST_MODULE_EXPORTS(SIMHOST_EXPORT_FIELD)
#undef SIMHOST_EXPORT_FIELD
    // The run-time's invalid-parameter handler the module exports under this name.
    Os::InvalidParameterHandler Kestrune_Invalid_Parameter = nullptr;

    Os::Module* module = nullptr;     // what Os::LoadModule answered
    std::u16string path;              // the path loaded
    std::vector<std::string> missing; // exports not found (DllMain not counted)

    // Loads the module at path and fills the table. False when the module does not
    // load or has no Initialize; the table is then empty (module null).
    bool Load(const std::u16string& path);
    // Frees the module (Os::UnloadModule) and empties the table.
    void Unload();
    // Where the module is expected: the linked module's path on the simulated OS, else
    // DefaultModuleName() beside the running executable.
    static std::u16string DefaultPath();
    // The file name DefaultPath looks for beside the executable on Windows
    // ("Quillmoth.mfx" unless a program sets another, as an extension's tests do).
    static std::u16string& DefaultModuleName();
};
