// Stored editor menus: building from the definition's menu arrays, and the copies the
// editor receives through the menu exports.
#include "ace_fixture.h"

#include <set>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using AceTest::AceDefinition;
using AceTest::DumpMenu;
using Kestrune::MenuKind;

// Covers how menu arrays in a definition become stored menus and how the exports hand out copies
// of them. A typical test loads a definition, calls BuildEditorMenus, and then compares dumps of
// the stored menu and of a copy. The build has to come after the load and before the exports,
// which otherwise return null. Stored menus stay with the extension while each copy belongs to the
// caller, and the simulated OS's count of live menus shows whether one was left behind.
Os::Menu* AsMenu(void* handle) {
    return static_cast<Os::Menu*>(handle);
}

// Every command ID of a menu tree.
void CollectIds(Os::Menu* menu, std::multiset<uint32_t>& ids) {
    // Descends by recursion, so it suits menus of ordinary depth. Separators have ID 0 and are
    // skipped. The multiset keeps repeated IDs, which lets a caller notice a command offered
    // twice.
    for (int32_t i = 0; i < Os::MenuItemCount(menu); ++i) {
        const uint32_t id = Os::MenuItemId(menu, i);
        if (id == Os::kMenuNoItem)
            CollectIds(Os::SubMenu(menu, i), ids);
        else if (id != 0)
            ids.insert(id);
    }
}

// Position of the submenu with this label, or -1.
int32_t FindSubmenu(Os::Menu* menu, const std::u16string& label) {
    for (int32_t i = 0; i < Os::MenuItemCount(menu); ++i) {
        char16_t text[128] = {};
        Os::MenuString(menu, i, text, 128);
        // Both conditions are needed: a command may carry the same text as a submenu, and only an
        // item with a popup behind it can be passed on to SubMenu. The first match wins.
        if (Os::MenuItemId(menu, i) == Os::kMenuNoItem && label == text) return i;
    }
    return -1;
}

// ---------------------------------------------------------------------------------
// Hand-made menus
// ---------------------------------------------------------------------------------

TEST_F(AceDefinition, MenuEntriesOfEveryKind) {
    // Each element tries one form. Separator words count in any letter case, other plain strings
    // are dropped, and so are numbers, booleans, null, objects, empty arrays and arrays starting
    // with a fraction. An entry greys only on a real true, so the 1 after "Not greyed either" has
    // no effect. [7] and [8, 9] keep their IDs but get empty labels, as neither has a string in
    // second place.
    LoadBlock(R"("ActionMenu": [
        "---",
        "SEPARATOR",
        "Some text",
        ["Outer",
            [3, "Enable Paste Capture"],
            "sEpArAtOr",
            [4, "Greyed", true],
            [5, "Not greyed", false],
            [6, "Not greyed either", 1],
            [7],
            [8, 9],
            ["Inner", ["Deepest", [0, "Zero"]]],
            ["Only a label"]
        ],
        [3, "Same ID again"],
        12, true, null, {"a": 1}, [1.5, "Fraction"], [],
        "---"
    ])");
    Kestrune::BuildEditorMenus(Kestrune::CurrentLanguage());
    // Neighbouring separators are not merged: "---" and "SEPARATOR" give two lines, while "Some
    // text" leaves no trace.
    const std::string expected = "---\n"
                                 "---\n"
                                 "[Outer]\n"
                                 "  25003 Enable Paste Capture\n"
                                 "  ---\n"
                                 "  25004 Greyed (grey)\n"
                                 "  25005 Not greyed\n"
                                 "  25006 Not greyed either\n"
                                 "  25007 \n"
                                 "  25008 \n"
                                 "  [Inner]\n"
                                 "    [Deepest]\n"
                                 "      25000 Zero\n"
                                 "  [Only a label]\n"
                                 "25003 Same ID again\n"
                                 "---\n";
    EXPECT_EQ(DumpMenu(Kestrune::StoredMenu(MenuKind::Action)), expected);

    Os::Menu* copy = AsMenu(GetActionMenu(&record_, nullptr, nullptr));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, Kestrune::StoredMenu(MenuKind::Action));
    EXPECT_EQ(DumpMenu(copy), expected);
    // The code is the command ID less the base, 25003 - 25000 = 3, even though two entries share
    // that ID.
    EXPECT_EQ(GetActionCodeFromMenu(&record_, 25003), 3);
    EXPECT_TRUE(Sim::Boxes().empty());

    // The empty submenu is a real, empty popup in the copy as well.
    const int32_t outer = FindSubmenu(copy, u"Outer");
    // FindSubmenu gives -1 when nothing matches, which must not reach SubMenu as a position.
    ASSERT_GE(outer, 0);
    Os::Menu* outerMenu = Os::SubMenu(copy, outer);
    const int32_t onlyLabel = FindSubmenu(outerMenu, u"Only a label");
    ASSERT_GE(onlyLabel, 0);
    ASSERT_NE(Os::SubMenu(outerMenu, onlyLabel), nullptr);
    EXPECT_EQ(Os::MenuItemCount(Os::SubMenu(outerMenu, onlyLabel)), 0);
    Os::DestroyMenu(copy);
}

