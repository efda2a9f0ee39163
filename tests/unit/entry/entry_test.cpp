// The module entry exports driven as the host drives them, on the simulated OS.
#include "entry_fixture.h"

#include "framework/module/module_entry.h"
#include "tests/support/failing_new.h"

#include "framework/base/diagnostics.h"
#include "framework/base/module_state.h"
#include "framework/definition/sdk.h"
#include "framework/json/json.h"
#include "framework/properties/property_definitions.h"
#include "framework/runtime/links.h"
#include "host/surfaces.h"
#include "platform/os.h"

#include <cstring>

using namespace EntryTest;

namespace {

// The marker is non-zero on purpose: a byte still reading 0xAB was skipped by the module, and a
// field expected to be 0 passes only if the module really wrote the zero.
constexpr uint8_t kUntouched = 0xAB;

// The record as the host would find it: every byte starts as a marker, so bytes the
// module must not write stay visible.
struct RecordBytes {
    uint8_t bytes[sizeof(Host::RunObjectInfo)];
    RecordBytes() { std::memset(bytes, kUntouched, sizeof bytes); }
    Host::RunObjectInfo* info() { return reinterpret_cast<Host::RunObjectInfo*>(bytes); }
    // Puts the bytes together low byte first, so the checks test fixed offsets and not the field
    // names of the struct. Bytes A6 00 give 0x00A6, which is 166.
    uint32_t U16(size_t offset) const { return bytes[offset] | bytes[offset + 1] << 8; }
    // The upper half comes from the two bytes after the lower half: 10 03 00 00 gives 0x0310 | 0
    // << 16, so 0x310.
    uint32_t U32(size_t offset) const { return U16(offset) | U16(offset + 2) << 16; }
};

// A small definition with one language block and the given body inside it.
std::string Definition(const std::string& identifier, const std::string& languageBody) {
    // The identifier goes in as raw JSON, so a caller that wants a text must pass the quotes too;
    // a bare 1234 becomes a number. The comma is added only for a body that isn't empty, because a
    // trailing comma would make the text malformed.
    return "{\"Identifier\": " + identifier + ", \"Lang\": {\"About\": {\"Name\": \"T\"}" +
           (languageBody.empty() ? "" : ", " + languageBody) + "}}";
}

class Entry : public EntryFixture {};

} // namespace

