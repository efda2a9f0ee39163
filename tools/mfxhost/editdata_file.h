// EDITDATA as mfxhost handles it: saved files loaded into a block the simulated host
// owns, written back, and drawn as an annotated hex dump.
#pragma once

#include "simhost/sim_host.h"
#include "simhost/sim_property_sheet.h"
#include "tools/mfxhost/session.h"

#include <functional>
#include <string>
#include <vector>

namespace Mfxhost {

// A host block holding the file's bytes, or null (error set). The host knows the size it
// saved: when the file's extSizeBytes says otherwise, the header is set to the file's
// length and a note goes to standard error.
void* LoadEditDataFile(SimHost& host, const std::string& path, std::string& error);
// The block's bytes as the host holds them (its own size), or empty.
std::string EditDataBytes(const SimHost& host, void* edPtr);
bool WriteFileBytes(const std::string& path, const std::string& bytes);

// The annotated dump: eHeader, the block head, checkbox bits and each entry with its
// title and decoded value. Reads only within bytes.
std::string DumpEditData(const std::string& bytes);

// The sheet rows the module inserts for edPtr (GetProperties, then the table code 1 got).
std::vector<SimPropertyRow> SheetRows(Session& session, void* edPtr);
// The row of a title (as UTF-8), or null.
const SimPropertyRow* FindRow(const std::vector<SimPropertyRow>& rows, const std::string& title);
// What the sheet shows for a row's value: GetPropValue, described and released.
std::string ShownValue(Session& session, void* edPtr, const SimPropertyRow& row);

// One edit of a saved file's row: loads path, finds the row titled title and calls edit,
// which may move the block (edPtr follows it); the block is freed afterwards. Prints why
// and answers kExitModuleFailure when the file cannot be loaded, kExitUsage when no row
// has the title; else edit's answer.
using RowEdit = std::function<int(void*& edPtr, const SimPropertyRow& row)>;
int EditRowOfFile(Session& session, const std::string& path, const std::string& title,
                  const RowEdit& edit);
// Writes bytes back to path and prints "written to PATH" and the note; kExitModuleFailure
// after a message when the file cannot be written.
int WriteBack(const std::string& path, const std::string& bytes, const std::string& note);

} // namespace Mfxhost