TEST_F(AceDefinition, EachKindHasItsBaseAndMissingMenusAreEmpty) {
    // The action menu is a string where an array is expected, and the result is an empty menu, not
    // a separator.
    LoadBlock(R"("ConditionMenu": [[1, "c"]], "ExpressionMenu": [[2, "e"]], "ActionMenu": "---")");
    Kestrune::BuildEditorMenus(Kestrune::CurrentLanguage());
    EXPECT_EQ(DumpMenu(Kestrune::StoredMenu(MenuKind::Action)), "");
    EXPECT_EQ(DumpMenu(Kestrune::StoredMenu(MenuKind::Condition)), "26001 c\n");
    EXPECT_EQ(DumpMenu(Kestrune::StoredMenu(MenuKind::Expression)), "27002 e\n");
    // These conversions work without a host record, unlike the menu exports, which return null for
    // one.
    EXPECT_EQ(GetConditionCodeFromMenu(nullptr, 26001), 1);
    EXPECT_EQ(GetExpressionCodeFromMenu(nullptr, 27002), 2);

    // Built once: a second call with another definition changes nothing.
    Os::Menu* stored = Kestrune::StoredMenu(MenuKind::Condition);
    LoadBlock(R"("ConditionMenu": [[5, "other"]])");
    Kestrune::BuildEditorMenus(Kestrune::CurrentLanguage());
    Kestrune::BuildEditorMenus(Kestrune::CurrentLanguage());
    EXPECT_EQ(Kestrune::StoredMenu(MenuKind::Condition), stored);
}

TEST_F(AceDefinition, CopiedLabelsAreCutTo79Units) {
    const std::string label79(79, 'b');
    // The 79 a's are exactly what a copy may keep and the 21 z's are what it must lose, so a cut
    // one unit off shows in the dump. label79 sits right on the limit and has to survive whole.
    const std::string label100 = std::string(79, 'a') + std::string(21, 'z');
    LoadBlock("\"ActionMenu\": [[1, \"" + label100 + "\"], [\"" + label100 + "\", [2, \"" +
              label79 + "\"]]]");
    Kestrune::BuildEditorMenus(Kestrune::CurrentLanguage());
    Os::Menu* copy = AsMenu(GetActionMenu(&record_, nullptr, nullptr));
    ASSERT_NE(copy, nullptr);
    const std::string cut(79, 'a');
    EXPECT_EQ(DumpMenu(copy), "25001 " + cut + "\n[" + cut + "]\n  25002 " + label79 + "\n");
    // The stored menu keeps the whole label.
    EXPECT_EQ(DumpMenu(Kestrune::StoredMenu(MenuKind::Action)).substr(0, 106), "25001 " + label100);
    Os::DestroyMenu(copy);
}

TEST_F(AceDefinition, CopiesBelongToTheHost) {
    LoadBlock(R"("ActionMenu": [["Sub", [1, "a", true], "---"]])");
    Kestrune::BuildEditorMenus(Kestrune::CurrentLanguage());
    // Taken after the build, so the stored menus are part of the baseline and only copies change
    // the count.
    const int32_t live = Sim::LiveMenuCount();
    Os::Menu* first = AsMenu(GetActionMenu(&record_, nullptr, nullptr));
    Os::Menu* second = AsMenu(GetActionMenu(&record_, nullptr, nullptr));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(Sim::LiveMenuCount(), live + 4); // each copy: a popup and its submenu
    Os::DestroyMenu(first);
    Os::DestroyMenu(second);
    // Destroying a copy takes its submenu along, so all four popups are gone.
    EXPECT_EQ(Sim::LiveMenuCount(), live);
    // The stored menu must still be complete here, which would fail if a copy shared its submenu
    // with it.
    EXPECT_EQ(DumpMenu(Kestrune::StoredMenu(MenuKind::Action)), "[Sub]\n  25001 a (grey)\n  ---\n");
}