// Codes 0 to 9 are checked one by one, and the two extreme values show that a code outside the
// known ones is answered with 0.
TEST_F(Entry, GetInfosAnswersEachCode) {
    const struct {
        int32_t code;
        uint32_t answer;
    } cases[] = {{0, 0x300}, {1, 0},   {2, 0x100}, {3, 0}, {4, 0},  {5, 0},
                 {6, 2},     {7, 254}, {8, 1},     {9, 0}, {-1, 0}, {0x7FFFFFFF, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(GetInfos(c.code), c.answer) << "code " << c.code;
}

// The list itself must exist even though it has no entries: a caller that walks it up to the null
// entry stops at the first slot.
TEST_F(Entry, DependenciesAreAnEmptyList) {
    const char16_t** list = GetDependencies();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list[0], nullptr);
}

// A plain TEST, because the fixture's SetUp would already have attached the module. The null check
// after the detach call needs a process in which no earlier test has attached a handle.
TEST(EntryDllMain, KeepsTheFirstHandleOnProcessAttach) {
    EXPECT_EQ(DllMain(Sim::kModule, 0, nullptr), 1); // detach: nothing kept
    EXPECT_EQ(Kestrune::ModuleHandle, nullptr);
    EXPECT_EQ(DllMain(Sim::kModule, 1, nullptr), 1);
    EXPECT_EQ(Kestrune::ModuleHandle, Sim::kModule);
    // A later attach with a different handle still answers 1, but the handle from the first attach
    // stays in place.
    EXPECT_EQ(DllMain(reinterpret_cast<void*>(0x20000000), 1, nullptr), 1);
    EXPECT_EQ(Kestrune::ModuleHandle, Sim::kModule);
}

// No definition file is placed beside the module, so the numbers below come from the embedded
// definition and must change with it. The offsets must not change: they are the layout the record
// is read by.
TEST_F(Entry, RunObjectInfoOfTheEmbeddedDefinitionAtEveryOffset) {
    TestHost host;
    ASSERT_EQ(Initialize(&host.record, 0), 0) << ::testing::PrintToString(BoxTexts());
    EXPECT_TRUE(Sim::Boxes().empty()) << ::testing::PrintToString(BoxTexts());

    RecordBytes record;
    ASSERT_EQ(GetRunObjectInfos(&host.record, record.info()), 1);
    Tarn::SDK* sdk = Tarn::SDKPointer;
    ASSERT_NE(sdk, nullptr);
    // The table addresses are stored as four-byte values at 0, 4 and 8. Conditions come first,
    // then actions, then expressions, and the counts from offset 12 follow the same order.
    EXPECT_EQ(record.U32(0), reinterpret_cast<uintptr_t>(sdk->ConditionFunctions));
    EXPECT_EQ(record.U32(4), reinterpret_cast<uintptr_t>(sdk->ActionFunctions));
    EXPECT_EQ(record.U32(8), reinterpret_cast<uintptr_t>(sdk->ExpressionFunctions));
    EXPECT_EQ(record.U16(12), 13u); // conditions
    EXPECT_EQ(record.U16(14), 12u); // actions
    EXPECT_EQ(record.U16(16), 42u); // expressions
    // A definition without properties reports 40 here, so the embedded definition's properties
    // account for the other 126.
    EXPECT_EQ(record.U16(18), 166u);
    EXPECT_EQ(record.U32(20), 0x310u);
    EXPECT_EQ(record.bytes[24], 100);
    // Byte 25 lies between the single byte at 24 and the 16-bit value at 26. The module must leave
    // it alone, as it must bytes 34 and 35 behind the last field.
    EXPECT_EQ(record.bytes[25], kUntouched);
    EXPECT_EQ(record.U16(26), 0u);
    EXPECT_EQ(record.bytes[28], 'Q');
    EXPECT_EQ(record.bytes[29], 'M');
    EXPECT_EQ(record.bytes[30], 'T');
    EXPECT_EQ(record.bytes[31], 'H');
    EXPECT_EQ(record.U16(32), 2u);
    EXPECT_EQ(record.bytes[34], kUntouched);
    EXPECT_EQ(record.bytes[35], kUntouched);
}

TEST_F(Entry, HostTablesHoldTheEntryInEverySlotAndEndNull) {
    TestHost host;
    ASSERT_EQ(Initialize(&host.record, 0), 0);
    Tarn::SDK& sdk = *Tarn::SDKPointer;

    const struct {
        const void* const* table;
        size_t count;
        size_t links;
        size_t infos;
    } kinds[] = {
        {reinterpret_cast<const void* const*>(sdk.ActionFunctions), 12, Tarn::ActionLinks.size(),
         sdk.ActionInfos.size()},
        {reinterpret_cast<const void* const*>(sdk.ConditionFunctions), 13,
         Tarn::ConditionLinks.size(), sdk.ConditionInfos.size()},
        {reinterpret_cast<const void* const*>(sdk.ExpressionFunctions), 42,
         Tarn::ExpressionLinks.size(), sdk.ExpressionInfos.size()},
    };
    for (const auto& kind : kinds) {
        ASSERT_NE(kind.table, nullptr);
        for (size_t i = 0; i < kind.count; ++i)
            EXPECT_EQ(kind.table[i], kind.table[0]) << "slot " << i;
        EXPECT_NE(kind.table[0], nullptr);
        EXPECT_EQ(kind.table[kind.count], nullptr);
        EXPECT_EQ(kind.links, kind.count);
        EXPECT_EQ(kind.infos, kind.count);
    }
    for (const Tarn::LinkedFunction& link : Tarn::ActionLinks)
        EXPECT_FALSE(link) << "nothing is linked before the first object";
    // The property table and its hashes are built with the rest: the types text of the
    // extension's own list is 10|12|10|10|.
    EXPECT_EQ(sdk.hashTypes, 0x4BB3B8C7u);
    ASSERT_NE(sdk.EdittimeProperties, nullptr);
    EXPECT_EQ(sdk.EdittimeProperties[2].hostType, 1012u);
    EXPECT_EQ(sdk.MainRecord, &host.record);
}

TEST_F(Entry, MissingDefinitionGivesOneBoxAndFails) {
    // With the resource gone and no file beside the module, both sources of a definition are
    // missing.
    Sim::RemoveResource(Sim::kModule, "TARN", 102);
    TestHost host;
    EXPECT_EQ(Initialize(&host.record, 0), -1);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                              "Couldn't find JSON - Quillmoth | JSON file for Quillmoth not "
                              "found on disk or in MFX resources"});
    EXPECT_EQ(Tarn::SDKPointer, nullptr);

    // The host is not expected to ask now, but an answer must not crash or read garbage.
    RecordBytes record;
    // The call answers 1 even without a definition. Because the record starts as 0xAB bytes, the
    // zeros below prove that the pointer, the count and the identifier were written and not just
    // left.
    EXPECT_EQ(GetRunObjectInfos(&host.record, record.info()), 1);
    EXPECT_EQ(record.U32(4), 0u);
    EXPECT_EQ(record.U16(14), 0u);
    EXPECT_EQ(record.U32(28), 0u);
}

