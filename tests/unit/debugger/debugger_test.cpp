// Debugger items through the module's exports, with items added to the clipboard
// object's list by the test-only extension of the list.
#include "extensions/quillmoth/extension.h"
#include "framework/runtime/debugger_list_testing.h"
#include "tests/unit/runtime/runtime_fixture.h"

namespace {

using namespace RuntimeTest;
using Tarn::DebuggerListTesting;
using Tarn::DebugItem;

// What the items' functions saw, and what they answer.
struct Probe {
    int reads = 0;
    int32_t value = 10;
    std::u16string text = u"first";
    bool accept = true;
    std::vector<int32_t> editedValues;
    std::vector<std::u16string> editedTexts;
};
Probe probe;

int32_t ReadValue(Tarn::ExtensionBase&) {
    ++probe.reads;
    return probe.value;
}
bool EditValue(Tarn::ExtensionBase&, int32_t value) {
    probe.editedValues.push_back(value);
    return probe.accept;
}
void ReadTextItem(Tarn::ExtensionBase&, std::u16string& text) {
    ++probe.reads;
    text = probe.text;
}
bool EditTextItem(Tarn::ExtensionBase&, const std::u16string& text) {
    probe.editedTexts.push_back(text);
    return probe.accept;
}

class Debugger : public RunFixture {
  protected:
    void SetUp() override {
        probe = Probe();
        Start();
        ASSERT_EQ(0, module.CreateRunObject(rd, nullptr, nullptr));
        list = &static_cast<Tarn::ExtensionBase*>(rd->Extension)->Debugger;
    }
    void TearDown() override {
        module.DestroyRunObject(rd, 0);
        RunFixture::TearDown();
    }
    uint16_t AddText(uint64_t refreshMs, bool editable = true) {
        DebugItem item;
        item.refreshMs = refreshMs;
        item.readText = &ReadTextItem;
        item.editText = editable ? &EditTextItem : nullptr;
        return DebuggerListTesting::Add(*list, item);
    }
    uint16_t AddInteger(uint64_t refreshMs) {
        DebugItem item;
        item.isInteger = true;
        item.refreshMs = refreshMs;
        item.readInteger = &ReadValue;
        item.editInteger = &EditValue;
        return DebuggerListTesting::Add(*list, item);
    }
    std::string Shown(int32_t id) {
        char16_t buffer[256];
        for (char16_t& c : buffer)
            c = u'#';
        module.GetDebugItem(buffer, rd, id);
        return Utf8(buffer);
    }

