// Menus the window system refuses to make (its menu handles used up), through the linked
// module as the editor loads it: the build and each editor request say so in a box, and
// the rest of the module goes on working.
#include "platform/os.h"
#include "platform/sim/sim_control.h"
#include "simhost/module_exports.h"
#include "simhost/module_staging.h"
#include "simhost/sim_host.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// A definition with one action, one expression and these three menu arrays.
std::string Definition(const std::string& actionMenu, const std::string& conditionMenu,
                       const std::string& expressionMenu) {
    return R"({"Identifier": "TEST", "Dependencies": "", "UK English": {
        "About": {"Name": "Test"},
        "Actions": [{"Title": "Act"}], "Conditions": [],
        "Expressions": [{"Title": "Exp$(", "Returns": "Text"}],
        "ActionMenu": )" +
           actionMenu + R"(, "ConditionMenu": )" + conditionMenu + R"(, "ExpressionMenu": )" +
           expressionMenu + "}}";
}

// count submenus side by side, each holding one item.
std::string ManySubmenus(int count) {
    std::string menu = "[";
    for (int i = 0; i < count; ++i)
        menu += std::string(i ? "," : "") + "[\"s\", [0, \"a\"]]";
    return menu + "]";
}

std::string Narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text)
        out += c < 0x80 ? char(c) : '?';
    return out;
}

// The boxes shown so far as "title|text", then forgotten.
std::vector<std::string> TakeBoxes() {
    std::vector<std::string> out;
    for (const Sim::BoxRecord& box : Sim::Boxes())
        out.push_back(Narrow(box.title) + "|" + Narrow(box.text));
    Sim::ClearBoxes();
    return out;
}

const std::string kBuildRefused =
    "Kestrune error - Quillmoth|Couldn't build the %s menu: the system "
    "refused a menu (error 1158). The editor gets no %s menu; the "
    "rest of the object works.";
const std::string kNotBuilt = "Kestrune error - Quillmoth|The %s menu could not be built when the "
                              "object was loaded, so the editor gets none.";

std::string Named(std::string text, const std::string& kind) {
    for (size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s"))
        text.replace(at, 2, kind);
    return text;
}

using MenuGetter = void*(KESTRUNE_STDCALL*)(Host::MainRecord*, Host::ObjectInfo*, void*);

class MenuRefusal : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(SimHostLinkedModule);
        Sim::Reset();
        ASSERT_TRUE(exports.Load(ModuleExports::DefaultPath()));
    }
    void TearDown() override {
        Sim::SetMenuHandleLimit(-1);
        if (initialized) exports.Free(host.Record());
    }
    // Initialize in the editor with definition beside the module (update check off).
    void Initialize(const std::string& definition) {
        std::string error;
        ASSERT_FALSE(staged
                         .Stage(exports.path,
                                {{u"Quillmoth.json", definition},
                                 {u"..\\Kestrune.ini", "DisableUpdateCheckFor=*\n"}},
                                error)
                         .empty())
            << error;
        ASSERT_EQ(0, exports.Initialize(host.Record(), host.QuietFlag()));
        initialized = true;
    }
    // The menu's copy for the editor: true when one came (it is destroyed again).
    bool Gets(MenuGetter get) {
        void* menu = get(host.Record(), nullptr, nullptr);
        if (menu) Os::DestroyMenu(static_cast<Os::Menu*>(menu));
        return menu != nullptr;
    }

    ModuleExports exports;
    SimHost host;
    StagedModule staged;
    bool initialized = false;
};

// The build refuses a menu at different points; what could be built stays usable. One
// case per process: the framework object is built once per process.
struct RefusalCase {
    const char* name;
    int32_t limit; // menu handles the process may hold during Initialize
    std::string definition;
    std::vector<std::string> refused; // kinds whose build is refused, in order
};