TEST_F(Entry, DefinitionThatDoesNotParseShowsTheReadersMessage) {
    // The doubled comma is what breaks the text; the identifier before it is well formed.
    const std::string text = "{\"Identifier\": \"QMTH\",, }";
    Sim::SetFile(kDefinitionBeside, text);
    char expected[256] = {};
    // The same text is parsed here to obtain the reader's own message, so the expected box follows
    // the parser's wording and position instead of repeating them by hand.
    ASSERT_EQ(Kestrune::ParseJSON(text.c_str(), text.size(), expected, sizeof expected), nullptr);

    TestHost host;
    EXPECT_EQ(Initialize(&host.record, 0), -1);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Error parsing JSON - Quillmoth | JSON file "
                                                   "for Quillmoth couldn't be parsed:\n" +
                                                   std::string(expected)});
    EXPECT_EQ(Tarn::SDKPointer, nullptr);
}

TEST_F(Entry, DefinitionCopyThatCannotBeAllocatedIsReportedWithItsSize) {
    Sim::SetFile(kDefinitionBeside, Definition("\"QMTH\"", ""));
    // The copy needs one byte more than the text for the terminating zero. This definition is 56
    // characters long, so 57 bytes are asked for and named in the box.
    const size_t bytes = Definition("\"QMTH\"", "").size() + 1;
    void* (*const allocator)(size_t) = Kestrune::DefinitionCopyAllocator;
    // Static, because a lambda that is to become a plain function pointer can't capture a local
    // variable.
    static size_t asked = 0;
    Kestrune::DefinitionCopyAllocator = [](size_t n) -> void* {
        asked = n;
        return nullptr;
    };
    TestHost host;
    const int32_t result = Initialize(&host.record, 0);
    // The allocator is put back before the first check, so the checks and whatever runs after them
    // never meet the failing one. That is also why the result is stored first.
    Kestrune::DefinitionCopyAllocator = allocator;
    EXPECT_EQ(result, -1);
    EXPECT_EQ(asked, bytes);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Out of memory - Quillmoth | JSON file for "
                                                   "Quillmoth couldn't allocate " +
                                                   std::to_string(bytes) + " bytes while loading"});
    EXPECT_EQ(Tarn::SDKPointer, nullptr);
}

