// The linked module's folder lives in the simulated OS: files are written there and
// boxes come from its record.
#include "framework/base/diagnostics.h"
#include "platform/os.h"
#include "platform/sim/sim_control.h"
#include "simhost/module_staging.h"

namespace {

bool IsSeparator(char16_t c) {
    return c == u'\\' || c == u'/';
}

// The folder of path, with its final separator; empty when path has none.
std::u16string FolderOf(const std::u16string& path) {
    size_t end = path.size();
    while (end > 0 && !IsSeparator(path[end - 1]))
        --end;
    return path.substr(0, end);
}

// folder (ending in a separator) joined with a relative name whose leading "..\" steps
// climb: the simulated OS compares paths as they are written.
std::u16string Join(std::u16string folder, std::u16string name) {
    while (name.size() >= 3 && name[0] == u'.' && name[1] == u'.' && IsSeparator(name[2])) {
        name.erase(0, 3);
        if (!folder.empty()) folder.pop_back();
        folder = FolderOf(folder);
    }
    return folder + name;
}

SimHostBoxResponder gResponder = nullptr;

int32_t Respond(const Sim::BoxRecord& box) {
    return gResponder ? gResponder(SimHostBox{box.title, box.text, box.flags}) : 1;
}

} // namespace

StagedModule::~StagedModule() {
    for (const std::u16string& path : placed_)
        Sim::RemovePath(Kestrune::WideToUtf8(path));
}

std::u16string StagedModule::Stage(const std::u16string& modulePath,
                                   const std::vector<SimHostFile>& files, std::string& error) {
    // Whatever path it is loaded by, the linked module looks beside its own.
    char16_t own[1024] = {};
    const uint32_t length = Os::ModuleFileName(Sim::kModule, own, 1024);
    const std::u16string folder = FolderOf(std::u16string(own, length < 1024 ? length : 0));
    if (folder.empty() && !files.empty()) {
        error = "the linked module has no folder to put files in";
        return std::u16string();
    }
    for (const SimHostFile& file : files) {
        const std::u16string path = Join(folder, file.name);
        Sim::SetFile(Kestrune::WideToUtf8(path), file.bytes);
        placed_.push_back(path);
    }
    return modulePath;
}

bool SimHostRouteBoxes(void*, SimHostBoxResponder responder, std::string&) {
    gResponder = responder;
    Sim::SetBoxResponder(responder ? &Respond : nullptr);
    return true;
}
