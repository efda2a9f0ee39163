// The clipboard Extension through the module's exports and the embedded definition, as
// a Windows run of an application sees it.
#include "extensions/quillmoth/extension.h"
#include "framework/runtime/debugger_list.h"
#include "tests/fixtures/runtime/clipboard_run.h"
#include "tests/unit/runtime/runtime_fixture.h"

namespace {

using namespace RuntimeTest;

// Gives each test one live run object, created through the module's exports and reachable through
// `rd`.
class Clipboard : public RunFixture {
  protected:
    void SetUp() override {
        Start();
        // A fatal failure in SetUp skips the test body but not TearDown, so TearDown has to cope
        // with a half-finished start.
        ASSERT_EQ(0, module.CreateRunObject(rd, nullptr, nullptr));
        ASSERT_NE(rd->Extension, nullptr);
    }
    void TearDown() override {
        // `rd` is null when a test has destroyed the object itself. The object must go before the
        // base class takes down the run it belongs to.
        if (rd) module.DestroyRunObject(rd, 0);
        RunFixture::TearDown();
    }
    // Calls a text expression and checks what the host relies on: the text lies in memory the run
    // owns, and the result is flagged as text. The result is a 32-bit number holding the address,
    // so it is widened before it becomes a pointer.
    std::string TextResult(int32_t id) {
        const int32_t result = run->CallExpression(info, rd, id);
        const auto* text = reinterpret_cast<const char16_t*>(intptr_t(result));
        EXPECT_NE(text, nullptr) << "expression " << id;
        EXPECT_TRUE(run->OwnsString(text)) << "expression " << id << " answers a host copy";
        EXPECT_EQ(rd->ResultFlags, Host::kResultText) << "expression " << id;
        return Utf8(text);
    }
};

TEST_F(Clipboard, CreationLinksEverythingSilentlyAndOwnsItsSelection) {
    EXPECT_TRUE(TakeBoxes().empty());
    auto* extension = static_cast<Extension*>(static_cast<Tarn::ExtensionBase*>(rd->Extension));
    EXPECT_EQ(extension->Runtime.Selection.Owner, extension);
    EXPECT_EQ(extension->RunDataBlock, rd);
    EXPECT_EQ(extension->FrameHeader, run->Header());
    for (const Tarn::LinkTable* links :
         {&Tarn::ActionLinks, &Tarn::ConditionLinks, &Tarn::ExpressionLinks})
        for (uint32_t id = 0; id < links->size(); ++id)
            EXPECT_TRUE(bool((*links)[id])) << "ID " << id;
    EXPECT_EQ(Kestrune::ExtensionVersion, 2u);
}

TEST_F(Clipboard, ExpressionsAnswerTheWindowsValues) {
    ASSERT_EQ(info.ExpressionCount, 42);
    // An entry with a text is compared as a text, one without as a number.
    for (const ClipboardFixture::ExpressionValue& expected : ClipboardFixture::kExpressions) {
        if (expected.text) {
            EXPECT_EQ(TextResult(expected.id), expected.text) << "expression " << expected.id;
        } else {
            EXPECT_EQ(run->CallExpression(info, rd, expected.id), expected.number)
                << "expression " << expected.id;
            // The flags must be 0 even when the expression before gave a text; otherwise the host
            // would take a number for an address.
            EXPECT_EQ(rd->ResultFlags, 0) << "expression " << expected.id;
        }
    }
    // Asked again, a text is a fresh copy.
    const void* first = run->Strings().back().memory;
    // `first` is the latest string of the loop above. A new one has to be added at the back, with
    // its own memory.
    TextResult(41);
    EXPECT_NE(run->Strings().back().memory, first);
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(Clipboard, EveryConditionIsFalse) {
    ASSERT_EQ(info.ConditionCount, 13);
    for (int32_t id = 0; id < 13; ++id)
        EXPECT_EQ(run->CallCondition(info, rd, id), 0) << "condition " << id;
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(Clipboard, EveryActionRunsWithoutABox) {
    ASSERT_EQ(info.ActionCount, 12);
    // The parameters are made to suit each ID, since the actions differ in their number and types.
    for (int32_t id = 0; id < 12; ++id)
        EXPECT_EQ(run->CallAction(info, rd, id, ClipboardFixture::ActionParameters(id)), 0)
            << "action " << id;
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_TRUE(run->Reads().empty()) << "every action of this object has direct parameters";
}

TEST_F(Clipboard, ANullTextForATextActionIsReported) {
    // In these actions parameter 0 is a text. Action 3 also gets a valid integer, so the report
    // has to pick out index 0.
    const struct {
        int32_t id;
        std::vector<SimParam> params;
        std::string title;
    } cases[] = {
        {0, {SimParam::NullText()}, "Write Text %0"},
        {3,
         {SimParam::NullText(), SimParam::Integer(0)},
         "Enable Paste Capture (Element ID: %0, Capture on Doc: %1)"},
        {6, {SimParam::NullText()}, "Arm Next Click -> Write %0"},
    };
    for (const auto& c : cases) {
        run->CallAction(info, rd, c.id, c.params);
        // Taking the boxes in each round keeps one case's report out of the next.
        EXPECT_EQ(TakeBoxes(),
                  std::vector<std::string>{"ActionOrCondition() error|Error calling action \"" +
                                           c.title + "\" (ID " + std::to_string(c.id) +
                                           "); text parameter index 0 was given a null string "
                                           "pointer.\nWas the parameter type different when the "
                                           "action was created in the MFA?"});
    }
}

TEST_F(Clipboard, LifeOfTheRunObject) {
    // The size does not depend on the header, so a null one gives the same answer.
    EXPECT_EQ(module.GetRunObjectDataSize(run->Header(), nullptr), 676u);
    EXPECT_EQ(module.GetRunObjectDataSize(nullptr, nullptr), 676u);
    EXPECT_EQ(module.HandleRunObject(rd), 1);
    EXPECT_EQ(module.PauseRunObject(rd), 0);
    EXPECT_EQ(module.ContinueRunObject(rd), 0);
    const uint16_t* tree = module.GetDebugTree(rd);
    ASSERT_NE(tree, nullptr);
    // An empty list is just its end marker, not a null pointer.
    EXPECT_EQ(tree[0], Tarn::DebuggerList::kEndMarker) << "this extension adds no items";

    EXPECT_EQ(module.DestroyRunObject(rd, 1), 0);
    // The cleared slot is how later calls notice that the object is gone.
    EXPECT_EQ(rd->Extension, nullptr);
    // Calls after destruction find no object and answer nothing.
    EXPECT_EQ(run->CallCondition(info, rd, 0), 0);
    EXPECT_EQ(module.HandleRunObject(rd), 0);
    EXPECT_EQ(module.DestroyRunObject(rd, 0), 0);
    // Keeps TearDown from destroying the object once more.
    rd = nullptr;
}

TEST_F(Clipboard, EveryObjectHasItsOwnExtensionAndTheLinksStayTheSame) {
    const Tarn::LinkedFunction before = Tarn::ExpressionLinks[35];
    Host::RunData* second = run->NewRunData(info.ObjectFlags);
    ASSERT_EQ(0, module.CreateRunObject(second, nullptr, nullptr));
    EXPECT_NE(second->Extension, rd->Extension);
    const Tarn::LinkedFunction after = Tarn::ExpressionLinks[35];
    EXPECT_EQ(before.invoke, after.invoke);
    EXPECT_EQ(before.handler, after.handler) << "a second object links nothing again";
    EXPECT_EQ(
        Utf8(reinterpret_cast<const char16_t*>(intptr_t(run->CallExpression(info, second, 6)))),
        "unsupported");
    module.DestroyRunObject(second, 0);
}

TEST_F(Clipboard, FlagsThatPlaceTheSlotOutsideTheBlockAreIgnored) {
    Host::RunData* odd = run->NewRunData(0x330); // 0x20 as well: the slot would be at 752
    // No object is found: the expression gives the empty result of its type.
    EXPECT_EQ(Utf8(reinterpret_cast<const char16_t*>(intptr_t(run->CallExpression(info, odd, 6)))),
              "");
    // The result is still marked as text, so the host reads the empty answer correctly. An offset
    // of 752 lies beyond the 676 bytes of the block.
    EXPECT_EQ(odd->ResultFlags, Host::kResultText);
    // Taken before the next export is called, so it holds the line of the expression call alone.
    EXPECT_EQ(TakeLogLines(), std::vector<std::string>{"Object flags 0x330 place the extension "
                                                       "outside the run data block; ignoring the "
                                                       "call.\n"});
    EXPECT_EQ(module.GetDebugTree(odd)[0], Tarn::DebuggerList::kEndMarker);
}

} // namespace
