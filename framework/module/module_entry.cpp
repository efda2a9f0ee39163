// The exports that load, describe and unload the module, and the one-time construction
// of Tarn::SDK at the first successful Initialize.
#include "framework/module/module_entry.h"

#include "framework/base/diagnostics.h"
#include "framework/base/host_functions.h"
#include "framework/base/module_state.h"
#include "framework/definition/language.h"
#include "framework/definition/sdk.h"
#include "framework/json/json.h"
#include "framework/module/environment.h"
#include "framework/module/sibling_files.h"
#include "framework/properties/editdata_size.h"
#include "framework/runtime/links.h"
#include "framework/runtime/run_data_slot.h"
#include "framework/services/update_check.h"
#include "host/exports.h"
#include "platform/os.h"

#include <cstdlib>
#include <cstring>

namespace Kestrune {

namespace {

constexpr uint32_t kProcessAttach = 1;
constexpr uint8_t kObjectPriority = 100;
constexpr uint32_t kUpdateThreadWaitMs = 3000;
constexpr size_t kParseErrorBytes = 256;

uint16_t editDataSize = 0;

void* MallocDefinitionCopy(size_t bytes) {
    return std::malloc(bytes);
}

// Built once per process; a function-local static is thread-safe to construct and is
// destroyed at process exit, after which nothing calls the module.
Tarn::SDK& TheSDK(Host::MainRecord* record, json_value* root) {
    static Tarn::SDK sdk(record, root);
    return sdk;
}

// The definition as a zero-terminated copy, or null after its box.
char* LoadDefinition(size_t* length) {
    SiblingData found = LoadSiblingOrResource(u"json", kDefinitionResourceId);
    if (found.result == SiblingResult::NotFound) {
        ErrorBox(u"Couldn't find JSON", u"JSON file for %s not found on disk or in MFX resources",
                 ExtensionName);
        return nullptr;
    }
    char* copy = found.size < SIZE_MAX ? static_cast<char*>(DefinitionCopyAllocator(found.size + 1))
                                       : nullptr;
    if (!copy) {
        ErrorBox(u"Out of memory", u"JSON file for %s couldn't allocate %zu bytes while loading",
                 ExtensionName, found.size + 1);
        ReleaseSiblingData(found);
        return nullptr;
    }
    if (found.size) std::memcpy(copy, found.data, found.size);
    copy[found.size] = '\0';
    *length = found.size;
    ReleaseSiblingData(found);
    return copy;
}

int32_t InitializeModule(Host::MainRecord* record, bool quiet) {
    if (!DetectEnvironment(record, quiet)) return -1;
    if (RunMode != RunModes::Quiet && !Os::GetInvalidParameterHandler())
        Os::SetInvalidParameterHandler(&Kestrune_Invalid_Parameter);

    size_t length = 0;
    char* text = LoadDefinition(&length);
    if (!text) return -1;
    char error[kParseErrorBytes] = {};
    json_value* root = ParseJSON(text, length, error, sizeof error);
    std::free(text);
    if (!root) {
        error[sizeof error - 1] = '\0';
        ErrorBox(u"Error parsing JSON", u"JSON file for %s couldn't be parsed:\n%s", ExtensionName,
                 Utf8ToWide(error, std::strlen(error)));
        return -1;
    }

    Tarn::SDK& sdk = TheSDK(record, root);
    // A later Initialize keeps the first definition; its own tree is not used.
    if (sdk.Json != root) FreeJSON(root);
    Tarn::SDKPointer = &sdk;
    return 0;
}

// A count as the host gets it: never more entries than the table that was built holds.
uint16_t ReportedCount(const json_value& language, const char* key, const void* table,
                       size_t built) {
    uint32_t count = language[key].Count();
    if (!table)
        count = 0;
    else if (count > built)
        count = static_cast<uint32_t>(built);
    return static_cast<uint16_t>(count & 0xFFFF);
}

// The first four bytes of the root's "Identifier", the first byte lowest; bytes past the
// end of a shorter text are 0.
uint32_t Identifier(const json_value* root) {
    if (!root) return 0;
    const char* text = AsText((*root)["Identifier"]);
    uint32_t identifier = 0;
    for (uint32_t i = 0; i < 4 && text[i]; ++i)
        identifier |= static_cast<uint32_t>(static_cast<uint8_t>(text[i])) << (8 * i);
    return identifier;
}

} // namespace

void* (*DefinitionCopyAllocator)(size_t bytes) = &MallocDefinitionCopy;

void AdoptMainRecord(Host::MainRecord* record, void* edPtr) {
    if (!record) return;
    if (Tarn::SDKPointer) Tarn::SDKPointer->MainRecord = record;
    MainWindow = static_cast<Os::Window*>(record->MainWindow);
    if (RunMode == RunModes::Editor && record->CallFunction)
        record->CallFunction(edPtr, Host::kCallRefreshObject, 0, 0, 0);
}

uint16_t CachedEditDataSize() {
    if (editDataSize == 0) editDataSize = GetEDITDATASizeFromJSON();
    return editDataSize;
}

} // namespace Kestrune

