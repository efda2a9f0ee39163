// What every phase does the same way: loading and freeing the module, and files.
#include "tests/support/session/session.h"

#include "platform/sim/utf8_text.h"
#include "simhost/host_clock.h"
#include "tests/support/session/session_boxes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace Session {

// Brings the module up and down around a phase and gives the phases their shared file and text
// helpers. LoadModule stages the files, loads the module, starts recording its boxes and only then
// calls Initialize, so that a box shown there is caught. FreeModule goes the other way and needs
// the module still loaded. The caller owns module, staged and host, and passes the same module and
// host to both.
bool LoadModule(ModuleExports& module, StagedModule& staged, SimHost& host,
                const std::vector<SimHostFile>& files) {
    const std::string note = host.PrepareOs();
    EXPECT_EQ(note, "");
    std::string error;
    const std::u16string path = staged.Stage(ModuleExports::DefaultPath(), files, error);
    if (path.empty()) {
        ADD_FAILURE() << "staging the module: " << error;
        return false;
    }
    if (!module.Load(path)) {
        ADD_FAILURE() << "the module at " << Utf8(path) << " does not load";
        return false;
    }
    // A missing export fails the test but does not stop the load, so one run names all of them.
    for (const std::string& name : module.missing)
        ADD_FAILURE() << "the module does not export " << name;
    if (!RecordBoxes(module.module, error)) {
        ADD_FAILURE() << "the module's boxes cannot be recorded: " << error;
        return false;
    }
    const int32_t initialized = module.Initialize(host.Record(), host.QuietFlag());
    // Checked before the answer is, so a box that explains a failed Initialize appears in the
    // test's output.
    ExpectNoBoxes("Initialize");
    if (initialized != 0) {
        ADD_FAILURE() << "Initialize answered " << initialized;
        return false;
    }
    return true;
}

void FreeModule(ModuleExports& module, SimHost& host) {
    // EXPECT rather than ASSERT: the module is unloaded even when Free answers an error.
    EXPECT_EQ(module.Free(host.Record()), 0);
    ExpectNoBoxes("Free");
    module.Unload();
}

// Linking this file brings the host's clock into the test program (under Wine, the
// export the module's OS layer asks for), so the module's time stands still in every
// session.
void PassTime(uint64_t milliseconds) {
    SimHostPassTime(milliseconds);
}

bool LoadReport(ModuleExports& module, KestruneLoadReport& report) {
    report = KestruneLoadReport{};
    report.size = sizeof report;
    // The pointer can be null, because LoadModule goes on after reporting missing exports.
    const bool answered =
        module.Kestrune_GetLoadReport && module.Kestrune_GetLoadReport(&report) == 0;
    EXPECT_TRUE(answered) << "the module reports its load";
    return answered;
}

std::string DefinitionFileRead(const KestruneLoadReport& report) {
    const std::string path = Utf8(report.definitionPath);
    const size_t slash = path.find_last_of("\\/");
    // Both separators count: a path ending in "\Unicode/A.json" gives "A.json", and an empty path
    // stays empty.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string SheetValue(ModuleExports& module, SimHost& host, void* edPtr,
                       const SimPropertyRow& row) {
    if (row.IsCheckbox())
        return module.GetPropCheck(host.Record(), edPtr, row.propId) ? "checked" : "unchecked";
    Host::PropValue* value = module.GetPropValue(host.Record(), edPtr, row.propId);
    // Described before the release below, after which the value may no longer exist.
    const std::string shown = DescribePropValue(value, row);
    if (value && value->table) value->table->Release(value); // the host's to release
    return shown;
}

SimHostFile UpdateCheckOff() {
    // Kestrune.ini lies in the Extensions folder, one above Extensions\Unicode.
    return SimHostFile{u"..\\Kestrune.ini", "DisableUpdateCheckFor=*\n"};
}

std::string ReadFile(const fs::path& path) {
    // Binary mode keeps line ends as they are stored, which byte comparisons on Windows depend on.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    // A file that cannot be opened and an empty one both give an empty string.
    return in ? out.str() : std::string();
}

bool WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

std::string SourceFile(const std::string& relative) {
    return ReadFile(fs::u8path(KESTRUNE_SOURCE_DIR) / fs::u8path(relative));
}

std::string Utf8(const std::u16string& text) {
    return HostText::Utf8(text);
}

} // namespace Session