    Tarn::DebuggerList* list = nullptr;
};

TEST_F(Debugger, ItemsJoinTheTreeBeforeTheEndMarker) {
    EXPECT_EQ(module.GetDebugTree(rd)[0], 0xFFFF);
    AddText(0);
    AddInteger(0);
    const uint16_t* tree = module.GetDebugTree(rd);
    EXPECT_EQ(tree[0], 0);
    EXPECT_EQ(tree[1], 1);
    EXPECT_EQ(tree[2], 0xFFFF);
}

TEST_F(Debugger, AnItemIsReadAgainOnlyWhenItsRefreshTimeHasCome) {
    const uint16_t id = AddText(1000);
    EXPECT_EQ(Shown(id), "first");
    probe.text = u"second";
    Sim::AdvanceTickCount(999);
    EXPECT_EQ(Shown(id), "first") << "within a second: the cached text";
    EXPECT_EQ(probe.reads, 1);
    Sim::AdvanceTickCount(1);
    EXPECT_EQ(Shown(id), "second");
    EXPECT_EQ(probe.reads, 2);

    const uint16_t always = AddInteger(0);
    Shown(always);
    Shown(always);
    EXPECT_EQ(probe.reads, 4) << "refreshMs 0 reads on every request";
    EXPECT_EQ(Shown(always), "10") << "an integer item shows its value";
}

TEST_F(Debugger, LongTextsAreCutTo252CharactersAndTheMark) {
    const uint16_t id = AddText(0);
    const struct {
        size_t length;
        std::u16string expected;
    } cases[] = {
        {255, std::u16string(255, u'x')},
        {256, std::u16string(252, u'x') + u"\u00E2\u20AC\u00A6"},
        {300, std::u16string(252, u'x') + u"\u00E2\u20AC\u00A6"},
    };
    for (const auto& c : cases) {
        probe.text = std::u16string(c.length, u'x');
        EXPECT_EQ(Shown(id), Utf8(c.expected)) << c.length << " characters";
    }
}

TEST_F(Debugger, UnknownIdsAndItemsThatCannotBeEditedAreRefusedQuietly) {
    const uint16_t id = AddText(0, /*editable=*/false);
    EXPECT_EQ(Shown(id + 1), "") << "an ID equal to the number of items";
    EXPECT_EQ(Shown(-1), "");
    module.EditDebugItem(rd, id + 1);
    module.EditDebugItem(rd, id);
    EXPECT_TRUE(run->Edits().empty());
    EXPECT_EQ(TakeLogLines(),
              (std::vector<std::string>{"Couldn't find debug ID in Fusion debugger list.\n",
                                        "Couldn't find debug ID in Fusion debugger list.\n",
                                        "Couldn't find debug ID in Fusion debugger list.\n",
                                        "Item not editable.\n"}));
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(Debugger, AnAcceptedIntegerEditIsKept) {
    const uint16_t id = AddInteger(60000);
    EXPECT_EQ(Shown(id), "10");
    run->ScriptEdit(1, 42);
    module.EditDebugItem(rd, id);
    ASSERT_EQ(run->Edits().size(), 1u);
    EXPECT_FALSE(run->Edits()[0].text);
    EXPECT_EQ(run->Edits()[0].value, 10);
    EXPECT_EQ(run->Edits()[0].title, nullptr);
    EXPECT_EQ(probe.editedValues, std::vector<int32_t>{42});
    EXPECT_EQ(Shown(id), "42") << "not due yet: the edited value stays";
    EXPECT_EQ(probe.reads, 1);
}

TEST_F(Debugger, ARejectedEditRestoresTheValueAndForcesARead) {
    const uint16_t number = AddInteger(60000);
    const uint16_t text = AddText(60000);
    Shown(number);
    Shown(text);
    probe.accept = false;
    probe.value = 11;
    run->ScriptEdit(1, 42);
    run->ScriptEdit(1, 0, u"typed");
    module.EditDebugItem(rd, number);
    module.EditDebugItem(rd, text);
    EXPECT_EQ(probe.editedValues, std::vector<int32_t>{42});
    EXPECT_EQ(probe.editedTexts, std::vector<std::u16string>{u"typed"});
    EXPECT_EQ(DebuggerListTesting::Item(*list, number).intValue, 10) << "the old value is back";
    EXPECT_EQ(DebuggerListTesting::Item(*list, text).text, u"first");
    probe.text = u"fresh";
    EXPECT_EQ(Shown(number), "11");
    EXPECT_EQ(Shown(text), "fresh");
    EXPECT_EQ(probe.reads, 4);
}

TEST_F(Debugger, TheTextDialogEditsTheItemsText) {
    const uint16_t id = AddText(60000);
    Shown(id);
    const std::u16string longer(200, u'y');
    run->ScriptEdit(1, 0, longer);
    module.EditDebugItem(rd, id);
    ASSERT_EQ(run->Edits().size(), 1u);
    EXPECT_TRUE(run->Edits()[0].text);
    EXPECT_EQ(run->Edits()[0].shown, u"first");
    EXPECT_EQ(run->Edits()[0].textLength, 256) << "room for what the debugger can show";
    EXPECT_EQ(probe.editedTexts, std::vector<std::u16string>{longer});
    EXPECT_EQ(Shown(id), Utf8(longer));
}

TEST_F(Debugger, ACancelledDialogChangesNothing) {
    const uint16_t id = AddInteger(60000);
    Shown(id);
    run->ScriptEdit(0, 99);
    module.EditDebugItem(rd, id);
    EXPECT_TRUE(probe.editedValues.empty());
    EXPECT_EQ(Shown(id), "10");
}

} // namespace