TEST_F(Entry, SecondInitializeKeepsTheFirstDefinition) {
    Sim::SetFile(kDefinitionBeside, Definition("\"ABCD\"", "\"Actions\": [{}]"));
    TestHost host;
    ASSERT_EQ(Initialize(&host.record, 0), 0);
    Tarn::SDK* first = Tarn::SDKPointer;
    Kestrune::json_value* firstTree = first->Json;

    // The replacement differs in identifier and in number of actions, so a mix of old and new
    // definition would show in the record: it must still say ABCD and 1, not WXYZ and 3.
    Sim::SetFile(kDefinitionBeside, Definition("\"WXYZ\"", "\"Actions\": [{}, {}, {}]"));
    ASSERT_EQ(Initialize(&host.record, 0), 0);
    EXPECT_EQ(Tarn::SDKPointer, first);
    EXPECT_EQ(first->Json, firstTree);

    RecordBytes record;
    GetRunObjectInfos(&host.record, record.info());
    // The identifier is four bytes without a terminator, so the length has to be given.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.bytes + 28), 4), "ABCD");
    EXPECT_EQ(record.U16(14), 1u);
}

TEST_F(Entry, SecondInitializeStillReportsItsOwnFailures) {
    TestHost host;
    ASSERT_EQ(Initialize(&host.record, 0), 0);
    // The second call doesn't stop at the definition already kept. It reads the file again, and an
    // array that is never closed makes it fail with a box of its own.
    Sim::SetFile(kDefinitionBeside, "[");
    Sim::ClearBoxes();
    EXPECT_EQ(Initialize(&host.record, 0), -1);
    EXPECT_EQ(Sim::Boxes().size(), 1u);
}

// The second argument of Initialize asks for quiet mode. The handler slot has to be still empty
// afterwards, unlike in the editor case below.
TEST_F(Entry, QuietModeInstallsNoInvalidParameterHandler) {
    TestHost host(Mode::BuiltApp);
    ASSERT_EQ(Initialize(&host.record, 1), 0);
    EXPECT_EQ(Kestrune::RunMode, Kestrune::RunModes::Quiet);
    EXPECT_EQ(Os::GetInvalidParameterHandler(), nullptr);
}

TEST_F(Entry, EditorInstallsTheHandlerOnlyWhenNoneIsInstalled) {
    TestHost host;
    ASSERT_EQ(Initialize(&host.record, 0), 0);
    EXPECT_EQ(Os::GetInvalidParameterHandler(), &Kestrune_Invalid_Parameter);
}

namespace {
// The body is empty because the test compares only the address.
void OwnHandler(const char16_t*, const char16_t*, const char16_t*, uint32_t, uintptr_t) {}
} // namespace

TEST_F(Entry, EditorKeepsAHandlerTheProcessAlreadyHas) {
    // This must come before Initialize, which decides at that moment whether the slot is free.
    Os::SetInvalidParameterHandler(&OwnHandler);
    TestHost host;
    ASSERT_EQ(Initialize(&host.record, 0), 0);
    EXPECT_EQ(Os::GetInvalidParameterHandler(), &OwnHandler);
}

TEST_F(Entry, LanguageWithoutActionsGivesOneNullSlot) {
    Sim::SetFile(kDefinitionBeside, Definition("\"QMTH\"", "\"Conditions\": [{}]"));
    TestHost host;
    ASSERT_EQ(Initialize(&host.record, 0), 0);
    Tarn::SDK& sdk = *Tarn::SDKPointer;
    ASSERT_NE(sdk.ActionFunctions, nullptr);
    EXPECT_EQ(sdk.ActionFunctions[0], nullptr);
    EXPECT_TRUE(Tarn::ActionLinks.empty());

    RecordBytes record;
    GetRunObjectInfos(&host.record, record.info());
    EXPECT_EQ(record.U16(14), 0u);
    EXPECT_EQ(record.U16(12), 1u);
    EXPECT_EQ(record.U16(18), 40u); // no properties
}