// The definition may nest submenus far deeper than any real menu; neither the build nor
// the copy may run out of stack on it.
TEST_F(AceDefinition, DeeplyNestedMenusBuildAndCopy) {
    constexpr int kDepth = 20000;
    std::string menu;
    // Wraps the leaf in 20000 one-entry submenus: with a depth of 2 the text would be ["s", ["s",
    // [1, "leaf"]]].
    for (int i = 0; i < kDepth; ++i)
        menu += "[\"s\", ";
    menu += "[1, \"leaf\"]";
    for (int i = 0; i < kDepth; ++i)
        menu += "]";
    LoadBlock("\"ExpressionMenu\": [" + menu + "]");
    Kestrune::BuildEditorMenus(Kestrune::CurrentLanguage());
    Os::Menu* copy = AsMenu(GetExpressionMenu(&record_, nullptr, nullptr));
    ASSERT_NE(copy, nullptr);
    Os::Menu* menuAt = copy;
    int depth = 0;
    // Walks down in a loop, because a recursive helper such as CollectIds would itself use a stack
    // frame per level. It ends at the leaf, whose ID 27001 is not kMenuNoItem.
    while (Os::MenuItemCount(menuAt) == 1 && Os::MenuItemId(menuAt, 0) == Os::kMenuNoItem) {
        menuAt = Os::SubMenu(menuAt, 0);
        ++depth;
    }
    EXPECT_EQ(depth, kDepth);
    EXPECT_EQ(Os::MenuItemId(menuAt, 0), 27001u);
}

