// Quillmoth's session, phase by phase (the helpers they share: tests/support/session/).
#pragma once

#include <filesystem>

namespace Session {

// The editor, embedded definition: records, menus and texts read, an object created, its
// sheet shown and two properties changed, its EDITDATA saved, the module freed.
void EditorPhase(const std::filesystem::path& folder);
// The editor again, with a changed Quillmoth.json beside the module: the saved EDITDATA,
// marked as written by version 1, converted by UpdateEditStructure and its report box.
void UpgradePhase(const std::filesystem::path& folder);
// A built application: an object created from the saved EDITDATA, every action,
// condition and expression called, the debugger's tree and items read.
void RunPhase(const std::filesystem::path& folder);

} // namespace Session