TEST_F(Entry, DefinitionWithoutALanguageBlockBuildsNoTables) {
    // Both values are texts, so there is no object that could serve as a language. Initialize
    // still answers 0 and reports the problem in a box; the tables stay null and the counts 0.
    Sim::SetFile(kDefinitionBeside, "{\"Identifier\": \"QMTH\", \"Dependencies\": \"\"}");
    TestHost host;
    ASSERT_EQ(Initialize(&host.record, 0), 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                              "Internal JSON error - Quillmoth | The JSON parser could not find "
                              "a JSON object to use for current language."});
    Tarn::SDK& sdk = *Tarn::SDKPointer;
    EXPECT_EQ(sdk.ActionFunctions, nullptr);
    EXPECT_EQ(sdk.ConditionFunctions, nullptr);
    EXPECT_EQ(sdk.ExpressionFunctions, nullptr);
    EXPECT_TRUE(sdk.ActionInfos.empty());

    RecordBytes record;
    EXPECT_EQ(GetRunObjectInfos(&host.record, record.info()), 1);
    EXPECT_EQ(record.U32(0), 0u);
    EXPECT_EQ(record.U16(12), 0u);
    EXPECT_EQ(record.U16(14), 0u);
    EXPECT_EQ(record.U16(16), 0u);
}

TEST_F(Entry, IdentifierBytesForShortAndMissingTexts) {
    const struct {
        const char* identifier;
        // The four bytes read as one low-byte-first number. "QM" gives 0x4D51 with two zero bytes
        // above it, and "QMTHX" loses its fifth letter.
        uint32_t expected;
    } cases[] = {
        {"\"QM\"", 'Q' | 'M' << 8},
        {"\"\"", 0},
        {"1234", 0}, // not a text
        {"\"QMTHX\"", 'Q' | 'M' << 8 | 'T' << 16 | uint32_t('H') << 24},
    };
    // One process per test: the definition of the first Initialize is the one kept, so
    // only the first case can go through Initialize here; the others go through the
    // same path on a fresh bare object.
    TestHost host;
    Sim::SetFile(kDefinitionBeside, Definition(cases[0].identifier, ""));
    ASSERT_EQ(Initialize(&host.record, 0), 0);
    Tarn::SDK* sdk = Tarn::SDKPointer;
    for (const auto& c : cases) {
        const std::string text = Definition(c.identifier, "");
        Kestrune::json_value* root = Kestrune::ParseJSON(text.c_str(), text.size(), nullptr, 0);
        ASSERT_NE(root, nullptr);
        Kestrune::json_value* kept = sdk->Json;
        sdk->Json = root;
        RecordBytes record;
        GetRunObjectInfos(&host.record, record.info());
        // This check must not leave the loop when it fails, or the borrowed tree would stay in the
        // SDK object.
        EXPECT_EQ(record.U32(28), c.expected) << c.identifier;
        // The kept tree goes back before the borrowed one is freed; in the other order the SDK
        // object would point at freed memory for a moment.
        sdk->Json = kept;
        Kestrune::FreeJSON(root);
    }
}

// The size's box for an unknown property type needs memory for the name; without it the
// record is still filled and nothing is thrown at the host.
TEST_F(Entry, RunObjectInfoWithoutMemory) {
    Sim::SetFile(kDefinitionBeside,
                 Definition("\"QMTH\"", "\"Properties\": [{\"Type\": \"A type nobody knows\", "
                                        "\"Title\": \"ab\"}]"));
    TestHost host(Mode::BuiltApp);
    ASSERT_EQ(Initialize(&host.record, 0), 0);
    RecordBytes record;
    int16_t answer = 0;
    bool threw = false;
    {
        // Allocation fails only inside these braces. The answer and the flag are plain locals
        // declared outside, so the checks run when memory is available again.
        FailingNew::NoMemory lack;
        try {
            answer = GetRunObjectInfos(&host.record, record.info());
        } catch (...) {
            threw = true;
        }
    }
    EXPECT_FALSE(threw);
    EXPECT_EQ(answer, 1);
    // The sum is 50: the 40 of a definition without properties plus 10 for this one property. The
    // failed box must not change the size.
    EXPECT_EQ(record.U16(18), 40u + 1 + 7 + 2);
    EXPECT_EQ(record.U16(32), 2u);
}

