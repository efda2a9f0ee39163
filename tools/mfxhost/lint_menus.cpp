// The three menus: what each entry is, the IDs items name (past the end of their table,
// given twice) and the entries that no menu offers.
#include "tools/mfxhost/lint_checks.h"

#include <map>

namespace Mfxhost {
namespace LintChecks {

using namespace Kestrune;

namespace {

// Ties a menu's key to the list its item IDs index and to the word messages use for one entry.
// CheckMenus runs once for each row of kMenus, so the menu walk and the search for entries left
// out work on the same pair.
struct MenuKind {
    const char* menu;    // "ActionMenu"
    const char* entries; // "Actions"
    const char* singular;
};

const MenuKind kMenus[] = {{"ActionMenu", "Actions", "action"},
                           {"ConditionMenu", "Conditions", "condition"},
                           {"ExpressionMenu", "Expressions", "expression"}};

// Labels come back from the system in an 80-character buffer.
constexpr size_t kLongestLabel = 79;

// The first item seen with an ID. The item gives the line for the "offered twice" message, and the
// path is quoted there and for an unlisted entry that is offered all the same. The pointer refers
// into the parsed tree, which must outlive it.
struct Offer {
    const json_value* item;
    std::string path;
};

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): "é" is the two bytes C3 A9
// and counts as one.
size_t Characters(const char* text) {
    size_t n = 0;
    for (; *text; ++text)
        if ((static_cast<unsigned char>(*text) & 0xC0) != 0x80) ++n;
    return n;
}

// Walks one level of a menu and calls itself for submenus, passing the same offered map down, so
// an ID repeated in another submenu is found too. first is 0 for the menu itself and 1 for a
// submenu, whose element 0 is its label; paths keep the true array index either way.
void CheckEntries(Findings& findings, const MenuKind& kind, const json_value& menu,
                  const std::string& path, uint32_t first, uint32_t count,
                  std::map<int64_t, Offer>& offered, int depth) {
    for (uint32_t i = first; i < menu.Count(); ++i) {
        const json_value& entry = menu[int32_t(i)];
        const std::string here = Index(path, i);
        if (entry.type == json_string) {
            const char* text = entry.u.string.ptr;
            if (std::string(text) != "---" && !SameNoCase(text, "Separator"))
                findings.Warning(entry, here,
                                 "the text " + Quoted(text) +
                                     " is not a menu entry (a separator is \"---\"); the menu "
                                     "leaves it out");
            continue;
        }
        if (entry.type != json_array) {
            findings.Error(entry, here,
                           "a menu entry is \"---\", an item [ID, label] or a submenu [label, "
                           "entries...], not " +
                               std::string(JsonTypeName(entry)));
            continue;
        }
        // An empty array gives a head of type json_none, which falls through to the ID error
        // below; that error is then placed at the entry, as there is no head to point at.
        const json_value& head = entry[0];
        if (head.type == json_string && entry[1].type == json_array) {
            // Bounds the recursion. The menu itself is depth 0 and the deepest level walked is 64;
            // items below that are not visited and so not recorded in offered.
            if (depth < 64) CheckEntries(findings, kind, entry, here, 1, count, offered, depth + 1);
            continue;
        }
        // Reached when no array follows the label, as in ["Move"] or ["Move", "Left"].
        if (head.type == json_string) {
            findings.Error(entry, here,
                           "a submenu [label, entries...] needs its entries: its second "
                           "element is " +
                               std::string(JsonTypeName(entry[1])) + ", not an item");
            continue;
        }
        if (head.type != json_integer) {
            findings.Error(head.type == json_none ? entry : head, Index(here, 0),
                           "an item's ID must be an integer, not " +
                               std::string(JsonTypeName(head)));
            continue;
        }
        const int64_t id = head.u.integer;
        // count is widened to a signed type so that a negative ID is not compared as a huge
        // unsigned one. With 5 entries the IDs 0 to 4 pass; with none, every ID is reported.
        if (id < 0 || id >= int64_t(count)) {
            findings.Error(head, Index(here, 0),
                           std::string("the menu offers ") + kind.singular + " " +
                               std::to_string(id) + ", but " + kind.entries + " has " +
                               (count == 0 ? std::string("no entries")
                                           : std::to_string(count) + " (IDs 0 to " +
                                                 std::to_string(count - 1) + ")"));
        } else {
            // The first offer stays in the map, so a third item with the same ID also names the
            // first. IDs out of range never enter it.
            const auto earlier = offered.find(id);
            if (earlier != offered.end()) {
                const TextPosition at = findings.Positions().Value(*earlier->second.item);
                findings.Warning(head, Index(here, 0),
                                 std::string(kind.singular) + " " + std::to_string(id) +
                                     " is offered twice; first at " + earlier->second.path +
                                     " (line " + std::to_string(at.line) + ")");
            } else {
                offered[id] = Offer{&entry, here};
            }
        }
        // The label and the elements after it are checked even when the ID was reported.
        const json_value& label = entry[1];
        if (label.type != json_string)
            findings.Warning(label.type == json_none ? entry : label, Index(here, 1),
                             "the item has no label: the menu shows an empty line");
        else if (Characters(label.u.string.ptr) > kLongestLabel)
            findings.Warning(label, Index(here, 1),
                             "the label has " + std::to_string(Characters(label.u.string.ptr)) +
                                 " characters; the editor shows the first 79");
        const json_value& disabled = entry[2];
        if (disabled.type != json_none && disabled.type != json_boolean)
            findings.Warning(disabled, Index(here, 2),
                             "an item's third element greys it out when true; " +
                                 std::string(JsonTypeName(disabled)) + " counts as false");
        if (entry.Count() > 3)
            findings.Warning(entry[3], Index(here, 3),
                             "an item is [ID, label] or [ID, label, disabled]; the module "
                             "never reads more");
    }
}

} // namespace

// The menu walk must come first for each kind, because the loop over the entries reads the map it
// fills. Each kind has a map of its own, so action 3 and condition 3 are never taken for the same
// offer.
void CheckMenus(Findings& findings, const Block& block) {
    for (const MenuKind& kind : kMenus) {
        const json_value& entries = (*block.value)[kind.entries];
        // Count() counts an object's members as well, so the type is asked first. A list that is
        // no array counts as empty, and then every ID in the menu is out of range.
        const uint32_t count = entries.type == json_array ? entries.Count() : 0;
        const json_value& menu = (*block.value)[kind.menu];
        std::map<int64_t, Offer> offered;
        // Without a menu array the map stays empty, and each entry not marked as unlisted is
        // reported below.
        if (menu.type == json_array)
            CheckEntries(findings, kind, menu, block.prefix + kind.menu, 0, count, offered, 0);
        for (uint32_t id = 0; id < count; ++id) {
            const json_value& entry = entries[int32_t(id)];
            const bool unlisted = AsBoolean(entry[kUnlistedKey]);
            const std::string path = Index(block.prefix + kind.entries, id);
            if (!offered.count(id) && !unlisted)
                findings.Warning(entry, path,
                                 std::string("no menu offers ") + kind.singular + " " +
                                     std::to_string(id) + " (add \"" + kUnlistedKey +
                                     "\": true to the entry when that is on purpose)");
            else if (offered.count(id) && unlisted)
                findings.Warning(entry[kUnlistedKey], Member(path, kUnlistedKey),
                                 std::string("marked \"") + kUnlistedKey + "\", but " +
                                     offered[id].path + " offers it");
        }
    }
}

} // namespace LintChecks
} // namespace Mfxhost