using namespace Kestrune;

// The declaration in host/exports.h carries the calling convention.
extern "C" int32_t DllMain(void* instance, uint32_t reason, void* reserved) {
    (void)reserved;
    if (reason == kProcessAttach && !ModuleHandle)
        ModuleHandle = static_cast<Os::Module*>(instance);
    return 1;
}

int32_t KESTRUNE_STDCALL Initialize(Host::MainRecord* record, int32_t quiet) {
    try {
        return InitializeModule(record, quiet != 0);
    } catch (...) {
        ErrorBox(u"Out of memory", u"%s ran out of memory while loading.", ExtensionName);
        return -1;
    }
}

int32_t KESTRUNE_STDCALL Free(Host::MainRecord*) {
    StopUpdateCheck(kUpdateThreadWaitMs);
    return 0;
}

uint32_t KESTRUNE_STDCALL GetInfos(int32_t code) {
    switch (code) {
    case 0: // extension interface version
        return 0x300;
    case 2: // plug-in interface version
        return 0x100;
    case 6: // lowest host product
        return 2;
    case 7: // lowest host build
        return 254;
    case 8: // Unicode build
        return 1;
    default:
        return 0;
    }
}

const char16_t** KESTRUNE_STDCALL GetDependencies() {
    // The definition's "Dependencies" is not read: the list is always empty.
    static const char16_t* none[1] = {nullptr};
    return none;
}

int32_t KESTRUNE_STDCALL GetRunObjectInfos(Host::MainRecord*, Host::RunObjectInfo* info) {
    if (!info) return 0;
    Tarn::SDK* sdk = Tarn::SDKPointer;
    if (sdk) {
        const json_value& language = CurrentLanguage();
        info->Conditions = sdk->ConditionFunctions;
        info->Actions = sdk->ActionFunctions;
        info->Expressions = sdk->ExpressionFunctions;
        info->ConditionCount = ReportedCount(language, "Conditions", sdk->ConditionFunctions,
                                             Tarn::ConditionLinks.size());
        info->ActionCount =
            ReportedCount(language, "Actions", sdk->ActionFunctions, Tarn::ActionLinks.size());
        info->ExpressionCount = ReportedCount(language, "Expressions", sdk->ExpressionFunctions,
                                              Tarn::ExpressionLinks.size());
        info->EditDataSize = CachedEditDataSize();
        info->Identifier = Identifier(sdk->Json);
    } else {
        // Initialize failed: the host is not expected to ask, but must not read garbage.
        info->Conditions = nullptr;
        info->Actions = nullptr;
        info->Expressions = nullptr;
        info->ConditionCount = info->ActionCount = info->ExpressionCount = 0;
        info->EditDataSize = 0;
        info->Identifier = 0;
    }
    info->ObjectFlags = Tarn::kDeclaredObjectFlags;
    info->Priority = kObjectPriority;
    info->Preferences = 0;
    info->Version = static_cast<uint16_t>(ExtensionVersion);
    return 1;
}

int32_t KESTRUNE_STDCALL LoadObject(Host::MainRecord* record, const char16_t*, void* edPtr,
                                    int32_t) {
    AdoptMainRecord(record, edPtr);
    return 0;
}

void KESTRUNE_STDCALL UnloadObject(Host::MainRecord*, void*, int32_t) {}

int32_t KESTRUNE_STDCALL Kestrune_GetLoadReport(KestruneLoadReport* report) {
    if (!report || (report->size != sizeof(KestruneLoadReport) &&
                    report->size != kKestruneLoadReportFirstSize))
        return -1;
    try {
        report->runMode = static_cast<uint32_t>(RunMode);
        report->isWine = IsWine ? 1 : 0;
        report->isFusion25 = IsFusion25 ? 1 : 0;
        std::memset(report->languageCode, 0, sizeof report->languageCode);
        for (size_t i = 0; i < 2 && LanguageCode[i]; ++i)
            report->languageCode[i] = LanguageCode[i];
        std::memset(report->definitionPath, 0, sizeof report->definitionPath);
        const std::u16string path = GetSiblingPath(u"json");
        const size_t capacity = sizeof report->definitionPath / sizeof(char16_t);
        if (path.size() < capacity)
            std::memcpy(report->definitionPath, path.data(), path.size() * sizeof(char16_t));
        if (report->size == sizeof(KestruneLoadReport)) {
            report->hostFunctionsNamed = static_cast<uint32_t>(HostFunctionsNamed());
            report->hostFunctionsFound = static_cast<uint32_t>(HostFunctionsFound());
        }
    } catch (...) {
        LogSwallowedException(u"Load report");
        return -1;
    }
    return 0;
}
