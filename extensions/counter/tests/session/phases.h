// Counter's session, phase by phase (the helpers they share: tests/support/session/).
#pragma once

#include "tests/support/session/editdata_fixture.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace Session {

// The editor: records, menus and texts read, an object created, its sheet shown and all
// three properties changed (one through a reallocation), its EDITDATA saved.
void EditorPhase(const std::filesystem::path& folder);
// The editor again, with a changed Counter.json beside the module ("Start Value" renamed,
// naming its old title, and a property added): the saved EDITDATA, marked as written by
// an older version, converted by UpdateEditStructure, with its report box.
void UpgradePhase(const std::filesystem::path& folder);
// A built application: objects created from the saved EDITDATA and from a new object's,
// their properties reaching the constructor; every action, condition and expression
// through the host's tables; the debugger's tree, item and edit.
void RunPhase(const std::filesystem::path& folder);

// Counter.json's object as the format lays it out, with the values of its three
// properties ("Never Below Zero" is checkbox bit 2); capacity 0 is the block's own size.
inline std::string SavedEditData(int32_t startValue, bool neverBelowZero,
                                   const std::string& label, uint32_t objectId,
                                   uint32_t capacity = 0) {
    FixtureBlock block;
    block.capacity = capacity;
    block.version = 1;
    block.objectId = objectId;
    block.titlesAndTypes = "start value|12 | never below zero|10 | label|5 | ";
    block.types = "12|10|5|";
    block.checkboxBits = {uint8_t(neverBelowZero ? 0x04 : 0x00)};
    block.entries = {{14, "", ""},
                     {12, "Start Value", Le32(uint32_t(startValue))},
                     {10, "Never Below Zero", ""},
                     {5, "Label", label}};
    return Bytes(block);
}

constexpr uint32_t kObjectId = 0x51; // the host's number for the object

} // namespace Session
