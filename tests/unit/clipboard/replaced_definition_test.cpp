// The clipboard Extension when the module loads a definition other than the one it was
// built with (a JSON file beside the module): links whose entries are unchanged go in as
// built, a changed entry is checked again as the first object is made, and refused with
// the load-time box when its function no longer fits.
#include "extensions/quillmoth/extension.h"
#include "tests/unit/runtime/runtime_fixture.h"

#include <fstream>
#include <sstream>

namespace {

using namespace RuntimeTest;

std::string ShippedDefinition() {
    std::ifstream in(KESTRUNE_TEST_QUILLMOTH_JSON, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The shipped definition with one exact text replaced (found once).
std::string Replaced(const std::string& from, const std::string& to) {
    std::string text = ShippedDefinition();
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    EXPECT_EQ(text.find(from, at + 1), std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

const char kWriteText[] = R"([["Text", "Text to write to clipboard"]])";
// The same action passing an integer, which its function cannot take, and the box saying so.
const char kWriteInteger[] = R"([["Integer", "Text to write to clipboard"]])";
const char kTextTakesInteger[] =
    "Action linking error|Can't link action ID 0 in extension Quillmoth: parameter 0 of the "
    "function takes a text, the action passes an integer.";

// The shipped definition with a second block, "French": its one block with every title
// marked, and then from with to replaced in it.
std::string WithFrenchBlock(const std::string& from = "", const std::string& to = "") {
    std::string text = ShippedDefinition();
    const size_t key = text.find("\"UK English\":");
    const size_t rootEnd = text.rfind('}');
    EXPECT_NE(key, std::string::npos);
    const size_t start = text.find('{', key);
    const size_t end = text.rfind('}', rootEnd - 1);
    std::string french = text.substr(start, end + 1 - start);
    const std::string title = "\"Title\": \"";
    for (size_t at = french.find(title); at != std::string::npos; at = french.find(title, at + 1))
        french.insert(at + title.size(), "FR ");
    if (!from.empty()) {
        const size_t at = french.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) french.replace(at, from.size(), to);
    }
    text.insert(end + 1, ",\n    \"French\": " + french);
    return text;
}

class ReplacedDefinition : public RunFixture {
  protected:
    void Create(const std::string& definition, SimHostMode mode = SimHostMode::BuiltApp) {
        Start(definition, 1, mode);
        ASSERT_EQ(0, module.CreateRunObject(rd, nullptr, nullptr));
        ASSERT_NE(rd->Extension, nullptr);
    }
    void TearDown() override {
        if (rd) module.DestroyRunObject(rd, 0);
        RunFixture::TearDown();
    }
};

TEST_F(ReplacedDefinition, AsBuiltANullTextStopsTheCallWithItsBox) {
    Create(ShippedDefinition());
    EXPECT_TRUE(TakeBoxes().empty());
    run->CallAction(info, rd, 0, {SimParam::NullText()});
    const std::vector<std::string> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("ActionOrCondition() error|Error calling action \"Write Text %0\"", 0),
              0u)
        << boxes[0];
}

TEST_F(ReplacedDefinition, AChangedEntryThatStillFitsIsCalledByTheLoadedRecord) {
    // A raw 32-bit value now: the function still takes it, and a null one is no text to
    // refuse, so the call goes through without a box.
    Create(Replaced(kWriteText, R"([["Colour", "Text to write to clipboard"]])"));
    EXPECT_TRUE(TakeBoxes().empty());
    run->CallAction(info, rd, 0, {SimParam::NullText(Host::ParamCode::Colour)});
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(ReplacedDefinition, AChangedEntryThatNoLongerFitsGivesTheLoadTimeBoxOnce) {
    Create(Replaced(kWriteText, kWriteInteger));
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{kTextTakesInteger});
    Host::RunData* second = run->NewRunData(info.ObjectFlags);
    ASSERT_EQ(0, module.CreateRunObject(second, nullptr, nullptr));
    EXPECT_TRUE(TakeBoxes().empty()) << "linked once per load";
    run->CallAction(info, rd, 0, {SimParam::Integer(1)});
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{"Extension::UnlinkedAction() called|Running "
                                                    "a fallback for action ID 0. Make sure you "
                                                    "ran LinkAction()."});
    module.DestroyRunObject(second, 0);
}

// In the editor the "Languages" setting may pick a block other than the one the build
// took the facts from: the links are checked against the block in use.
class EditorLanguage : public ReplacedDefinition {
  protected:
    void CreateInFrench(const std::string& definition) {
        settings = "Languages=French\r\nDisableUpdateCheckFor=*\r\n";
        Create(definition, SimHostMode::Editor);
        EXPECT_EQ(Kestrune::CurrentLanguageName, u"French");
    }
};

TEST_F(EditorLanguage, ABlockThatDiffersOnlyInTitlesLinksAsBuiltWithoutABox) {
    CreateInFrench(WithFrenchBlock());
    EXPECT_TRUE(TakeBoxes().empty());
    for (const Tarn::EntryLink& link : Extension::Links) {
        if (link.kind == Tarn::LinkKind::Expression) continue; // one handler either way
        const Tarn::CallHandler handler = Tarn::LinksOf(link.kind)[uint32_t(link.id)].handler;
        EXPECT_TRUE(handler == link.builtRead || handler == link.builtDirect)
            << "kind " << int(link.kind) << ", ID " << link.id;
    }
    // The titles are the French block's.
    run->CallAction(info, rd, 0, {SimParam::NullText()});
    const std::vector<std::string> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(
        boxes[0].rfind("ActionOrCondition() error|Error calling action \"FR Write Text %0\"", 0),
        0u)
        << boxes[0];
}

TEST_F(EditorLanguage, AnEntryChangedInTheBlockInUseIsCheckedAgainstIt) {
    CreateInFrench(WithFrenchBlock(kWriteText, kWriteInteger));
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{kTextTakesInteger});
}

} // namespace