// It is the missing output record that is refused, before and after Initialize alike. A null main
// record with a valid output record is answered with 1.
TEST_F(Entry, NullRecordIsRefused) {
    EXPECT_EQ(GetRunObjectInfos(nullptr, nullptr), 0);
    TestHost host;
    ASSERT_EQ(Initialize(&host.record, 0), 0);
    EXPECT_EQ(GetRunObjectInfos(&host.record, nullptr), 0);
}

TEST_F(Entry, IconIsImportedThroughTheImageFilter) {
    TestHost host;
    ASSERT_EQ(Initialize(&host.record, 0), 0);
    Host::Surface* icon = Tarn::SDKPointer->Icon;
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(Mmfs2_Width(icon), 32);
    EXPECT_EQ(Mmfs2_Height(icon), 32);
}

// A host without the filter service is no error: the surface is created and stays at width 0, and
// no box is shown.
TEST_F(Entry, WithoutAnImageFilterTheIconStaysEmpty) {
    TestHost host(Mode::Editor, false);
    ASSERT_EQ(Initialize(&host.record, 0), 0);
    EXPECT_TRUE(Sim::Boxes().empty());
    Host::Surface* icon = Tarn::SDKPointer->Icon;
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(Mmfs2_Width(icon), 0);
}

namespace {

// A PNG signature and header with the given bit depth, then nothing decodable. The icon
// is loaded once per process, so each depth gets a test of its own.
std::string UndecodablePng(uint8_t depth) {
    // The length is given because the literal contains zero bytes, at the first of which a plain
    // conversion would stop. It covers 8 bytes of signature, 8 of chunk length and name, and 8 of
    // width and height, each 0x20, so 32.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x20\0\0\0\x20", 24);
    return png + std::string(1, static_cast<char>(depth)) + std::string(17, '\0');
}

// Puts the broken icon beside the module, runs Initialize in editor mode and expects exactly one
// box. A bad icon must not make Initialize fail.
void ExpectIconBox(uint8_t depth, const std::string& text) {
    Sim::SetFile(kIconBeside, UndecodablePng(depth));
    TestHost host;
    ASSERT_EQ(Initialize(&host.record, 0), 0);
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{"Failed to load ext icon - Quillmoth | " + text});
    // The icon surface exists even so: the editor can still be given a (blank) icon.
    EXPECT_NE(Tarn::SDKPointer->Icon, nullptr);
}

} // namespace

TEST_F(Entry, IconOfTooSmallABitDepthIsReportedWithIt) {
    ExpectIconBox(2, "Quillmoth's Icon.png uses a bit depth of 2, which is too small.");
}

// A depth of 8 gets past the check that rejects 2, so the failure comes from decoding and the box
// names no depth.
TEST_F(Entry, IconThatDoesNotDecodeIsReported) {
    ExpectIconBox(8, "Quillmoth's Icon.png failed to load.");
}

TEST_F(Entry, LoadObjectAdoptsTheRecordAndRefreshesInTheEditor) {
    TestHost host;
    ASSERT_EQ(Initialize(&host.record, 0), 0);
    // Initialize may have called the host already; clearing the list makes the counts below cover
    // LoadObject alone.
    HostCalls().clear();

    TestHost other;
    other.record.MainWindow = reinterpret_cast<void*>(0x4321);
    int edData = 0;
    EXPECT_EQ(LoadObject(&other.record, u"ignored.mfa", &edData, 0), 0);
    EXPECT_EQ(Tarn::SDKPointer->MainRecord, &other.record);
    EXPECT_EQ(Kestrune::MainWindow, reinterpret_cast<void*>(0x4321));
    // The size must be certain before the first entry is read. The one call has to carry the edit
    // data pointer given to LoadObject, and UnloadObject must not add another.
    ASSERT_EQ(HostCalls().size(), 1u);
    EXPECT_EQ(HostCalls()[0].edPtr, &edData);
    EXPECT_EQ(HostCalls()[0].function, 18);

    UnloadObject(&other.record, &edData, 0);
    EXPECT_EQ(HostCalls().size(), 1u);
    EXPECT_EQ(Free(&other.record), 0);
}

