// Which module mfxhost loads and which definition file it hands it: the module's own
// NAME.json, refused when the module read another.
#include "tests/unit/mfxhost/mfxhost_process.h"
#include "tools/mfxhost/staging_check.h"

#include <string>

namespace {

using Mfxhost::DefinitionMismatch;
using MfxhostTest::ReadAll;
using MfxhostTest::Result;

TEST(DefinitionStaging, TheModulesOwnNameAndWhatItReadInstead) {
    const struct {
        const char16_t* module;
        const char16_t* read; // the load report's path
        const char* mismatch; // empty: taken
    } cases[] = {
        {u"C:\\F\\Counter.mfx", u"C:\\F\\Counter.json", ""},
        {u"C:\\F\\Counter.mfx", u"c:/f/COUNTER.JSON", ""},
        {u"C:\\F\\My.Counter.mfx", u"C:\\F\\My.Counter.json", ""},
        {u"C:\\F\\Counter.mfx", u"",
         "it was staged as Counter.json and the module read its embedded definition instead"},
        {u"C:\\F\\Counter.mfx", u"C:\\F\\Counter.EN.json",
         "it was staged as Counter.json and the module read C:\\F\\Counter.EN.json instead"},
        {u"C:\\F\\Counter.mfx", u"C:\\Fusion\\Counter.json",
         "it was staged as Counter.json and the module read C:\\Fusion\\Counter.json instead"},
        {u"C:\\F\\Counter.mfx", u"C:\\F\\Quillmoth.json",
         "it was staged as Counter.json and the module read C:\\F\\Quillmoth.json instead"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mismatch));
        EXPECT_EQ(DefinitionMismatch(c.module, c.read), c.mismatch);
    }
}

class ModuleOption : public MfxhostTest::CommandTest {};

TEST_F(ModuleOption, TheLinkedModuleLoadsByItsFileNameFromAnyFolder) {
    const std::string file =
        Write("mine.json", ReadAll(QUILLMOTH_SOURCE_DIR "/extensions/quillmoth/Quillmoth.json"));
    const Result result = Run("env --module /elsewhere/quillmoth.mfx --definition " + file);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("definition   C:\\Fusion\\Extensions\\Unicode\\Quillmoth.json"),
              std::string::npos)
        << result.out;
}

TEST_F(ModuleOption, AnotherModuleNamesTheProgramThatHasIt) {
    const Result result = Run("env --module /x/Counter.mfx");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("this program has Quillmoth.mfx linked in"), std::string::npos);
    EXPECT_NE(result.err.find("mfxhost-Counter"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
}

TEST_F(ModuleOption, AnotherExtensionReadsItsOwnDefinition) {
    // Quillmoth's definition given to the example: it is read as Sample.json (its menus
    // and entries are Quillmoth's), not ignored for the embedded one.
    const std::string file =
        Write("other.json", ReadAll(QUILLMOTH_SOURCE_DIR "/extensions/quillmoth/Quillmoth.json"));
    const Result env = RunTool("mfxhost-Sample", "env --definition " + file);
    EXPECT_EQ(env.exitCode, 0) << env.err;
    EXPECT_NE(env.out.find("definition   C:\\Fusion\\Extensions\\Unicode\\Sample.json"),
              std::string::npos)
        << env.out;
    const Result lint = RunTool("mfxhost-Sample", "lint " + file);
    EXPECT_NE(lint.out.find("12 actions, 13 conditions, 42 expressions"), std::string::npos)
        << lint.out << lint.err;
}

} // namespace

namespace {

class Validate : public MfxhostTest::CommandTest {};

// A definition the module cannot read fails the load in every mode (each process gets
// the file) and stops the battery, which needs a module that loads.
TEST_F(Validate, ADefinitionThatDoesNotParseFailsEveryLoad) {
    const std::string file =
        Write("broken.json", "{\"Identifier\": \"SMPL\",\n  \"UK English\": {");
    const Result result = RunTool("mfxhost-Sample", "validate --definition " + file);
    EXPECT_EQ(result.exitCode, 1) << result.err;
    for (const char* mode :
         {"the editor", "a built application", "the editor's quiet load", "a run from the editor"})
        EXPECT_NE(result.out.find(std::string("FAIL  load in ") + mode +
                                  ": Initialize answered -1; box \"Error parsing JSON - Sample\""),
                  std::string::npos)
            << mode << "\n"
            << result.out;
    EXPECT_NE(result.out.find("FAIL  Initialize: answered -1\n"), std::string::npos);
    EXPECT_NE(result.out.find("Sample.mfx: 6 checks, 5 failed; the rest needs a module that loads"),
              std::string::npos)
        << result.out;
}

} // namespace
