// What the editor reads from a module, as a session checks it: its menus walked to the
// IDs their commands give back, the host part of an A/C/E record, entry texts, and a row
// of the property sheet.
#pragma once

#include "host/exports.h"
#include "host/host_records.h"
#include "simhost/sim_host.h"
#include "simhost/sim_property_sheet.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Session {

using CodeFromMenu = int16_t(KESTRUNE_STDCALL*)(Host::MainRecord*, int16_t);
using MenuGetter = void*(KESTRUNE_STDCALL*)(Host::MainRecord*, Host::ObjectInfo*, void*);
using TextGetter = void(KESTRUNE_STDCALL*)(Host::MainRecord*, int16_t, char16_t*, int16_t);
using ParamGetter = void(KESTRUNE_STDCALL*)(Host::MainRecord*, int16_t, int16_t, char16_t*,
                                            int16_t);

// One command of a menu: its path of labels ("Sub/Item") and the ID the module gives back
// for its command.
struct MenuCommand {
    std::string path;
    int16_t id;
};

// The editor's copy of a menu, walked and given back to the system (a test failure when
// the module gives none).
std::vector<MenuCommand> ReadMenu(MenuGetter get, CodeFromMenu code, Host::MainRecord* record);
// The IDs of the commands, sorted.
std::vector<int16_t> Ids(const std::vector<MenuCommand>& commands);
// 0 .. count-1 without leftOut.
std::vector<int16_t> Range(int16_t count, std::vector<int16_t> leftOut = {});
// The ID of the command at path; -1 when there is none.
int16_t IdOf(const std::vector<MenuCommand>& commands, const std::string& path);

// An entry's text (256 characters at most), as UTF-8.
std::string Text(TextGetter get, Host::MainRecord* record, int16_t id);
std::string ParamText(ParamGetter get, Host::MainRecord* record, int16_t id, int16_t param);

// The host part of an A/C/E record: ID, flags, parameter count, then the codes (all
// 0xFFFF and no codes for a null record).
struct Record {
    uint16_t id = 0xFFFF, flags = 0xFFFF;
    std::vector<uint16_t> codes;
};
Record ReadRecord(void* info);

// The host's EDITDATA block at edPtr, as the project file would save it.
std::string HostBytes(const SimHost& host, void* edPtr);

// The sheet's row titled title; null when there is none.
const SimPropertyRow* Row(const std::vector<SimPropertyRow>& rows, const std::u16string& title);

} // namespace Session
