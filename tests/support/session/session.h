// What the phases of an extension's session share: editor and run sessions scripted as
// the host drives the module, the same code on the linked module (Linux, simulated OS)
// and on the real <Name>.mfx under Wine, through simhost's export table. Each phase
// loads the module afresh in a process of its own (session_phases.h) and hands what it
// saved to the next through files in the session's folder, as a project file would.
#pragma once

#include "simhost/module_exports.h"
#include "simhost/module_staging.h"
#include "simhost/sim_host.h"
#include "simhost/sim_property_sheet.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Session {

namespace fs = std::filesystem;

// Files the phases leave in the session's folder.
constexpr const char* kSavedEditData = "object.editdata";      // the editor's object
constexpr const char* kUpgradedEditData = "upgraded.editdata"; // after UpdateEditStructure

// The module as a phase loads it: staged with files beside it, its boxes recorded (see
// session_boxes.h), and initialised for host. False, with a test failure, when any step
// fails.
bool LoadModule(ModuleExports& module, StagedModule& staged, SimHost& host,
                const std::vector<SimHostFile>& files);
// Free, then the module unloaded; a failure when Free does not answer 0.
void FreeModule(ModuleExports& module, SimHost& host);

// Lets milliseconds pass on the module's clock (Kestrune::NowMs), which stands still
// otherwise, on both layers: what the module does with time comes out the same each run.
void PassTime(uint64_t milliseconds);

// What the loaded module reports of its load (Kestrune_GetLoadReport). False, with a test
// failure, when it answers none.
bool LoadReport(ModuleExports& module, KestruneLoadReport& report);
// The file name of the definition the module read ("" for its embedded one).
std::string DefinitionFileRead(const KestruneLoadReport& report);

// What the sheet shows on a row: "checked" or "unchecked" for a check box, else the
// value object GetPropValue answered, described and released ("<none>" for null).
std::string SheetValue(ModuleExports& module, SimHost& host, void* edPtr,
                       const SimPropertyRow& row);

// The settings file that keeps the update check off, where the module looks for it.
SimHostFile UpdateCheckOff();
// A file of the repository (such as extensions/quillmoth/Quillmoth.json), as bytes;
// empty when unreadable.
std::string SourceFile(const std::string& relative);
std::string ReadFile(const fs::path& path);
bool WriteFile(const fs::path& path, const std::string& bytes);

std::string Utf8(const std::u16string& text);

} // namespace Session