TEST_F(AceDefinition, IncompatibleHostGetsNoMenu) {
    LoadBlock(R"("ActionMenu": [[1, "a"]])");
    // The menus are built first, so the nulls below come from the host record and not from menus
    // that do not exist yet.
    Kestrune::BuildEditorMenus(Kestrune::CurrentLanguage());
    const int32_t live = Sim::LiveMenuCount();
    record_.GetVersion = &AceTest::IncompatibleVersion;
    EXPECT_EQ(GetActionMenu(&record_, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetConditionMenu(&record_, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetExpressionMenu(&record_, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetActionMenu(nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(Sim::LiveMenuCount(), live);
}

// Memory may run out at any allocation of a copy: the host then gets no menu (and no
// exception, no stray menus), never half of one. Stray menus are counted by the simulated
// OS; the leak checker is kept out because that OS itself leaks a menu whose bookkeeping
// runs out of memory.
TEST_F(AceDefinition, CopyWithoutMemoryIsNoMenuOrAWholeOne) {
#if defined(__SANITIZE_ADDRESS__)
    struct LeaksIgnored {
        // Tied to an object's lifetime so that leak checking is switched on again even when an
        // ASSERT returns early. The two calls must stay paired.
        LeaksIgnored() { __lsan_disable(); }
        ~LeaksIgnored() { __lsan_enable(); }
    } leaksIgnored;
#endif
    LoadReal();
    Kestrune::BuildEditorMenus(Kestrune::CurrentLanguage());
    const std::string whole = DumpMenu(Kestrune::StoredMenu(MenuKind::Expression));
    const int32_t live = Sim::LiveMenuCount();
    // Each round lets the simulated shortage begin one allocation later, starting at 0, until a
    // copy gets through. The cap at 100000 keeps a copy that never succeeds from looping forever.
    for (long successes = 0;; ++successes) {
        ASSERT_LT(successes, 100000) << "the copy never succeeded";
        void* copy = nullptr;
        bool threw = false;
        {
            // The inner block ends the shortage before any check runs, since the checks and their
            // messages need memory themselves. For the same reason the catch only sets a flag.
            FailingNew::NoMemory lack(successes);
            try {
                copy = GetExpressionMenu(&record_, nullptr, nullptr);
            } catch (...) {
                threw = true;
            }
        }
        ASSERT_FALSE(threw) << successes;
        if (copy == nullptr) {
            // A failed copy must have released every popup it had already made, so the count is
            // back at the baseline.
            ASSERT_EQ(Sim::LiveMenuCount(), live) << successes;
            continue;
        }
        EXPECT_EQ(DumpMenu(AsMenu(copy)), whole) << successes;
        Os::DestroyMenu(AsMenu(copy));
        break;
    }
}

TEST_F(AceDefinition, MenusBeforeTheyAreBuilt) {
    LoadBlock(R"("ActionMenu": [[1, "a"]])");
    // Loading a definition is not enough: without BuildEditorMenus there is nothing stored to
    // copy.
    EXPECT_EQ(GetActionMenu(&record_, nullptr, nullptr), nullptr);
    EXPECT_EQ(Kestrune::CopyMenu(nullptr), nullptr);
}

// ---------------------------------------------------------------------------------
// The extension's own menus
// ---------------------------------------------------------------------------------

TEST_F(AceDefinition, RealMenusOfferEveryEntryButAction10AndExpression2) {
    LoadReal();
    Kestrune::BuildEditorMenus(Kestrune::CurrentLanguage());
    struct Case {
        void*(KESTRUNE_STDCALL* get)(Host::MainRecord*, Host::ObjectInfo*, void*);
        uint32_t base;
        uint32_t count;
        // ID without a menu entry, or -1 when every ID is offered.
        int32_t missing;
    };
    // Counts are those of the records, not of the menu entries: 42 expressions with ID 2 left out
    // make 41 commands, from 27000 to 27041.
    const Case cases[] = {{&GetActionMenu, 25000, 12, 10},
                          {&GetConditionMenu, 26000, 13, -1},
                          {&GetExpressionMenu, 27000, 42, 2}};
    for (const Case& c : cases) {
        Os::Menu* copy = AsMenu(c.get(&record_, nullptr, nullptr));
        ASSERT_NE(copy, nullptr);
        std::multiset<uint32_t> ids;
        CollectIds(copy, ids);
        std::multiset<uint32_t> expected;
        for (uint32_t id = 0; id < c.count; ++id)
            if (static_cast<int32_t>(id) != c.missing) expected.insert(c.base + id);
        // Comparing multisets fails on a missing ID, an unexpected one and one that appears twice,
        // whatever the order in the menu.
        EXPECT_EQ(ids, expected) << c.base;
        // Each menu starts and ends with a separator.
        EXPECT_EQ(Os::MenuItemId(copy, 0), 0u);
        EXPECT_EQ(Os::MenuItemId(copy, Os::MenuItemCount(copy) - 1), 0u);
        Os::DestroyMenu(copy);
    }
    EXPECT_TRUE(Sim::Boxes().empty());
}

TEST_F(AceDefinition, RealExpressionMenuOperationNames) {
    LoadReal();
    Kestrune::BuildEditorMenus(Kestrune::CurrentLanguage());
    Os::Menu* menu = AsMenu(GetExpressionMenu(&record_, nullptr, nullptr));
    ASSERT_NE(menu, nullptr);
    // Each label is looked up only inside the submenu found before it, so the list is a path and
    // its order matters.
    for (const char16_t* label : {u"Clipboard Data", u"[TAG] Pending Operation",
                                  u"[TAG] Operations", u"[TAG] Operation Names"}) {
        const int32_t at = FindSubmenu(menu, label);
        ASSERT_GE(at, 0);
        menu = Os::SubMenu(menu, at);
    }
    EXPECT_EQ(DumpMenu(menu), "27039 None\n---\n27040 Read\n27041 Write\n");
    EXPECT_EQ(GetExpressionCodeFromMenu(&record_, 27039), 39);
    EXPECT_EQ(GetExpressionCodeFromMenu(&record_, 27041), 41);

    Os::Menu* actions = AsMenu(GetActionMenu(&record_, nullptr, nullptr));
    const int32_t paste = FindSubmenu(actions, u"Paste Capture");
    ASSERT_GE(paste, 0);
    // A dump started at a submenu has no indent, so these lines lack the two leading spaces they
    // have in a dump of the whole menu.
    EXPECT_EQ(DumpMenu(Os::SubMenu(actions, paste)),
              "25003 Enable Paste Capture\n25004 Disable Paste Capture\n");
    EXPECT_EQ(GetActionCodeFromMenu(&record_, 25003), 3);
}

} // namespace
