// Linux build: the module is linked into this process and the OS is simulated. At
// start-up this file registers every export by name with the simulated OS (so that
// ModuleExports fills its table exactly as GetProcAddress does under Wine) and gives
// the simulated host the OS steering it needs (gLinkedPlatform).
#include "framework/base/diagnostics.h"
#include "platform/sim/sim_control.h"
#include "simhost/linked_platform.h"
#include "simhost/module_exports.h"

#include <string>

namespace {

std::u16string ModulePath() {
    char16_t buffer[1024] = {};
    const uint32_t length = Os::ModuleFileName(Sim::kModule, buffer, 1024);
    return std::u16string(buffer, length < 1024 ? length : 0);
}

void AfterLoad(void* module) {
    DllMain(module, 1 /* process attach */, nullptr);
}

void SetEditorLanguage(uint32_t versionWord, uint32_t languageId) {
    const bool developer =
        (versionWord & Host::kVersionDeveloperMask) == Host::kVersionDeveloperEdition;
    Sim::SetRegistryText(developer ? "Software\\Clickteam\\Fusion Developer 2.5\\General"
                                   : "Software\\Clickteam\\Fusion 2.5\\General",
                         "language", std::to_string(languageId));
}

void PrepareRunEngine(bool unicode) {
    // The module stays in C:\Fusion\Extensions\Unicode\; the host becomes the run engine
    // of that installation, which holds the editor's executable.
    Sim::SetHostExecutablePath("C:\\Fusion\\Data\\Runtime\\Unicode\\edrt.exe");
    Sim::SetCommandLine("\"C:\\Fusion\\Data\\Runtime\\Unicode\\edrt.exe\"");
    Sim::SetFile(unicode ? "C:\\Fusion\\mmf2u.exe" : "C:\\Fusion\\mmf2.exe", "MZ");
}

std::vector<SimHostBox> TakeBoxes() {
    std::vector<SimHostBox> boxes;
    for (const Sim::BoxRecord& box : Sim::Boxes())
        boxes.push_back(SimHostBox{box.title, box.text, box.flags});
    Sim::ClearBoxes();
    return boxes;
}

const LinkedPlatform kLinked = {&ModulePath, &AfterLoad, &SetEditorLanguage, &PrepareRunEngine,
                                &TakeBoxes};

bool RegisterExports() {
#define SIMHOST_REGISTER(name) Sim::RegisterModuleFunction(#name, reinterpret_cast<void*>(&::name));
    SIMHOST_MODULE_EXPORTS(SIMHOST_REGISTER)
    SIMHOST_REGISTER(Kestrune_Invalid_Parameter)
#undef SIMHOST_REGISTER
    gLinkedPlatform = &kLinked;
    return true;
}

} // namespace

// Referenced by the link (-Wl,--undefined=SimHostLinkedModule) so that this file is
// taken from the static library and its start-up code runs.
extern "C" const bool SimHostLinkedModule = RegisterExports();