TEST_F(Entry, LoadObjectOutsideTheEditorSendsNothing) {
    TestHost host(Mode::BuiltApp);
    ASSERT_EQ(Initialize(&host.record, 0), 0);
    ASSERT_EQ(Kestrune::RunMode, Kestrune::RunModes::BuiltApp);
    HostCalls().clear();
    int edData = 0;
    EXPECT_EQ(LoadObject(&host.record, nullptr, &edData, 0), 0);
    EXPECT_TRUE(HostCalls().empty());
    // A null record is answered with 0 and ignored, so the record adopted by the call before it
    // stays current.
    EXPECT_EQ(LoadObject(nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(Tarn::SDKPointer->MainRecord, &host.record);
}

TEST_F(Entry, LoadReportNamesTheDefinitionBesideTheModule) {
    Sim::SetFile(kDefinitionBeside, Definition("\"QMTH\"", ""));
    TestHost host;
    ASSERT_EQ(Initialize(&host.record, 0), 0);

    KestruneLoadReport report{};
    EXPECT_EQ(Kestrune_GetLoadReport(nullptr), -1);
    // The caller states the size of its structure before the call. One byte too few is refused
    // with -1, just like a null pointer.
    report.size = sizeof report - 1;
    EXPECT_EQ(Kestrune_GetLoadReport(&report), -1);
    report.size = sizeof report;
    ASSERT_EQ(Kestrune_GetLoadReport(&report), 0);
    EXPECT_EQ(report.runMode, 2u);
    EXPECT_EQ(report.isWine, 0u);
    EXPECT_EQ(report.isFusion25, 1u);
    EXPECT_EQ(std::u16string(report.languageCode), u"EN");
    EXPECT_EQ(Narrow(report.definitionPath), kDefinitionBeside);
}

TEST_F(Entry, LoadReportIsEmptyForTheEmbeddedDefinition) {
    TestHost host(Mode::BuiltApp);
    ASSERT_EQ(Initialize(&host.record, 0), 0);
    KestruneLoadReport report{};
    report.size = sizeof report;
    ASSERT_EQ(Kestrune_GetLoadReport(&report), 0);
    EXPECT_EQ(report.runMode, 0u);
    // The path is filled in only for a definition read from disk, so an empty one is how a reader
    // of the report recognises the embedded definition.
    EXPECT_EQ(report.definitionPath[0], u'\0');
}

namespace {

// The report of the size tools ask for, after an Initialize that succeeded.
KestruneLoadReport ReportAfterInitialize(TestHost& host) {
    EXPECT_EQ(Initialize(&host.record, 0), 0);
    KestruneLoadReport report{};
    report.size = sizeof report;
    EXPECT_EQ(Kestrune_GetLoadReport(&report), 0);
    return report;
}

} // namespace

// The test build names every host function and the stand-in exports them all; a caller of
// the report's first size gets its first fields and nothing written past them.
TEST_F(Entry, LoadReportCountsTheHostFunctionsAndTakesItsFirstSize) {
    TestHost host;
    const KestruneLoadReport report = ReportAfterInitialize(host);
    EXPECT_EQ(report.hostFunctionsNamed, 11u);
    EXPECT_EQ(report.hostFunctionsFound, 11u);

    KestruneLoadReport first{};
    first.size = kKestruneLoadReportFirstSize;
    first.hostFunctionsNamed = first.hostFunctionsFound = 0xA5A5A5A5;
    ASSERT_EQ(Kestrune_GetLoadReport(&first), 0);
    EXPECT_EQ(std::u16string(first.languageCode), u"EN");
    EXPECT_EQ(first.hostFunctionsNamed, 0xA5A5A5A5u);
    EXPECT_EQ(first.hostFunctionsFound, 0xA5A5A5A5u);
}

TEST_F(Entry, LoadReportCountsOnlyTheHostFunctionsTheHostHas) {
    Sim::HideLibraryOrdinal("mmfs2.dll", 902); // NewSurface
    TestHost host;
    const KestruneLoadReport report = ReportAfterInitialize(host);
    EXPECT_EQ(report.hostFunctionsNamed, 11u);
    EXPECT_EQ(report.hostFunctionsFound, 10u);
}

namespace {

// The text is the whole definition file. The name becomes part of the test's name, so it must be
// unique in the list and consist of letters, digits or underscores.
struct OddDefinition {
    const char* name;
    const char* text;
};

class OddDefinitions : public EntryFixture, public ::testing::WithParamInterface<OddDefinition> {};

} // namespace

// Whatever the definition holds, Initialize answers and the record never promises the host
// more slots than a table has.
TEST_P(OddDefinitions, NeverCrashAndReportOnlyBuiltSlots) {
    Sim::SetFile(kDefinitionBeside, GetParam().text);
    TestHost host;
    const int32_t result = Initialize(&host.record, 0);
    EXPECT_TRUE(result == 0 || result == -1);

    RecordBytes record;
    ASSERT_EQ(GetRunObjectInfos(&host.record, record.info()), 1);
    // Each pair says where the table address and its slot count stand in the record.
    const struct { size_t pointerOffset, countOffset; } kinds[] = {{0, 12}, {4, 14}, {8, 16}};
    for (const auto& kind : kinds) {
        const auto* table =
            reinterpret_cast<const void* const*>(uintptr_t(record.U32(kind.pointerOffset)));
        const uint32_t count = record.U16(kind.countOffset);
        // A null table is acceptable only with a count of 0. Otherwise the promised slots must be
        // filled and the one after them must be the null end.
        if (!table) {
            EXPECT_EQ(count, 0u);
            continue;
        }
        for (uint32_t i = 0; i < count; ++i)
            EXPECT_NE(table[i], nullptr);
        EXPECT_EQ(table[count], nullptr);
    }
    // Loading and freeing must also work after an Initialize that answered -1.
    EXPECT_EQ(LoadObject(&host.record, nullptr, nullptr, 0), 0);
    EXPECT_EQ(Free(&host.record), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Entry, OddDefinitions,
    ::testing::Values(
        OddDefinition{"Empty", ""}, OddDefinition{"RootArray", "[1, 2, {\"Actions\": [{}]}]"},
        OddDefinition{"RootNumber", "42"}, OddDefinition{"EmptyObject", "{}"},
        OddDefinition{"ListsAsObjects",
                      "{\"L\": {\"About\": {\"Name\": \"x\"}, \"Actions\": {\"a\": 1, \"b\": 2}, "
                      "\"Conditions\": \"text\", \"Expressions\": 7}}"},
        OddDefinition{"EntriesNotObjects",
                      "{\"L\": {\"About\": {\"Name\": \"x\"}, \"Actions\": [1, \"a\", null], "
                      "\"Conditions\": [[]], \"Expressions\": [{}, 3]}}"},
        OddDefinition{"MenusAndPropertiesWrong",
                      "{\"L\": {\"About\": {\"Name\": \"x\"}, \"ActionMenu\": 5, "
                      "\"ConditionMenu\": [[[[]]]], \"Properties\": [1, {\"Type\": 3}]}}"},
        OddDefinition{"IdentifierNotText", "{\"Identifier\": {\"x\": 1}, \"L\": {}}"}),
    [](const ::testing::TestParamInfo<OddDefinition>& info) { return info.param.name; });

// No host record exists at all here. Whether Initialize succeeds is left open, but the calls that
// follow it must still give their normal answers.
TEST_F(Entry, NullMainRecordIsSurvived) {
    const int32_t result = Initialize(nullptr, 0);
    EXPECT_TRUE(result == 0 || result == -1);
    RecordBytes record;
    EXPECT_EQ(GetRunObjectInfos(nullptr, record.info()), 1);
    EXPECT_EQ(LoadObject(nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(Free(nullptr), 0);
}
