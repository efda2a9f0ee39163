// Debugger items through the module's exports, with items added to the clipboard
// object's list as an extension adds its own.
#include "extensions/quillmoth/extension.h"
#include "tests/unit/runtime/runtime_fixture.h"

namespace {

using namespace RuntimeTest;

// What the items' functions saw, and what they answer.
struct Probe {
    // Both the integer and the text reader count here, so a test with two items expects the sum of
    // their reads.
    int reads = 0;
    int32_t value = 10;
    std::u16string text = u"first";
    // The answer of both editors. An edit is recorded before this answer is given, so a rejected
    // edit also appears in the lists below.
    bool accept = true;
    std::vector<int32_t> editedValues;
    std::vector<std::u16string> editedTexts;
};
// The items' functions receive nothing but the extension, so their answers and records live in
// this one object. SetUp replaces it before each test.
Probe probe;

int32_t ReadValue(const Extension&) {
    ++probe.reads;
    return probe.value;
}
bool EditValue(Extension&, int32_t value) {
    probe.editedValues.push_back(value);
    return probe.accept;
}

// An extension of its own, adding items from its constructor as an author writes them:
// const readers, an editor that rejects, and a text editor that takes a const char16_t*.
class Gauge : public Tarn::ExtensionBase {
  public:
    explicit Gauge(Host::RunData* rd) : Tarn::ExtensionBase(rd) {
        // IDs follow the order of these calls, so the level gets 0 and the label 1. The refresh
        // time of 0 makes each request call the reader again.
        levelId = Debugger.AddIntegerItem(&Gauge::Level, &Gauge::SetLevel, 0);
        labelId = Debugger.AddTextItem(&Gauge::Label, &Gauge::SetLabel, 0);
    }
    int32_t Level() const { return level; }
    bool SetLevel(int32_t value) {
        // A rejected value must leave level untouched, because the next read shows whatever is
        // stored here.
        if (value < 0) return false;
        level = value;
        return true;
    }
    // The reader adds a prefix that SetLabel doesn't store. After b is typed, the shown text gauge
    // b can only come from a new read, not from the typed text.
    std::u16string Label() const { return u"gauge " + label; }
    bool SetLabel(const char16_t* text) {
        // Copies the characters, so the pointer isn't needed after the call.
        label = text;
        return true;
    }