const RefusalCase kRefusalCases[] = {
    // Windows' default allowance, and far more submenus than it: only the action menu
    // is lost, and its half-built handles are given back for the others.
    {"TensOfThousandsOfSubmenus",
     10000,
     Definition(ManySubmenus(30000), "[[0, \"c\"]]", "[[\"Sub\", [0, \"e\"]]]"),
     {"action"}},
    {"ASubmenuDeepInside",
     3,
     Definition("[[0, \"a\"]]", "[]", "[[\"One\", [\"Two\", [\"Three\", [0, \"e\"]]]]]"),
     {"expression"}},
    {"NoMenuAtAll",
     0,
     Definition("[[0, \"a\"]]", "[[0, \"c\"]]", "[[0, \"e\"]]"),
     {"action", "condition", "expression"}},
};

// Printed by name: test names must not carry addresses.
void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.name;
}

class BuildRefusal : public MenuRefusal, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(BuildRefusal, IsReportedAndTheRestWorks) {
    const RefusalCase& c = GetParam();
    Sim::SetMenuHandleLimit(c.limit);
    Initialize(c.definition);
    std::vector<std::string> expected;
    for (const std::string& kind : c.refused)
        expected.push_back(Named(kBuildRefused, kind));
    EXPECT_EQ(TakeBoxes(), expected);
    Sim::SetMenuHandleLimit(-1);

    // Each request for a refused menu says so again; the others come whole.
    const struct {
        const char* kind;
        MenuGetter get;
    } menus[] = {{"action", exports.GetActionMenu},
                 {"condition", exports.GetConditionMenu},
                 {"expression", exports.GetExpressionMenu}};
    for (const auto& menu : menus) {
        bool refused = false;
        for (const std::string& kind : c.refused)
            refused = refused || kind == menu.kind;
        EXPECT_EQ(Gets(menu.get), !refused) << menu.kind;
        EXPECT_EQ(TakeBoxes(), refused ? std::vector<std::string>{Named(kNotBuilt, menu.kind)}
                                       : std::vector<std::string>{})
            << menu.kind;
    }

    // Records and texts do not depend on the menus.
    char16_t title[64] = {};
    exports.GetActionString(host.Record(), 0, title, 64);
    EXPECT_EQ(std::u16string(title), u"Act");
    EXPECT_NE(exports.GetExpressionInfos(host.Record(), 0), nullptr);
    EXPECT_TRUE(TakeBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Menus, BuildRefusal, ::testing::ValuesIn(kRefusalCases),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) {
                             return std::string(info.param.name);
                         });

// A copy the editor cannot get whole: no half menu, no stray handles, a box; once handles
// are free again the same request succeeds.
TEST_F(MenuRefusal, ACopyTheSystemRefusesIsReportedAndLeavesNoHandles) {
    Initialize(Definition("[[0, \"a\"]]", "[]", "[[\"One\", [\"Two\", [0, \"e\"]]], [1, \"f\"]]"));
    ASSERT_TRUE(TakeBoxes().empty());
    const int32_t live = Sim::LiveMenuCount();
    // The top popup and one submenu fit; the second submenu does not.
    Sim::SetMenuHandleLimit(live + 2);
    EXPECT_FALSE(Gets(exports.GetExpressionMenu));
    EXPECT_EQ(Sim::LiveMenuCount(), live);
    EXPECT_EQ(TakeBoxes(),
              std::vector<std::string>{
                  "Kestrune error - Quillmoth|Couldn't copy the expression menu for the "
                  "editor: the system refused a menu (error 1158)."});
    // Without even the top popup.
    Sim::SetMenuHandleLimit(live);
    EXPECT_FALSE(Gets(exports.GetActionMenu));
    EXPECT_EQ(TakeBoxes().size(), 1u);
    Sim::SetMenuHandleLimit(-1);
    EXPECT_TRUE(Gets(exports.GetExpressionMenu));
    EXPECT_TRUE(Gets(exports.GetActionMenu));
    EXPECT_TRUE(TakeBoxes().empty());
}

} // namespace
