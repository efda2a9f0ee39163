// mfxhost validate [MODULE]: a conformance battery for a module on the framework. Loads it
// in each mode (a process each, as the host would), then in one process asks every
// export what the editor and the run time ask, with ordinary and with hostile input;
// creates an object, reads and sets its properties through the sheet, saves, reloads and
// converts it, calls every action, condition and expression through the host's tables and
// reads the debugger. One line per check; exit 1 when any fails. A crash is caught and
// reported as the failure of the check that was running.
#include "host/entry_records.h"
#include "host/surfaces.h"
#include "simhost/run_host.h"
#include "simhost/sim_property_sheet.h"
#include "tools/mfxhost/boxes.h"
#include "tools/mfxhost/editdata_file.h"
#include "tools/mfxhost/self_process.h"
#include "tools/mfxhost/session.h"
#include "tools/mfxhost/text.h"

#include "platform/os.h"

#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#if defined(_WIN32)
#include "tools/mfxhost/win32_calls.h"
#else
#include <unistd.h>
#endif

namespace Mfxhost {

namespace {

// The length in units of the buffer that TextContract counts as whole. A text with no terminator
// inside it fails the check.
constexpr int16_t kText = 1024;
// Fills units the module has not written. Untouched takes a unit that still holds this value as
// unwritten.
constexpr char16_t kCanary = u'\xA5A5';

// Set by Prepare when Validate has started this process for one mode. It reduces Validate to the
// single check in LoadOnly.
bool gLoadOnly = false;
// Totals of this process alone. The processes started for the load checks count for themselves, so
// Validate adds each of them here by its exit code.
int gChecks = 0;
int gFailed = 0;
// The check under way, for the crash report (a fixed buffer: read in a signal handler).
char gCurrent[256] = "start";

// Opens a check: names it for the crash report and for boxes, and drops boxes left from earlier
// calls, so that those End takes were shown during this check. A long name is cut to fit gCurrent.
void Begin(const std::string& check) {
    std::snprintf(gCurrent, sizeof gCurrent, "%s", check.c_str());
    SetBoxContext(check);
    TakeShownBoxes();
}

// Keeps a box with several lines from spreading over the report, which has one line per check. The
// dots show that text was left out.
std::string FirstLine(const std::u16string& text) {
    std::string line = Utf8(text);
    const size_t end = line.find('\n');
    if (end != std::string::npos) line = line.substr(0, end) + " ...";
    return line;
}

std::string BoxesText(const std::vector<ShownBox>& boxes) {
    std::string text;
    for (const ShownBox& shown : boxes) {
        if (!text.empty()) text += "; ";
        text += "box \"" + Utf8(shown.box.title) + "\": " + FirstLine(shown.box.text);
        // The limit is tested after a box has been added, so the last one is complete and the
        // result can exceed 400 bytes.
        if (text.size() > 400) break;
    }
    return text;
}

// Ends the check: pass unless problem is set or (when boxes fail it) a box came.
void End(const std::string& check, const std::string& detail, std::string problem,
         bool boxesFail = true) {
    // Boxes are taken even when they do not fail the check, which leaves none behind for the next.
    // A problem the check found itself takes precedence over them.
    const std::vector<ShownBox> boxes = TakeShownBoxes();
    if (problem.empty() && boxesFail && !boxes.empty()) problem = BoxesText(boxes);
    ++gChecks;
    if (problem.empty()) {
        Out("pass  " + check + (detail.empty() ? "" : ": " + detail) + "\n");
    } else {
        ++gFailed;
        Out("FAIL  " + check + ": " + problem + "\n");
    }
    // Flushed after each check, so results already reached are not lost in the buffer if the next
    // call into the module ends the process.
    std::fflush(stdout);
    // A fault from here until the next Begin is not blamed on the check that has just ended.
    std::snprintf(gCurrent, sizeof gCurrent, "between checks");
}

// A fault ends the battery: the check under way is named with it.
void ReportFault(const char* fault) {
    // The check under way has not reached End, so it is missing from both counters; 1 is added to
    // each for it. After 7 finished checks with 1 failure this prints 8 checks, 2 failed.
    std::fflush(stdout);
    std::fprintf(stdout, "FAIL  %s: fault: %s\n", gCurrent, fault);
    std::fprintf(stdout, "validation stopped by the fault: %d checks, %d failed\n", gChecks + 1,
                 gFailed + 1);
    std::fflush(stdout);
}

#if defined(_WIN32)
int32_t __attribute__((stdcall)) OnException(Win32::ExceptionPointers* pointers) {
    // Missing exception data leaves code 0, which is reported as a plain "exception".
    const uint32_t code = pointers && pointers->record ? pointers->record->code : 0;
    const char* name = code == Win32::kAccessViolation       ? "access violation"
                       : code == Win32::kIntegerDivideByZero ? "integer division by zero"
                       : code == Win32::kStackOverflow       ? "stack overflow"
                       : code == Win32::kIllegalInstruction  ? "illegal instruction"
                       : code == Win32::kArrayBoundsExceeded ? "array bounds exceeded"
                                                             : "exception";
    char text[96];
    std::snprintf(text, sizeof text, "%s (0x%08lX)", name, static_cast<unsigned long>(code));
    ReportFault(text);
    // ExitProcess does not come back, so the return below only completes the function. The code 1
    // makes a parent process count this one as failed.
    ExitProcess(1);
    return Win32::kExecuteHandler;
}
void CatchFaults() {
    SetUnhandledExceptionFilter(&OnException);
}
#else
void OnSignal(int signal) {
    const char* name = signal == SIGSEGV   ? "segmentation fault (SIGSEGV)"
                       : signal == SIGFPE  ? "arithmetic fault, such as a division by zero (SIGFPE)"
                       : signal == SIGBUS  ? "bus error (SIGBUS)"
                       : signal == SIGILL  ? "illegal instruction (SIGILL)"
                       : signal == SIGABRT ? "abort (SIGABRT)"
                                           : "signal";
    ReportFault(name);
    // _exit leaves without running destructors or exit handlers, which would work on memory the
    // fault may have damaged.
    _exit(1);
}
void CatchFaults() {
    // SIGABRT is in the list so that a failed assert or an uncaught C++ exception in the module is
    // reported with the check as well.
    for (int signal : {SIGSEGV, SIGFPE, SIGBUS, SIGILL, SIGABRT})
        std::signal(signal, &OnSignal);
}
#endif

// A buffer of the host's with a canary after length units.
struct Buffer {
    std::vector<char16_t> units;
    int16_t length;
    // Holds 8 units more than the length the module is told. An overrun of up to 8 units lands in
    // them and is seen by Untouched, without harm to other memory.
    explicit Buffer(int16_t n) : units(size_t(n) + 8, kCanary), length(n) {}
    char16_t* data() { return units.data(); }
    // Only the units within length count; a zero behind them is an overrun and not an end. A
    // buffer of length 0 is therefore never terminated.
    bool Terminated() const {
        for (int i = 0; i < length; ++i)
            if (units[size_t(i)] == 0) return true;
        return false;
    }
    // With from equal to length this tests just the guard units; with from 0 it demands that
    // nothing was written at all.
    bool Untouched(int from) const {
        for (size_t i = size_t(from); i < units.size(); ++i)
            if (units[i] != kCanary) return false;
        return true;
    }
    std::string Text() const { return Utf8(units.data(), size_t(length)); }
};

using StringExport = void(KESTRUNE_STDCALL*)(Host::MainRecord*, int16_t, char16_t*, int16_t);
using ParamExport = void(KESTRUNE_STDCALL*)(Host::MainRecord*, int16_t, int16_t, char16_t*,
                                            int16_t);

// What a text export must do with the host's buffers: fill and end a whole one; cut and
// end a short one without writing past it; leave one of no length alone; take null.
// Empty when it does, else what went wrong.
template <typename Call> std::string TextContract(const std::string& what, Call call) {
    // call takes a buffer and its length and hides which export and ID are behind it, so titles
    // and parameter texts of all three kinds go through the same rules.
    Buffer whole(kText);
    call(whole.data(), whole.length);
    if (!whole.Terminated())
        return what + " wrote no end to its text in " + std::to_string(kText) + " units";
    if (!whole.Untouched(whole.length)) return what + " wrote past the buffer";
    // A length of 1 has room for the terminator alone and 3 for two units and the terminator, so
    // all but the shortest texts have to be cut.
    for (int16_t n : {int16_t(1), int16_t(3)}) {
        Buffer small(n);
        call(small.data(), small.length);
        if (!small.Untouched(n)) return what + " wrote past a buffer of " + std::to_string(n);
        if (!small.Terminated())
            return what + " left a buffer of " + std::to_string(n) + " without an end";
    }
    Buffer none(0);
    call(none.data(), int16_t(0));
    if (!none.Untouched(0)) return what + " wrote into a buffer of length 0";
    // There is no buffer to look at after this call. A fault ends the process, and a box is left
    // for End to find.
    call(nullptr, kText);
    return "";
}

// The exports of one kind side by side, so that the checks of menus, records and run-time calls
// are written once for all three. A pointer is null when the module lacks the export; the checks
// test it before they call.
struct Kind {
    const char* name;   // "action"
    const char* plural; // "actions"
    int count;
    void*(KESTRUNE_STDCALL* infos)(Host::MainRecord*, int16_t);
    StringExport string;
    ParamExport param;
    void*(KESTRUNE_STDCALL* menu)(Host::MainRecord*, Host::ObjectInfo*, void*);
    int16_t(KESTRUNE_STDCALL* code)(Host::MainRecord*, int16_t);
};

// Counts and pointers are copied here, so info must already have been filled by CheckIdentity. For
// expressions the param slot holds GetExpressionParam, while actions and conditions have their
// title export there; the title export of expressions is called separately in CheckRecords.
std::vector<Kind> Kinds(ModuleExports& m, const Host::RunObjectInfo& info) {
    return {
        {"action", "actions", info.ActionCount, m.GetActionInfos, m.GetActionString,
         m.GetActionTitle, m.GetActionMenu, m.GetActionCodeFromMenu},
        {"condition", "conditions", info.ConditionCount, m.GetConditionInfos, m.GetConditionString,
         m.GetConditionTitle, m.GetConditionMenu, m.GetConditionCodeFromMenu},
        {"expression", "expressions", info.ExpressionCount, m.GetExpressionInfos,
         m.GetExpressionString, m.GetExpressionParam, m.GetExpressionMenu,
         m.GetExpressionCodeFromMenu},
    };
}

// ---------------------------------------------------------------------------------
// The editor's side
// ---------------------------------------------------------------------------------

void CheckIdentity(Session& session, Host::RunObjectInfo& info) {
    // Fills info for the checks that follow: Kinds takes its counts from it, and Validate the size
    // of the new object's EDITDATA.
    ModuleExports& m = session.module;
    Host::MainRecord* record = session.host.Record();
    Begin("object information");
    std::string problem;
    if (m.GetInfos) {
        // The answers for codes 0 to 8 are not judged, only that they come without a fault or a
        // box. The codes in the next loop must answer 0.
        for (int32_t code = 0; code <= 8; ++code)
            m.GetInfos(code);
        // The call stands before the test of problem, so each of these codes is tried even after
        // one has failed.
        for (int32_t code : {-1, 9, 1000, INT_MIN, INT_MAX})
            if (m.GetInfos(code) != 0 && problem.empty())
                problem = "GetInfos(" + std::to_string(code) + ") answered " +
                          std::to_string(m.GetInfos(code)) + " for a code it does not know";
    }
    if (!m.GetRunObjectInfos)
        problem = "no GetRunObjectInfos";
    else if (m.GetRunObjectInfos(record, &info) == 0)
        problem = "GetRunObjectInfos answered 0";
    // The identifier holds its characters low byte first: 0x44434241 reads "ABCD". The fifth char
    // stays 0 and ends the text.
    char identifier[5] = {};
    for (int i = 0; i < 4; ++i)
        identifier[i] = char((info.Identifier >> (8 * i)) & 0xFF);
    // Bytes from 0x80 up fail whether char is signed or not: they are either negative and below
    // 0x20, or above 0x7E.
    for (int i = 0; i < 4 && problem.empty(); ++i)
        if (identifier[i] < 0x20 || identifier[i] > 0x7E)
            problem = "the identifier " + Hex(info.Identifier, 8) + " is not 4 ASCII characters";
    if (problem.empty() && info.EditDataSize < 20)
        problem = "an EDITDATA of " + std::to_string(info.EditDataSize) +
                  " bytes has no room for its header";
    if (problem.empty() &&
        ((info.ActionCount && !info.Actions) || (info.ConditionCount && !info.Conditions) ||
         (info.ExpressionCount && !info.Expressions)))
        problem = "a kind with entries has no table";
    // Null in place of the structure to fill, with the answer ignored. It comes after info has
    // been read and tested.
    if (m.GetRunObjectInfos) m.GetRunObjectInfos(record, nullptr);
    End("object information",
        std::string("identifier ") + identifier + ", version " + std::to_string(info.Version) +
            ", EDITDATA " + std::to_string(info.EditDataSize) + " bytes, " +
            std::to_string(info.ActionCount) + " actions, " + std::to_string(info.ConditionCount) +
            " conditions, " + std::to_string(info.ExpressionCount) +
            " expressions; unknown codes and a null record answered",
        problem);
}

void CheckAbout(Session& session) {
    ModuleExports& m = session.module;
    Host::MainRecord* record = session.host.Record();
    Begin("About texts");
    std::string problem;
    // GetObjInfos is told no lengths, so a text that is too long can be noticed only by the guard
    // units behind each 260.
    std::vector<Buffer> texts(5, Buffer(260));
    if (m.GetObjInfos) {
        m.GetObjInfos(record, nullptr, texts[0].data(), texts[1].data(), texts[2].data(),
                      texts[3].data(), texts[4].data());
        const char* names[] = {"name", "author", "copyright", "comment", "URL"};
        for (int i = 0; i < 5 && problem.empty(); ++i)
            if (!texts[size_t(i)].Terminated() || !texts[size_t(i)].Untouched(260))
                problem = std::string("the ") + names[i] + " overran the host's 260 units";
        if (problem.empty() && texts[0].Text().empty()) problem = "the object has no name";
        m.GetObjInfos(record, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    if (problem.empty() && m.GetHelpFileName) {
        const char16_t* help = m.GetHelpFileName();
        if (!help) problem = "GetHelpFileName answered null";
    }
    if (problem.empty() && m.GetDependencies) {
        const char16_t** list = m.GetDependencies();
        // Reaching 64 is taken as a list without its closing null, so a list passes only with
        // fewer than 64 names.
        int n = 0;
        while (list && list[n] && n < 64)
            ++n;
        if (!list)
            problem = "GetDependencies answered null";
        else if (n == 64)
            problem = "GetDependencies' list has no end";
    }
    End("About texts", "\"" + texts[0].Text() + "\"; null buffers taken", problem);
}

// Walks the menu depth first and returns how many items lead to an entry or should. problem is
// shared by all levels and keeps the first fault found.
int CountMenu(Os::Menu* menu, const Kind& kind, Session& session, std::string& problem, int depth) {
    int items = 0;
    const int32_t count = Os::MenuItemCount(menu);
    for (int32_t i = 0; i < count; ++i) {
        if (Os::Menu* sub = Os::SubMenu(menu, i)) {
            // Deeper submenus are not followed, which ends the recursion even for a menu that
            // contains itself.
            if (depth < 64) items += CountMenu(sub, kind, session, problem, depth + 1);
            continue;
        }
        const uint32_t id = Os::MenuItemId(menu, i);
        // Items without an ID of their own stand for no entry, so they are neither counted nor
        // translated.
        if (id == 0 || id == Os::kMenuNoItem) continue;
        ++items;
        // Without the export the code is -1, so the first item found already reports a problem.
        // With it the code must lie between 0 and count - 1.
        const int16_t code = kind.code ? kind.code(session.host.Record(), int16_t(id)) : -1;
        if ((code < 0 || code >= kind.count) && problem.empty())
            problem = "menu item " + std::to_string(id) + " leads to " + kind.name + " " +
                      std::to_string(code) + " of " + std::to_string(kind.count);
    }
    return items;
}

void CheckMenus(Session& session, const std::vector<Kind>& kinds) {
    std::string detail, problem;
    Begin("menus");
    for (const Kind& kind : kinds) {
        auto* menu =
            kind.menu ? static_cast<Os::Menu*>(kind.menu(session.host.Record(), nullptr, nullptr))
                      : nullptr;
        // A kind without entries may go without a menu. One with entries may not, since nobody
        // could choose them in the editor.
        if (!menu) {
            if (kind.count > 0 && problem.empty())
                problem = std::string("no ") + kind.name + " menu for " +
                          std::to_string(kind.count) + " " + kind.plural;
            continue;
        }
        const int items = CountMenu(menu, kind, session, problem, 0);
        // The menu is destroyed by the caller that asked for it, and only after CountMenu is done
        // with its submenus.
        Os::DestroyMenu(menu);
        // These two IDs are asked for their own sake and the answers dropped: a fault or a box is
        // what would fail here.
        if (kind.code) {
            kind.code(session.host.Record(), -1);
            kind.code(session.host.Record(), 0);
        }
        detail += (detail.empty() ? "" : ", ") + std::to_string(items) + " " + kind.name + " items";
    }
    End("menus", detail + ", each leading to an entry", problem);
}

void CheckRecords(Session& session, const Kind& kind) {
    Host::MainRecord* record = session.host.Record();
    const std::string check = std::string(kind.plural) + "' records and titles";
    Begin(check);
    std::string problem;
    const bool expression = std::strcmp(kind.name, "expression") == 0;
    ModuleExports& m = session.module;
    for (int id = 0; id < kind.count && problem.empty(); ++id) {
        const std::string entry = std::string(kind.name) + " " + std::to_string(id);
        const void* info = kind.infos ? kind.infos(record, int16_t(id)) : nullptr;
        if (!info) {
            problem = entry + " has no record";
            break;
        }
        const int parameters = Host::RecordView(info).Count();
        if (parameters > 16) {
            problem = entry + " has " + std::to_string(parameters) + " parameters";
            break;
        }
        if (kind.string)
            problem = TextContract(entry + "'s title", [&](char16_t* b, int16_t n) {
                kind.string(record, int16_t(id), b, n);
            });
        if (problem.empty() && expression && m.GetExpressionTitle)
            problem = TextContract(entry + "'s title", [&](char16_t* b, int16_t n) {
                m.GetExpressionTitle(record, int16_t(id), b, n);
            });
        for (int p = -1; p <= parameters && problem.empty() && kind.param; ++p)
            problem = TextContract(
                entry + "'s parameter " + std::to_string(p),
                [&](char16_t* b, int16_t n) { kind.param(record, int16_t(id), int16_t(p), b, n); });
    }
    for (int id : {-1, kind.count, 32767, -32768}) {
        if (!problem.empty()) break;
        const std::string entry = std::string(kind.name) + " " + std::to_string(id);
        if (kind.infos && kind.infos(record, int16_t(id)))
            problem = entry + " (past the end) has a record";
        else if (kind.string)
            problem = TextContract(entry + "'s title", [&](char16_t* b, int16_t n) {
                kind.string(record, int16_t(id), b, n);
            });
        if (problem.empty() && kind.param)
            problem = TextContract(entry + "'s parameter 0", [&](char16_t* b, int16_t n) {
                kind.param(record, int16_t(id), 0, b, n);
            });
    }
    End(check,
        std::to_string(kind.count) + " records; whole, short, empty and null buffers; IDs -1, " +
            std::to_string(kind.count) + ", 32767 and -32768",
        problem);
}

// ---------------------------------------------------------------------------------
// The object: creation, the sheet, saving and conversion
// ---------------------------------------------------------------------------------

struct RowValue {
    std::string title;
    std::string shown; // GetPropValue's value, or the checkbox
};

// Turns the sheet into titles and texts, so that two states of an object can be compared without
// knowing the types of the values. Folder ends and static rows carry no value and are left out.
std::vector<RowValue> SheetValues(Session& session, void* edPtr) {
    std::vector<RowValue> values;
    for (const SimPropertyRow& row : SheetRows(session, edPtr)) {
        if (row.IsFolderEnd() || row.IsStatic()) continue;
        RowValue value{Utf8(row.title), ""};
        if (!row.IsCheckbox()) value.shown = ShownValue(session, edPtr, row);
        // A row can have a value and a checkbox together; shown then holds both, such as "5,
        // checked".
        if (row.HasCheckbox() && session.module.GetPropCheck)
            value.shown += std::string(value.shown.empty() ? "" : ", ") +
                           (session.module.GetPropCheck(session.host.Record(), edPtr, row.propId)
                                ? "checked"
                                : "not checked");
        values.push_back(value);
    }
    // Comes after the last value has been read, because the rows are not used again. Another
    // reading calls SheetRows anew.
    if (session.module.ReleaseProperties)
        session.module.ReleaseProperties(session.host.Record(), edPtr, 1);
    return values;
}

// Rows are compared by position, by title as well as by value, and the first difference is
// described. An empty answer means that the two are equal.
std::string Differences(const std::vector<RowValue>& before, const std::vector<RowValue>& after) {
    if (before.size() != after.size())
        return std::to_string(after.size()) + " rows instead of " + std::to_string(before.size());
    for (size_t i = 0; i < before.size(); ++i)
        if (before[i].title != after[i].title || before[i].shown != after[i].shown)
            return "\"" + before[i].title + "\" " + before[i].shown + " became \"" +
                   after[i].title + "\" " + after[i].shown;
    return "";
}

// The host's object for the value GetPropValue answered, changed (or as it was).
bool HostValueLike(Host::PropValue* value, const SimPropertyRow& row, bool change,
                   SimHostValue* out) {
    // False, here or for a tag the switch does not know, makes CheckSheet pass over the row
    // without failing it.
    if (!value || !value->table) return false;
    const uint8_t* object = reinterpret_cast<const uint8_t*>(value);
    int32_t i = 0, h = 0;
    float f = 0;
    switch (value->table->ClassTag(value)) {
    case Host::kTagInt:
        // One more than the value, except at INT_MAX, where adding would overflow and one less is
        // used.
        std::memcpy(&i, object + Host::kValue32At, 4);
        *out = SimHostValue::Int(change ? (i == INT_MAX ? i - 1 : i + 1) : i);
        return true;
    case Host::kTagDword: {
        uint32_t u = 0;
        std::memcpy(&u, object + Host::kValue32At, 4);
        // A row with items holds an index into them, so the sum is wrapped to stay valid: of 3
        // items, 2 is followed by 0. With a single item the result is 0 again.
        if (change) u = row.items.empty() ? u + 1 : uint32_t((u + 1) % row.items.size());
        *out = SimHostValue::Dword(u);
        return true;
    }
    case Host::kTagFloat:
        std::memcpy(&f, object + Host::kValue32At, 4);
        *out = SimHostValue::Float(change ? f + 1 : f);
        return true;
    case Host::kTagSize:
        // Two 32-bit numbers lie next to each other. Changing the first is enough to make another
        // value, so the second is passed on as it is.
        std::memcpy(&i, object + Host::kValue32At, 4);
        std::memcpy(&h, object + Host::kValue32At + 4, 4);
        *out = SimHostValue::Size(change ? i + 1 : i, h);
        return true;
    case Host::kTagWide: {
        const char16_t* text = nullptr;
        std::memcpy(&text, object + Host::kTextPointerAt, sizeof text);
        std::u16string copy;
        // The text belongs to the module's value, which CheckSheet releases before it sets
        // anything, so it has to be copied. The limit stops the loop on a text without an end.
        for (size_t n = 0; text && text[n] && n < 65536; ++n)
            copy += text[n];
        *out = SimHostValue::Wide(change ? copy + u"x" : copy);
        return true;
    }
    default:
        return false;
    }
}

// Each row changed through the sheet and set back; edPtr follows the block if it moves.
void CheckSheet(Session& session, void*& edPtr) {
    ModuleExports& m = session.module;
    Host::MainRecord* record = session.host.Record();
    Begin("property sheet");
    std::string problem;
    // Read in full before the first change. The same reading is taken at the end, which also
    // catches a set that disturbs some other row.
    const std::vector<RowValue> before = SheetValues(session, edPtr);
    const std::vector<SimPropertyRow> rows = SheetRows(session, edPtr);
    int set = 0;
    for (const SimPropertyRow& row : rows) {
        if (!problem.empty()) break;
        if (row.IsFolderEnd() || row.IsStatic()) continue;
        const std::string title = "\"" + Utf8(row.title) + "\"";
        if (m.IsPropEnabled) m.IsPropEnabled(record, edPtr, row.propId);
        if (row.HasCheckbox() && m.GetPropCheck && m.SetPropCheck) {
            const int32_t was = m.GetPropCheck(record, edPtr, row.propId);
            m.SetPropCheck(record, edPtr, row.propId, was ? 0 : 1);
            // Each set may move the block, so the pointer is renewed before the next export gets
            // it.
            edPtr = session.host.CurrentEditData(edPtr);
            // Compared as true or false, since a checked box may answer with a nonzero number
            // other than 1.
            if ((m.GetPropCheck(record, edPtr, row.propId) != 0) == (was != 0))
                problem = title + "'s checkbox did not change";
            // Set back even when the change has failed, so that the following checks start from
            // the state the object had.
            m.SetPropCheck(record, edPtr, row.propId, was);
            edPtr = session.host.CurrentEditData(edPtr);
            ++set;
        }
        if (row.IsCheckbox() || !m.GetPropValue || !m.SetPropValue || !problem.empty()) continue;
        Host::PropValue* value = m.GetPropValue(record, edPtr, row.propId);
        SimHostValue changed, original;
        // Both objects are built while the module's value still exists: one altered to set, one
        // unchanged to restore the row.
        const bool known = HostValueLike(value, row, true, &changed) &&
                           HostValueLike(value, row, false, &original);
        const std::string was = DescribePropValue(value, row);
        // The value answered by GetPropValue is given back once, after the last read from it. was,
        // changed and original are used beyond this point in its place.
        if (value && value->table) value->table->Release(value);
        if (!known) continue;
        m.SetPropValue(record, edPtr, row.propId, changed.Object());
        edPtr = session.host.CurrentEditData(edPtr);
        const std::string now = ShownValue(session, edPtr, row);
        m.SetPropValue(record, edPtr, row.propId, original.Object());
        edPtr = session.host.CurrentEditData(edPtr);
        const std::string back = ShownValue(session, edPtr, row);
        // The row must read as it did before the change; this is what decides the check.
        if (back != was) problem = title + " was " + was + ", set back it reads " + back;
        (void)now;
        ++set;
    }
    if (m.GetPropValue) {
        // An ID that should belong to no row. Null is an acceptable answer, and a value that comes
        // back is released like any other.
        Host::PropValue* none = m.GetPropValue(record, edPtr, 0x7FFFFFF0u);
        if (none && none->table) none->table->Release(none);
    }
    if (m.ReleaseProperties) m.ReleaseProperties(record, edPtr, 1);
    if (problem.empty()) problem = Differences(before, SheetValues(session, edPtr));
    End("property sheet",
        std::to_string(before.size()) + " values read, " + std::to_string(set) +
            " changed and set back; an unknown ID answered",
        problem);
}

std::string Bytes(const SimHost& host, void* edPtr) {
    return EditDataBytes(host, edPtr);
}

// Only the bytes are carried over, as when an object is read from a file. The caller owns the
// block and frees it through the host.
void* Reloaded(SimHost& host, const std::string& bytes) {
    void* block = host.NewEditData(uint32_t(bytes.size()));
    if (block) std::memcpy(block, bytes.data(), bytes.size());
    return block;
}

// Overwrites 4 bytes, low byte first, and does not lengthen the text: at + 4 must lie within it.
// GetU32 has the same precondition.
void PutU32(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = char((value >> (8 * i)) & 0xFF);
}
uint32_t GetU32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= uint32_t(uint8_t(bytes[at + size_t(i)])) << (8 * i);
    return value;
}

void CheckSaveAndConvert(Session& session, void* edPtr, const Host::RunObjectInfo& info) {
    ModuleExports& m = session.module;
    SimHost& host = session.host;
    // The values and bytes the copies below are measured against. Each conversion works on a block
    // of its own, so the object behind edPtr is not converted.
    const std::vector<RowValue> values = SheetValues(session, edPtr);
    const std::string saved = Bytes(host, edPtr);

    Begin("save and reload");
    void* reloaded = Reloaded(host, saved);
    // The values are read between LoadObject and UnloadObject, as for an object that is open in
    // the editor. The block may move meanwhile, so the current one is freed.
    if (m.LoadObject) m.LoadObject(host.Record(), u"", reloaded, 0);
    std::string problem = Differences(values, SheetValues(session, reloaded));
    if (m.UnloadObject) m.UnloadObject(host.Record(), reloaded, 0);
    host.FreeEditData(host.CurrentEditData(reloaded));
    End("save and reload", std::to_string(saved.size()) + " bytes, every value as it was", problem);

    // Word 8 of the header is the version. For 0 there is none below it: version - 1 would wrap to
    // 0xFFFFFFFF and look newer.
    const uint32_t version = GetU32(saved, 8);
    if (version == 0 || !m.UpdateEditStructure) {
        // Reported as a passed check with the reason, so the report still has a line for the
        // conversion.
        Begin("convert an older version");
        End("convert an older version",
            version == 0 ? "version 0: there is no older one" : "no UpdateEditStructure", "");
        return;
    }
    // The same layout saved by the build before: kept, and marked as this version.
    Begin("convert an older version, same layout");
    std::string older = saved;
    PutU32(older, 8, version - 1);
    void* block = Reloaded(host, older);
    void* handle = m.UpdateEditStructure(host.Record(), block);
    problem.clear();
    // Null is the right answer here: the block was kept, and its version must then have been
    // raised in place. A handle that comes back all the same still has to be freed.
    if (handle) {
        problem = "a new EDITDATA for an unchanged layout";
        Os::GlobalFreeBlock(handle);
    } else if (GetU32(Bytes(host, block), 8) != version) {
        problem = "left as version " + std::to_string(GetU32(Bytes(host, block), 8));
    }
    host.FreeEditData(block);
    End("convert an older version, same layout",
        "kept and marked version " + std::to_string(version), problem);

    // An older layout: the same properties stored under other definition hashes, so the
    // conversion goes through the readers and must keep every value by its title.
    const size_t blockAt = GetU32(saved, 16);
    Begin("convert an older version, other layout");
    problem.clear();
    std::string detail;
    // Offset 0 means that there is no properties block. Otherwise 20 bytes must fit behind it,
    // because the words at 4 and 8 are about to be rewritten.
    if (blockAt == 0 || blockAt + 20 > saved.size()) {
        detail = "no properties block to convert";
    } else {
        std::string other = older;
        // Inverting all bits gives a number sure to differ from the stored one, whatever that was.
        // other starts as a copy of older, so its version is one behind too.
        PutU32(other, blockAt + 4, ~GetU32(other, blockAt + 4));
        PutU32(other, blockAt + 8, ~GetU32(other, blockAt + 8));
        block = Reloaded(host, other);
        handle = m.UpdateEditStructure(host.Record(), block);
        // Freed before the answer is read: the new EDITDATA must stand on its own and not refer to
        // the old block.
        host.FreeEditData(block);
        if (!handle) {
            problem = "UpdateEditStructure kept data it cannot read";
        } else {
            // The first word of the answer is its size, so 4 bytes are read before the rest is
            // copied. A failed lock leaves converted empty, which is reported as a missing header.
            const uint8_t* locked = static_cast<const uint8_t*>(Os::GlobalLockBlock(handle));
            std::string converted;
            if (locked)
                converted.assign(reinterpret_cast<const char*>(locked),
                                 GetU32(std::string(reinterpret_cast<const char*>(locked), 4), 0));
            Os::GlobalUnlockBlock(handle);
            Os::GlobalFreeBlock(handle);
            if (converted.size() < 20) {
                problem = "the new EDITDATA has no header";
            } else {
                // The report of what was reset is a box of its own: any is a loss.
                const std::vector<ShownBox> boxes = TakeShownBoxes();
                if (!boxes.empty()) problem = BoxesText(boxes);
                // The converted bytes go through the sheet like a saved object. Values are
                // compared before the version, so a lost value is what gets reported when both are
                // wrong.
                void* fresh = Reloaded(host, converted);
                if (problem.empty()) problem = Differences(values, SheetValues(session, fresh));
                if (problem.empty() && GetU32(converted, 8) != version)
                    problem = "converted to version " + std::to_string(GetU32(converted, 8));
                host.FreeEditData(host.CurrentEditData(fresh));
                detail = std::to_string(values.size()) + " values kept by title";
            }
        }
    }
    End("convert an older version, other layout", detail, problem);
    (void)info;
}

// Counts the calls of CountElement. The check of images and fonts sets it to 0 first; the damaged
// blocks raise it too, but nothing reads it after them.
int gElements = 0;
int32_t KESTRUNE_STDCALL CountElement(uint16_t*, int32_t, intptr_t, intptr_t) {
    ++gElements;
    return 0;
}
int32_t KESTRUNE_STDCALL UndoElement(uint16_t*, int32_t, intptr_t, intptr_t) {
    return 0;
}

// Why the module can have no icon of its own, from its load report: empty when it can.
// A build that names no host-function ordinals never makes one (by design), and one whose
// functions the host lacks cannot.
std::string WhyNoIcon(ModuleExports& m) {
    KestruneLoadReport report{};
    report.size = sizeof report;
    if (!m.Kestrune_GetLoadReport || m.Kestrune_GetLoadReport(&report) != 0) return "";
    if (report.hostFunctionsNamed == 0)
        return "this build names no host-function ordinals, so it has no icon of its own "
               "(by design): MakeIconEx and EditorDisplay draw nothing";
    if (report.hostFunctionsFound < report.hostFunctionsNamed)
        return "this host's mmfs2.dll has " + std::to_string(report.hostFunctionsFound) +
               " of the " + std::to_string(report.hostFunctionsNamed) +
               " host functions the build names, so the module has no icon of its own here";
    return "";
}

// The icon, the object in the frame editor and the images and fonts it holds.
void CheckEditorDisplay(Session& session, void* edPtr) {
    ModuleExports& m = session.module;
    Host::MainRecord* record = session.host.Record();
    Begin("icon and editor display");
    std::string problem, detail;
    const std::string noIcon = WhyNoIcon(m);
    Host::Surface* icon = Mmfs2_NewSurface();
    if (icon && m.MakeIconEx) {
        char16_t name[260] = {};
        m.MakeIconEx(record, icon, name, nullptr, edPtr);
        const bool drawn = Mmfs2_Width(icon) > 0 && Mmfs2_Height(icon) > 0;
        detail = "icon " + std::to_string(Mmfs2_Width(icon)) + " x " +
                 std::to_string(Mmfs2_Height(icon));
        if (!noIcon.empty() && !drawn)
            detail = noIcon;
        else if (!drawn)
            problem = "MakeIconEx drew no icon";
        m.MakeIconEx(record, icon, nullptr, nullptr, nullptr);
    }
    if (icon) Mmfs2_DeleteSurface(icon);
    if (m.EditorDisplay) {
        const Host::SurfaceRect where{10, 10, 42, 42};
        m.EditorDisplay(record, nullptr, nullptr, edPtr, &where);
        m.EditorDisplay(record, nullptr, nullptr, edPtr, nullptr);
        if (noIcon.empty())
            detail += std::string(detail.empty() ? "" : ", ") + "drawn in the frame editor";
    }
    End("icon and editor display", detail + "; null rectangles and buffers taken", problem);

    Begin("images and fonts");
    gElements = 0;
    int32_t answer = 0;
    if (m.EnumElts) answer = m.EnumElts(record, edPtr, &CountElement, &UndoElement, 0, 0);
    End("images and fonts", std::to_string(gElements) + " reported",
        answer == 0 ? "" : "EnumElts answered " + std::to_string(answer));
}

// EDITDATA no editor wrote: a header alone, and the object's own bytes cut short. A box
// is the module's answer; a fault is not.
void CheckDamagedEditData(Session& session, const std::string& saved) {
    ModuleExports& m = session.module;
    SimHost& host = session.host;
    Begin("damaged EDITDATA");
    std::vector<std::string> damaged;
    std::string header = saved.substr(0, 20);
    // The first word must state the new length. The blocks are then damaged in their content
    // alone, and a module that trusts the size still stays inside them.
    PutU32(header, 0, 20);
    damaged.push_back(header);
    // An object of 100 bytes gives a second block of 50 that says it has 50. Smaller objects are
    // tried as a header alone.
    if (saved.size() > 28) {
        std::string cut = saved.substr(0, saved.size() / 2);
        PutU32(cut, 0, uint32_t(cut.size()));
        damaged.push_back(cut);
    }
    for (const std::string& bytes : damaged) {
        void* block = Reloaded(host, bytes);
        // The values read are thrown away, because any answer will do; getting past the calls
        // without a fault is the test.
        SheetValues(session, block);
        if (m.GetPropValue) {
            Host::PropValue* value = m.GetPropValue(host.Record(), block, 0);
            if (value && value->table) value->table->Release(value);
        }
        if (m.GetPropCheck) m.GetPropCheck(host.Record(), block, 0);
        if (m.EnumElts) m.EnumElts(host.Record(), block, &CountElement, &UndoElement, 0, 0);
        block = host.CurrentEditData(block);
        if (m.UpdateEditStructure) {
            // Both answers are accepted, null and a new block; the latter only has to be freed.
            void* handle = m.UpdateEditStructure(host.Record(), block);
            if (handle) Os::GlobalFreeBlock(handle);
        }
        host.FreeEditData(host.CurrentEditData(block));
    }
    // Counts the boxes for the detail and takes them off the list. The false passed to End states
    // the same rule: here they do not fail the check.
    const size_t boxes = TakeShownBoxes().size();
    End("damaged EDITDATA",
        std::to_string(damaged.size()) + " blocks read, listed and converted without a fault (" +
            std::to_string(boxes) + (boxes == 1 ? " box)" : " boxes)"),
        "", false);
}

// ---------------------------------------------------------------------------------
// The run time
// ---------------------------------------------------------------------------------

bool IsText(Host::ParameterRead read) {
    return read == Host::ParameterRead::Text || read == Host::ParameterRead::StringComparison;
}

// The parameter sets each entry is called with: ordinary values, edges, and what no
// host passes (kHostileSet, where a box is an answer and only a fault fails).
constexpr int kSets = 4;
// The position of the null text set in kSetNames and in the values chosen by EventSet and
// ExpressionSet. All of them must keep the same order, or the report names the wrong input.
constexpr int kHostileSet = 2;
const char* const kSetNames[kSets] = {"(\"sample\", 1, 1.5)", "(\"\", 0, 0)",
                                      "(null text, INT_MIN, -1e30)",
                                      "(a 4000-character text, INT_MAX, NaN)"};

std::vector<SimParam> EventSet(const void* record, int set, const std::u16string& longText) {
    std::vector<SimParam> params;
    const Host::RecordView view(record);
    // Every parameter of the record, as the host hands them out.
    const Host::EntryPlan plan = Host::PlanEntry(Host::EntryKind::Action, view);
    for (uint32_t p = 0; p < plan.count; ++p) {
        const uint16_t code = view.Code(p);
        const Host::ParameterRead read = plan.Read(p);
        if (IsText(read)) {
            params.push_back(set == 0   ? SimParam::Text(u"sample", code)
                             : set == 1 ? SimParam::Text(u"", code)
                             : set == 2 ? SimParam::NullText(code)
                                        : SimParam::Text(longText, code));
        } else if (read == Host::ParameterRead::Float) {
            const float values[kSets] = {1.5f, 0.0f, -1e30f,
                                         std::numeric_limits<float>::quiet_NaN()};
            params.push_back(SimParam::Float(values[set]));
        } else if (read == Host::ParameterRead::Object) {
            params.push_back(SimParam::Object(0));
        } else if (read == Host::ParameterRead::NewDirection) {
            const uint32_t masks[kSets] = {1, 0, 0xFFFFFFFFu, 0x80000000u};
            params.push_back(SimParam::Direction(masks[set]));
        } else {
            const int32_t values[kSets] = {read == Host::ParameterRead::Time ? 1000 : 1, 0, INT_MIN,
                                           INT_MAX};
            params.push_back(SimParam::Integer(values[set], code));
        }
    }
    return params;
}

std::vector<SimExpParam> ExpressionSet(const void* record, int set,
                                       const std::u16string& longText) {
    std::vector<SimExpParam> params;
    const Host::EntryPlan plan =
        Host::PlanEntry(Host::EntryKind::Expression, Host::RecordView(record));
    for (uint32_t p = 0; p < plan.count; ++p) {
        const Host::ParameterRead read = plan.Read(p);
        if (read == Host::ParameterRead::Text) {
            params.push_back(set == 0   ? SimExpParam::Text(u"sample")
                             : set == 1 ? SimExpParam::Text(u"")
                             : set == 2 ? SimExpParam::NullText()
                                        : SimExpParam::Text(longText));
        } else if (read == Host::ParameterRead::Float) {
            const float values[kSets] = {1.5f, 0.0f, -1e30f,
                                         std::numeric_limits<float>::quiet_NaN()};
            params.push_back(SimExpParam::Float(values[set]));
        } else {
            const int32_t values[kSets] = {1, 0, INT_MIN, INT_MAX};
            params.push_back(SimExpParam::Integer(values[set]));
        }
    }
    return params;
}

// What an expression's answer must look like for its return type.
std::string ResultProblem(SimRun& run, const void* record, int32_t result, uint16_t flags) {
    const Host::ValueKind returns =
        Host::ResultOf(Host::EntryKind::Expression, Host::RecordView(record).Flags());
    const bool text = (flags & Host::kResultText) != 0;
    const bool real = (flags & Host::kResultFloat) != 0;
    if (returns == Host::ValueKind::Text) {
        if (!text) return "returns a text but its result flags say " + Hex(flags, 4);
        const void* pointer = reinterpret_cast<const void*>(static_cast<intptr_t>(result));
        if (!pointer) return "returned a null text";
        if (!run.OwnsString(pointer)) return "returned a text not in the host's string space";
    } else if (returns == Host::ValueKind::Float) {
        if (!real) return "returns a float but its result flags say " + Hex(flags, 4);
    } else if (text || real) {
        return "returns an integer but its result flags say " + Hex(flags, 4);
    }
    return "";
}

void CheckRunTime(Session& session, void* edPtr, const Host::RunObjectInfo& info,
                  const std::vector<Kind>& kinds) {
    ModuleExports& m = session.module;
    Host::MainRecord* record = session.host.Record();
    SimRun run(record);
    Host::RunData* rd = run.NewRunData(info.ObjectFlags);

    Begin("run object");
    std::string problem;
    const uint32_t size = m.GetRunObjectDataSize ? m.GetRunObjectDataSize(run.Header(), edPtr) : 0;
    // A missing export counts as -1, so it is reported as a failed creation.
    const int32_t created = m.CreateRunObject ? m.CreateRunObject(rd, edPtr, nullptr) : -1;
    if (created != 0)
        problem = "CreateRunObject answered " + std::to_string(created);
    else if (!rd->Extension)
        problem = "CreateRunObject made no object";
    End("run object",
        "made from the saved properties (run data " + std::to_string(size) + " bytes)", problem);
    // Without an object there is nothing for the tables to act on, and nothing to destroy, so the
    // remaining run-time checks are left out.
    if (!rd->Extension) return;

    // Built once and passed as the text of the last set to the entries of all kinds.
    const std::u16string longText(4000, u'w');
    for (const Kind& kind : kinds) {
        // The kinds are told apart by the first letter of their names, a, c or e, so the names in
        // Kinds must keep different initials.
        const bool hasTable = kind.name[0] == 'a'   ? info.Actions != nullptr
                              : kind.name[0] == 'c' ? info.Conditions != nullptr
                                                    : info.Expressions != nullptr;
        if (!hasTable) continue; // the object information check names the missing table
        const std::string check = std::string(kind.plural) + " through the host's table";
        Begin(check);
        problem.clear();
        const bool action = kind.name[0] == 'a', condition = kind.name[0] == 'c';
        for (int id = 0; id < kind.count && problem.empty(); ++id) {
            const void* entry = kind.infos ? kind.infos(record, int16_t(id)) : nullptr;
            // An entry without a record has been named by CheckRecords already. Its parameters are
            // unknown, so it cannot be called here.
            if (!entry) continue;
            for (int set = 0; set < kSets && problem.empty(); ++set) {
                // Narrows the name in the crash report to the entry and the set about to be
                // called. It is written without a new Begin because all these calls make up one
                // check.
                std::snprintf(gCurrent, sizeof gCurrent, "%s: %s %d with %s", check.c_str(),
                              kind.name, id, kSetNames[set]);
                SetBoxContext(gCurrent);
                if (action) {
                    run.CallAction(info, rd, id, EventSet(entry, set, longText));
                } else if (condition) {
                    run.CallCondition(info, rd, id, EventSet(entry, set, longText));
                } else {
                    const int32_t result =
                        run.CallExpression(info, rd, id, ExpressionSet(entry, set, longText));
                    // ResultFlags belongs to the call just made and has to be read before the next
                    // one changes it.
                    const std::string wrong = ResultProblem(run, entry, result, rd->ResultFlags);
                    if (!wrong.empty())
                        problem = std::string(kind.name) + " " + std::to_string(id) + " " + wrong;
                }
                // A null text is what no host passes: a box is the module's answer to it.
                const std::vector<ShownBox> boxes = TakeShownBoxes();
                // The boxes were taken above in any case, so one that is tolerated for the null
                // text cannot be charged to the next set.
                if (!boxes.empty() && problem.empty() && set != kHostileSet)
                    problem = std::string(kind.name) + " " + std::to_string(id) + " with " +
                              kSetNames[set] + ": " + BoxesText(boxes);
            }
        }
        // IDs the host never sends: a box is the module's answer, a fault is not.
        std::string hostile;
        // The first ID behind the table, the one before it and the largest 16-bit one. All are
        // called without parameters.
        for (int id : {int(kind.count), -1, 0x7FFF}) {
            if (!problem.empty()) break;
            std::snprintf(gCurrent, sizeof gCurrent, "%s: %s %d (past the end)", check.c_str(),
                          kind.name, id);
            // Stays 0 for a module without expressions, as that kind is then not called at all.
            int32_t answer = 0;
            if (action)
                answer = run.CallAction(info, rd, id);
            else if (condition)
                answer = run.CallCondition(info, rd, id);
            else if (kind.count > 0)
                answer = run.CallExpression(info, rd, id);
            // An ID past the end must answer 0. The exception is an expression flagged as a text,
            // whose answer is an address and so need not be 0.
            if (answer != 0 && !(kind.name[0] == 'e' && rd->ResultFlags & Host::kResultText))
                problem = std::string(kind.name) + " " + std::to_string(id) +
                          " (past the end) answered " + std::to_string(answer);
        }
        // Takes away the boxes shown for IDs past the end, which End would otherwise count as
        // failures.
        TakeShownBoxes();
        End(check,
            std::to_string(kind.count) + " " + kind.plural + " x " + std::to_string(kSets) +
                " parameter sets (a null text and IDs past the end answered without a fault)",
            problem);
    }

    Begin("frame calls");
    problem.clear();
    // The answers are not looked at, so a fault or a box is what can fail here. The pause comes
    // before the continue, which leaves the object running.
    if (m.HandleRunObject) m.HandleRunObject(rd);
    if (m.PauseRunObject) m.PauseRunObject(rd);
    if (m.ContinueRunObject) m.ContinueRunObject(rd);
    End("frame calls", "handle, pause and continue", problem);

    Begin("debugger");
    problem.clear();
    int items = 0;
    const uint16_t* tree = m.GetDebugTree ? m.GetDebugTree(rd) : nullptr;
    if (!tree) {
        problem = "GetDebugTree answered null";
    } else {
        // The tree is a row of 16-bit item numbers closed by 0xFFFF. The search gives up after 128
        // items, and the marker may still stand right behind the last of them.
        while (items < 128 && tree[items] != 0xFFFF)
            ++items;
        if (items == 128 && tree[items] != 0xFFFF) problem = "the tree has no end marker";
    }
    for (int i = 0; i < items && problem.empty() && m.GetDebugItem; ++i) {
        // The module is not told the length, so writing beyond 256 units shows only in the guard
        // units behind them.
        Buffer text(256);
        m.GetDebugItem(text.data(), rd, tree[i]);
        if (!text.Terminated() || !text.Untouched(256))
            problem = "item " + std::to_string(tree[i]) + "'s text overran the host's 256 units";
        if (m.EditDebugItem) m.EditDebugItem(rd, tree[i]); // the dialog is cancelled
    }
    if (problem.empty() && m.GetDebugItem) {
        Buffer text(256);
        // An unknown item need not write anything, so only the guard units are tested and not
        // whether the text has an end.
        m.GetDebugItem(text.data(), rd, 0x7FFF);
        m.GetDebugItem(text.data(), rd, -1);
        if (!text.Untouched(256)) problem = "an unknown item's text overran the buffer";
    }
    if (m.EditDebugItem) {
        m.EditDebugItem(rd, 0x7FFF);
        m.EditDebugItem(rd, -1);
    }
    End("debugger",
        std::to_string(items) + " items read and edited (cancelled); unknown items answered",
        problem);

    Begin("destroy run object");
    // A module without this export passes, unlike one that has no CreateRunObject.
    const int32_t destroyed = m.DestroyRunObject ? m.DestroyRunObject(rd, 0) : 0;
    End("destroy run object", "", destroyed == 0 ? "" : "answered " + std::to_string(destroyed));
}

// ---------------------------------------------------------------------------------
// The command
// ---------------------------------------------------------------------------------

const char* const kModes[] = {"editor", "app", "quiet", "run"};

std::string ModeTitle(const std::string& mode) {
    // Any name other than the first three, "run" included, is titled as a run from the editor.
    return mode == "editor"  ? "the editor"
           : mode == "app"   ? "a built application"
           : mode == "quiet" ? "the editor's quiet load"
                             : "a run from the editor";
}

int Prepare(Invocation& invocation) {
    // The first argument without a leading dash becomes the module if none is set yet. A second
    // one, or an unknown option, is a usage error.
    for (const std::string& arg : invocation.args) {
        if (arg == "--load-only") { // validate's own: one mode's load, in a new process
            gLoadOnly = true;
        } else if (!arg.empty() && arg[0] != '-' && invocation.modulePath.empty()) {
            invocation.modulePath = Utf16(arg);
        } else {
            return UsageError("validate takes one module: mfxhost validate [MODULE]");
        }
    }
    // Nothing asks the network; the update check is the same for every module.
    invocation.files.push_back(SimHostFile{u"..\\Kestrune.ini", "DisableUpdateCheckFor=*\n"});
    // Validate and LoadOnly call Initialize themselves, because its answer is a check of its own
    // and a fault in it should be reported under that name.
    invocation.initialize = false;
    SetBoxesQuiet(true);
    CatchFaults();
    return kContinue;
}

int LoadOnly(Session& session) {
    // One complete life of the module in this process: Initialize, the object information, the
    // load report and Free. The result reaches the parent through the exit code.
    ModuleExports& m = session.module;
    const std::string check = "load in " + ModeTitle(session.modeName);
    Begin(check);
    const int32_t initialized = m.Initialize(session.host.Record(), session.host.QuietFlag());
    std::string problem;
    if (initialized != 0) problem = "Initialize answered " + std::to_string(initialized);
    // The module is initialised at this point, so it is freed before the early return.
    if (initialized == 0 && !TookDefinition(session)) {
        if (m.Free) m.Free(session.host.Record());
        return kExitUsage;
    }
    Host::RunObjectInfo info{};
    if (problem.empty() && m.GetRunObjectInfos) m.GetRunObjectInfos(session.host.Record(), &info);
    // The mode the module saw, where this host could arrange it: the editor's quiet load
    // is the editor's own mode to the module.
    KestruneLoadReport report{};
    // Set before the call so that the module can tell how large a report the caller has room for.
    report.size = sizeof report;
    std::string detected;
    // A module without this export, or one that answers nonzero, leaves detected empty; its mode
    // is then not judged.
    if (initialized == 0 && m.Kestrune_GetLoadReport && m.Kestrune_GetLoadReport(&report) == 0) {
        const char* const names[] = {"a built application", "a quiet load", "the editor",
                                     "a run from the editor"};
        // expected and report.runMode are both indexes into names: for "run" the value is 3, "a
        // run from the editor".
        const uint32_t expected = session.modeName == "app"     ? 0
                                  : session.modeName == "quiet" ? 1
                                  : session.modeName == "run"   ? 3
                                                                : 2;
        detected =
            report.runMode < 4 ? names[report.runMode] : "mode " + std::to_string(report.runMode);
        // A different mode fails the check only when osNote is empty. With a note about this host
        // it is merely added to the detail.
        if (report.runMode != expected) {
            if (session.invocation->osNote.empty() && problem.empty())
                problem = "the module took it for " + detected;
            else
                detected += " (this host cannot arrange the rest)";
        }
    }
    // Taken before Free is called, so boxes from loading are joined to a problem already found
    // instead of being hidden by it. Boxes shown by Free are left to End.
    const std::vector<ShownBox> boxes = TakeShownBoxes();
    if (!boxes.empty()) problem += (problem.empty() ? "" : "; ") + BoxesText(boxes);
    SetBoxContext(check);
    const int32_t freed = m.Free ? m.Free(session.host.Record()) : 0;
    if (problem.empty() && freed != 0) problem = "Free answered " + std::to_string(freed);
    End(check,
        "Initialize 0, " +
            std::to_string(info.ActionCount + info.ConditionCount + info.ExpressionCount) +
            " entries, Free 0" + (detected.empty() ? "" : "; seen as " + detected),
        problem);
    return gFailed ? kExitModuleFailure : kExitSuccess;
}

int Validate(Session& session) {
    // A process started for one mode must stop here. Going on to the loop over the modes would
    // make it start processes of its own without end.
    if (gLoadOnly) return LoadOnly(session);
    ModuleExports& m = session.module;
    Host::MainRecord* record = session.host.Record();
    // The part after the last separator of either kind: "C:\ext\Counter.mfx" gives "Counter.mfx".
    // A path without a separator is used whole.
    const std::string name = Utf8(
        session.module.path.substr(session.module.path.find_last_of(u"\\/") == std::u16string::npos
                                       ? 0
                                       : session.module.path.find_last_of(u"\\/") + 1));
    Out("Validating " + name + "\n");

    Begin("exports");
    std::string missing;
    // A missing export fails this check but does not stop the others, which is why many calls
    // further down test the export's pointer first.
    for (const std::string& export_ : m.missing)
        missing += (missing.empty() ? "" : ", ") + export_;
    End("exports", "every export the host calls", missing.empty() ? "" : "missing " + missing);

    // Each mode in a process of its own: the module keeps what it detected per process.
    for (const char* mode : kModes) {
        // Each process gets the same module, definition and language as this one, so the loads
        // differ in nothing but the mode.
        std::vector<std::string> args = {"validate", "--load-only", "--mode", mode};
        if (!session.invocation->modulePath.empty()) {
            args.push_back("--module");
            args.push_back(Utf8(session.invocation->modulePath));
        }
        if (!session.invocation->definitionPath.empty())
            args.insert(args.end(), {"--definition", session.invocation->definitionPath});
        if (session.invocation->options.languageId)
            args.insert(args.end(),
                        {"--language", std::to_string(session.invocation->options.languageId)});
        // Sends out what is still in this process's buffer; it could otherwise appear after the
        // lines of the process about to start.
        std::fflush(stdout);
        const int code = RunSelf(args);
        // The started process has printed its own pass or FAIL line, so it is only counted here. A
        // negative code means that it never ran, and the line has to come from this side.
        ++gChecks;
        if (code != 0) {
            ++gFailed;
            if (code < 0) Out("FAIL  load in " + ModeTitle(mode) + ": could not start mfxhost\n");
        }
    }

    Begin("Initialize");
    // The load all the checks below work on, in the mode this process was started with.
    const int32_t initialized = m.Initialize(record, session.host.QuietFlag());
    End("Initialize", "in " + ModeTitle(session.modeName),
        initialized == 0 ? "" : "answered " + std::to_string(initialized));
    if (initialized == 0 && !TookDefinition(session)) {
        if (m.Free) m.Free(record);
        return kExitUsage;
    }
    // A module that refused to initialise must not be asked anything more, so the summary is
    // printed early.
    if (initialized != 0) {
        Out(name + ": " + std::to_string(gChecks) + " checks, " + std::to_string(gFailed) +
            " failed; the rest needs a module that loads\n");
        return kExitModuleFailure;
    }

    Host::RunObjectInfo info{};
    // Has to run first: the kinds, their counts and the size of the object's EDITDATA come from
    // the info it fills.
    CheckIdentity(session, info);
    CheckAbout(session);
    const std::vector<Kind> kinds = Kinds(m, info);
    CheckMenus(session, kinds);
    for (const Kind& kind : kinds)
        CheckRecords(session, kind);

    Begin("create an object");
    // At least the 20 header bytes are allocated even if the module names a smaller size, as the
    // header words at 8 and 16 are read later.
    void* edPtr = session.host.NewEditData(info.EditDataSize < 20 ? 20 : info.EditDataSize);
    const int32_t created = m.CreateObject ? m.CreateObject(record, nullptr, edPtr) : -1;
    // CreateObject may have moved the block to make room for the properties. From here on edPtr
    // must be the current address, since it is what gets shown, saved and freed.
    edPtr = session.host.CurrentEditData(edPtr);
    End("create an object", std::to_string(session.host.EditDataSize(edPtr)) + " bytes of EDITDATA",
        created == 0 ? "" : "CreateObject answered " + std::to_string(created));
    if (created == 0) {
        // The order matters: the sheet check may move the block and sets the values back, and the
        // checks after it save, damage and run the object in that state. They need an object that
        // was really created.
        CheckSheet(session, edPtr);
        CheckEditorDisplay(session, edPtr);
        CheckSaveAndConvert(session, edPtr, info);
        CheckDamagedEditData(session, Bytes(session.host, edPtr));
        CheckRunTime(session, edPtr, info, kinds);
    }
    // Reached after a failed CreateObject too, so the block is released either way, and before the
    // module itself is freed.
    session.host.FreeEditData(edPtr);

    Begin("Free");
    const int32_t freed = m.Free ? m.Free(record) : 0;
    End("Free", "", freed == 0 ? "" : "answered " + std::to_string(freed));
    // main.cpp frees the module again only when it initialised it.
    Out(name + ": " + std::to_string(gChecks) + " checks, " + std::to_string(gFailed) +
        " failed\n");
    return gFailed ? kExitModuleFailure : kExitSuccess;
}

} // namespace

extern const Command kCommand_validate = {
    "validate", "validate [MODULE]",
    "for extension authors: a conformance battery for any module on the\n"
    "framework: loaded in each mode, every export with ordinary and hostile\n"
    "input (IDs past the end, null and short buffers), an object created, its\n"
    "properties read and set through the sheet, saved, reloaded and converted\n"
    "from an older version, every action, condition and expression called with\n"
    "parameters of each type, the debugger, Free. One line per check; exit 1\n"
    "when any fails. MODULE: as --module",
    &Prepare, &Validate};

} // namespace Mfxhost