    int32_t level = 7;
    std::u16string label = u"a";
    uint16_t levelId = 0, labelId = 0;
};

class Debugger : public RunFixture {
  protected:
    void SetUp() override {
        probe = Probe();
        Start();
        ASSERT_EQ(0, module.CreateRunObject(rd, nullptr, nullptr));
        // The list is part of the extension object, so it can be taken only once CreateRunObject
        // has succeeded, and it must not be used after TearDown destroys that object.
        list = &static_cast<Tarn::ExtensionBase*>(rd->Extension)->Debugger;
    }
    void TearDown() override {
        module.DestroyRunObject(rd, 0);
        RunFixture::TearDown();
    }
    uint16_t AddText(uint64_t refreshMs, bool editable = true) {
        const auto read = [](Extension&) {
            ++probe.reads;
            return probe.text;
        };
        // A null editor makes an item that can be shown but not edited.
        if (!editable) return list->AddTextItem(read, nullptr, refreshMs);
        return list->AddTextItem(
            read,
            [](Extension&, const std::u16string& text) {
                probe.editedTexts.push_back(text);
                return probe.accept;
            },
            refreshMs);
    }
    uint16_t AddInteger(uint64_t refreshMs) {
        return list->AddIntegerItem(&ReadValue, &EditValue, refreshMs);
    }
    // What the item's edit dialog starts from: the item's value, or its text. The dialog
    // is cancelled, so nothing changes.
    SimRun::EditSeen DialogStart(uint16_t id) {
        // The first argument is the dialog's answer, where 0 cancels and 1 accepts. Dialogs from
        // earlier in the test stay in the record, so the one opened here is the last.
        run->ScriptEdit(0, 0);
        module.EditDebugItem(rd, id);
        return run->Edits().back();
    }
    std::string Shown(int32_t id) {
        char16_t buffer[256];
        // The filler ensures that an empty result comes from a terminator written by GetDebugItem,
        // and not from a buffer that happened to start with zero.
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

TEST_F(Debugger, MemberFunctionsLambdasAndNullPointersMakeItems) {
    // A member function of the extension's own class reads the item.
    const uint16_t member = list->AddIntegerItem(&Extension::PermissionReadStateCode);
    // Both lambdas hold a reference to this string, so an edit changes it directly and the next
    // read sees the change. It must outlive the last use of the item.
    std::u16string kept = u"kept";
    const uint16_t captured = list->AddTextItem(
        [&kept](const Extension&) { return kept; },
        [&kept](Extension&, const std::u16string& text) { kept = text; }); // void: accepts
    const uint16_t pointer =
        list->AddTextItem([](Extension&) -> const char16_t* { return nullptr; });
    // These pointers have a full function type but nothing to call. Such an item still gets an ID;
    // it shows as empty and refuses editing.
    int32_t (*noReader)(const Extension&) = nullptr;
    bool (*noEditor)(Extension&, int32_t) = nullptr;
    const uint16_t unread = list->AddIntegerItem(noReader, noEditor);
    EXPECT_EQ(Shown(unread), "") << "a null reader: never read";
    EXPECT_EQ(Shown(member), "3");
    EXPECT_EQ(Shown(captured), "kept");
    EXPECT_EQ(Shown(pointer), "") << "a null text shows nothing";
    run->ScriptEdit(1, 0, u"typed");
    module.EditDebugItem(rd, captured);
    EXPECT_EQ(kept, u"typed");
    EXPECT_EQ(Shown(captured), "typed");
    module.EditDebugItem(rd, member);
    module.EditDebugItem(rd, unread);
    EXPECT_EQ(TakeLogLines(),
              (std::vector<std::string>{"Item not editable.\n", "Item not editable.\n"}));
}

TEST_F(Debugger, AnExtensionsOwnMemberFunctionsReadAndEditItsItems) {
    // A second extension object with a list of its own, so its IDs start at 0 again. Its items are
    // read and edited through that list, not through the module's exports.
    Gauge gauge(rd);
    const auto shown = [&gauge](uint16_t id) {
        char16_t buffer[256];
        gauge.Debugger.GetItem(buffer, id);
        return Utf8(buffer);
    };
    EXPECT_EQ(gauge.levelId, 0);
    EXPECT_EQ(gauge.labelId, 1);
    EXPECT_EQ(shown(gauge.levelId), "7");
    EXPECT_EQ(shown(gauge.labelId), "gauge a");
    // The three dialogs are scripted ahead and used in order: SetLevel rejects -5 and then takes
    // 12, and the label receives b.
    run->ScriptEdit(1, -5);
    run->ScriptEdit(1, 12);
    run->ScriptEdit(1, 0, u"b");
    gauge.Debugger.EditItem(gauge.levelId);
    EXPECT_EQ(gauge.level, 7) << "rejected";
    gauge.Debugger.EditItem(gauge.levelId);
    gauge.Debugger.EditItem(gauge.labelId);
    EXPECT_EQ(gauge.level, 12);
    EXPECT_EQ(gauge.label, u"b");
    EXPECT_EQ(shown(gauge.levelId), "12");
    EXPECT_EQ(shown(gauge.labelId), "gauge b");
}

TEST_F(Debugger, AFullListRefusesTheNextItem) {
    const auto read = [](Extension&) { return 0; };
    uint16_t last = 0;
    // Item IDs run from 0 to 0xFFFE, because 0xFFFF marks the end of the tree. The loop adds
    // exactly those 65535 items, so the next one is refused: it returns the marker and leaves a
    // log line.
    for (uint32_t i = 0; i < 0xFFFF; ++i)
        last = list->AddIntegerItem(read);
    EXPECT_EQ(last, 0xFFFE);
    EXPECT_EQ(list->AddIntegerItem(read), 0xFFFF) << "0xFFFF ends the tree; it is no item's ID";
    EXPECT_EQ(TakeLogLines(), std::vector<std::string>{"Debugger list is full: item not added.\n"});
    const uint16_t* tree = module.GetDebugTree(rd);
    EXPECT_EQ(tree[0xFFFE], 0xFFFE);
    EXPECT_EQ(tree[0xFFFF], 0xFFFF);
}

TEST_F(Debugger, AnItemIsReadAgainOnlyWhenItsRefreshTimeHasCome) {
    const uint16_t id = AddText(1000);
    EXPECT_EQ(Shown(id), "first");
    probe.text = u"second";
    // The text was read at the start and is due after 1000 ms. At 999 the cached text still shows,
    // and one more millisecond brings the second read.
    Sim::AdvanceTickCount(999);
    EXPECT_EQ(Shown(id), "first") << "within a second: the cached text";
    EXPECT_EQ(probe.reads, 1);
    Sim::AdvanceTickCount(1);
    EXPECT_EQ(Shown(id), "second");
    EXPECT_EQ(probe.reads, 2);

    const uint16_t always = AddInteger(0);
    Shown(always);
    Shown(always);
    // Two reads came from the text item above and two from the requests just made.
    EXPECT_EQ(probe.reads, 4) << "refreshMs 0 reads on every request";
    EXPECT_EQ(Shown(always), "10") << "an integer item shows its value";
}

TEST_F(Debugger, LongTextsAreCutTo252CharactersAndTheMark) {
    const uint16_t id = AddText(0);
    // The debugger's buffer holds 256 units, so 255 characters and a terminator still fit. From
    // 256 on, the text is cut to 252 and a mark of three units follows, which makes 255 again.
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
    // IDs start at 0, so with one item in the list id + 1 is the first ID past the end.
    EXPECT_EQ(Shown(id + 1), "") << "an ID equal to the number of items";
    EXPECT_EQ(Shown(-1), "");
    module.EditDebugItem(rd, id + 1);
    module.EditDebugItem(rd, id);
    EXPECT_TRUE(run->Edits().empty());
    // The lines follow the order of the calls: two failed requests to show an item, one edit of an
    // unknown ID, then the edit of an item that has no editor.
    EXPECT_EQ(TakeLogLines(),
              (std::vector<std::string>{"Couldn't find debug ID in Fusion debugger list.\n",
                                        "Couldn't find debug ID in Fusion debugger list.\n",
                                        "Couldn't find debug ID in Fusion debugger list.\n",
                                        "Item not editable.\n"}));
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(Debugger, AnAcceptedIntegerEditIsKept) {
    // With a refresh time of a minute and a clock that isn't advanced, the item is never due
    // again. The 42 shown later is therefore the kept edit, as a new read would give 10.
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
    // Changing the value after the first read keeps the outcomes apart: 42 is the typed value, 10
    // the restored one and 11 a newly read one.
    probe.value = 11;
    run->ScriptEdit(1, 42);
    run->ScriptEdit(1, 0, u"typed");
    module.EditDebugItem(rd, number);
    module.EditDebugItem(rd, text);
    EXPECT_EQ(probe.editedValues, std::vector<int32_t>{42});
    EXPECT_EQ(probe.editedTexts, std::vector<std::u16string>{u"typed"});
    // The dialogs must be checked before Shown is called. They start from the stored value without
    // reading, while Shown makes the forced read and replaces 10 with 11. The total of four reads
    // is the first two and these two.
    EXPECT_EQ(DialogStart(number).value, 10) << "the old value is back";
    EXPECT_EQ(DialogStart(text).shown, u"first");
    probe.text = u"fresh";
    EXPECT_EQ(Shown(number), "11");
    EXPECT_EQ(Shown(text), "fresh");
    EXPECT_EQ(probe.reads, 4);
}

TEST_F(Debugger, TheTextDialogEditsTheItemsText) {
    const uint16_t id = AddText(60000);
    Shown(id);
    // Far longer than the text it replaces, yet below the length at which shown text is cut, so it
    // must come back whole.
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
    // The dialog holds a new value but is cancelled, so the editor must not be called with 99 and
    // the stored 10 must stay.
    run->ScriptEdit(0, 99);
    module.EditDebugItem(rd, id);
    EXPECT_TRUE(probe.editedValues.empty());
    EXPECT_EQ(Shown(id), "10");
}

} // namespace
