// Message boxes, log lines, the invalid-parameter handler and UTF conversion, seen
// through the simulated OS's record of boxes and debugger lines.
#include "framework/base/diagnostics.h"
#include "framework/base/module_state.h"
#include "platform/os.h"
#include "platform/sim/sim_control.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace Kestrune;

namespace {

// The box tests for unformattable messages compare against this one text. It replaces the whole
// message, while the caller's title stays on the box.
const std::u16string kFormatFailure =
    u"Failed to format a message box. Contact extension developer.";

// Run mode, main thread ID, main window and the Wine flag are globals that outlive a test, so
// SetUp puts each back to a known start: a built app, no owner window and a thread ID of 0.
class DiagnosticsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Sim::Reset();
        RunMode = RunModes::BuiltApp;
        MainThreadID = 0;
        MainWindow = nullptr;
        IsWine = false;
    }
    void TearDown() override { RunMode = RunModes::BuiltApp; }

    // Makes the calling test's thread count as the editor's main thread. Both settings are needed,
    // since a box from another thread or in another run mode keeps the flags it was given.
    void BeEditorMainThread() {
        RunMode = RunModes::Editor;
        MainThreadID = Os::CurrentThreadId();
    }
};

// ---------------------------------------------------------------------------------
// Message boxes
// ---------------------------------------------------------------------------------

TEST_F(DiagnosticsTest, BoxCarriesSuffixedTitleOwnerAndFormattedText) {
    int owner = 0;
    // The address of a local int is enough as a window, because the test only compares the pointer
    // recorded with the box.
    MainWindow = reinterpret_cast<Os::Window*>(&owner);
    // Here %s takes UTF-16 text and %hs takes 8-bit text read as UTF-8, so the bytes C3 A9 arrive
    // as the single unit U+00E9. With no answer queued, the simulated box answers 1.
    EXPECT_EQ(ErrorBox(u"Couldn't find JSON", u"Invalid file extension %s (%hs, %zu)", u"json",
                       "caf\xC3\xA9", size_t(4)),
              1);
    const auto boxes = Sim::Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, u"Couldn't find JSON - Quillmoth");
    EXPECT_EQ(boxes[0].text, u"Invalid file extension json (caf\u00e9, 4)");
    EXPECT_EQ(boxes[0].flags, 0x10u);
    EXPECT_EQ(boxes[0].owner, static_cast<void*>(&owner));
    EXPECT_EQ(TitleSuffix(), u" - Quillmoth");
}

TEST_F(DiagnosticsTest, HelpersPassTheirFlagsAndTheAnswer) {
    // Answers are used up in the order the boxes appear, so 6 and 7 go to the two yes/no boxes and
    // come back as kBoxAnswerYes and kBoxAnswerNo.
    Sim::QueueBoxAnswers({1, 1, 1, 6, 7});
    EXPECT_EQ(ErrorBox(u"T", u"x"), 1);
    EXPECT_EQ(InfoBox(u"T", u"x"), 1);
    EXPECT_EQ(WarningBox(u"T", u"x"), 1);
    EXPECT_EQ(WarningYesNoBox(u"T", u"x"), kBoxAnswerYes);
    EXPECT_EQ(WarningYesNoBox(u"T", u"x"), kBoxAnswerNo);
    const auto boxes = Sim::Boxes();
    ASSERT_EQ(boxes.size(), 5u);
    // The yes/no box differs from the plain warning only in its buttons: 0x30 is the warning icon,
    // and 4 adds Yes and No, which gives 0x34.
    const uint32_t expected[] = {0x10, 0x40, 0x30, 0x34, 0x34};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(boxes[i].flags, expected[i]) << i;
}

TEST_F(DiagnosticsTest, EditorMainThreadBoxesAreTaskModalAndForeground) {
    BeEditorMainThread();
    // A request without a modality gains the task-modal bit 0x2000 and the foreground bit 0x10000,
    // so 0x10 becomes 0x12010. One that already names system or task modality gains neither bit:
    // 0x2010 stays 0x2010, without the foreground bit.
    struct {
        uint32_t requested, shown;
    } cases[] = {
        {0x10, 0x12010},
        {0x34, 0x12034},
        {0x10 | kBoxSystemModal, 0x1010},    // already modal: kept
        {0x10 | kBoxTaskModal, 0x2010},      // already modal: kept
        {0x10 | kBoxSetForeground, 0x12010}, // OR, not add: no carry into 0x20000
    };
    for (const auto& c : cases) {
        Sim::ClearBoxes();
        ShowMessageBox(u"T", c.requested, u"x");
        ASSERT_EQ(Sim::Boxes().size(), 1u);
        EXPECT_EQ(Sim::Boxes()[0].flags, c.shown) << std::hex << c.requested;
    }
}

TEST_F(DiagnosticsTest, OtherThreadsAndOtherModesKeepTheirFlags) {
    BeEditorMainThread();
    // The worker is joined before the mode changes, so its box is recorded first and is shown
    // while the mode is still Editor. Only the thread differs from the main-thread case here, and
    // only the mode differs in the next call.
    std::thread([] { ErrorBox(u"T", u"from a worker"); }).join();
    RunMode = RunModes::RunFromEditor;
    ErrorBox(u"T", u"main thread, not the editor");
    const auto boxes = Sim::Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].flags, 0x10u);
    EXPECT_NE(boxes[0].threadId, MainThreadID);
    EXPECT_EQ(boxes[1].flags, 0x10u);
}

TEST_F(DiagnosticsTest, UnformattableTextShowsTheFixedFailure) {
    BeEditorMainThread(); // the failure box keeps plain 0x10 even here
    const std::u16string tooLong(5000, u'x');
    // The boxes are shown while this array is being initialised. A braced list is evaluated from
    // left to right, so results[i] and boxes[i] belong to the same call.
    struct {
        const char* what;
        int32_t answer;
    } results[] = {
        {"empty format", ErrorBox(u"Empty", u"")},
        {"empty result", InfoBox(u"Empty", u"%s", u"")},
        {"mismatched argument", InfoBox(u"Empty", u"%d", u"text")},
        {"too long for 4096 units", InfoBox(u"Empty", u"%s", tooLong)},
    };
    const auto boxes = Sim::Boxes();
    ASSERT_EQ(boxes.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        // A message that can't be formatted answers 2 whichever helper was called, whereas a
        // message that is shown gets the simulated default of 1.
        EXPECT_EQ(results[i].answer, 2) << results[i].what;
        EXPECT_EQ(boxes[i].text, kFormatFailure) << results[i].what;
        EXPECT_EQ(boxes[i].title, u"Empty - Quillmoth") << results[i].what;
        EXPECT_EQ(boxes[i].flags, 0x10u) << results[i].what;
    }
    EXPECT_EQ(Sim::DebugBreakCount(), 0) << "no debugger, no break";
}

TEST_F(DiagnosticsTest, FailureBreaksIntoAnAttachedDebugger) {
    // The break belongs to the failure alone: the count rises to 1 on the empty message and stays
    // at 1 when the next message formats.
    Sim::SetDebuggerPresent(true);
    EXPECT_EQ(ErrorBox(u"T", u""), 2);
    EXPECT_EQ(Sim::DebugBreakCount(), 1);
    EXPECT_EQ(ErrorBox(u"T", u"fine"), 1);
    EXPECT_EQ(Sim::DebugBreakCount(), 1);
}

TEST_F(DiagnosticsTest, LongestTextThatFitsIsShown) {
    // 4095 units and the terminator exactly fill the 4096 units a message may take. One more unit
    // is already too long, as the next test shows.
    const std::u16string longest(4095, u'y');
    ErrorBox(u"T", u"%s", longest);
    ASSERT_EQ(Sim::Boxes().size(), 1u);
    EXPECT_EQ(Sim::Boxes()[0].text, longest);
}

TEST_F(DiagnosticsTest, TooLongTextShowsTheHandlerBoxFirst) {
    // With the handler installed, the overflow is reported while the text is still being
    // formatted. The handler's box therefore comes before the caller's failure box, and the call
    // still returns 2.
    Os::SetInvalidParameterHandler(Kestrune_Invalid_Parameter);
    const std::u16string tooLong(4096, u'x');
    EXPECT_EQ(WarningBox(u"Caller", u"%s", tooLong), 2);
    const auto boxes = Sim::Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, u"Invalid parameter crash! - Quillmoth");
    EXPECT_EQ(boxes[0].text,
              u"Intercepted a crash from invalid parameter in a CRT function.\nIf you're a Fusion "
              u"extension developer, attach a debugger now for information.\nOtherwise, the "
              u"program will attempt to continue.");
    EXPECT_EQ(boxes[0].flags, 0x10u);
    EXPECT_EQ(boxes[1].title, u"Caller - Quillmoth");
    EXPECT_EQ(boxes[1].text, kFormatFailure);
    const auto lines = Sim::DebugLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text16,
              u"CRT invalid parameter crash - since it's not Debug, no trace information.");
    // Removes the handler, with which a too-long message shows two boxes instead of the single one
    // that UnformattableTextShowsTheFixedFailure counts on.
    Os::SetInvalidParameterHandler(nullptr);
}

// ---------------------------------------------------------------------------------
// Log lines
// ---------------------------------------------------------------------------------

std::u16string OnlyWideLine() {
    // Checks that exactly one line was written, and in its wide form, before handing it back. The
    // checks are EXPECT ones because ASSERT can't be used in a function that returns a value, so
    // the early return is what keeps lines[0] from being read when there is no line.
    const auto lines = Sim::DebugLines();
    EXPECT_EQ(lines.size(), 1u);
    if (lines.size() != 1) return u"";
    EXPECT_TRUE(lines[0].wide);
    return lines[0].text16;
}

TEST_F(DiagnosticsTest, LogLineWritesTheFormattedLine) {
    LogLine(6, u"Bad key %hs at %d.\n", "name", 3);
    EXPECT_EQ(OnlyWideLine(), u"Bad key name at 3.\n");
}

TEST_F(DiagnosticsTest, TruncatedLogLineKeepsItsLineEnding) {
    const std::u16string body(3000, u'a');
    // A line that is too long is cut to 2030 units whatever its ending. The mark takes 15 units
    // and CR LF two, so the longest result is 2030 + 15 + 2 = 2047; with LF it is 2046, and with
    // no ending 2045.
    struct {
        const char* what;
        std::u16string format;
        std::u16string ending;
    } cases[] = {
        {"CR LF", body + u"\r\n", u"... [truncated]\r\n"},
        {"LF", body + u"\n", u"... [truncated]\n"},
        {"none", body, u"... [truncated]"},
    };
    for (const auto& c : cases) {
        Sim::ClearDebugLines();
        LogLine(0, c.format.c_str());
        const std::u16string line = OnlyWideLine();
        EXPECT_EQ(line.size(), 2030 + c.ending.size()) << c.what;
        EXPECT_EQ(line.substr(0, 2030), std::u16string(2030, u'a')) << c.what;
        EXPECT_EQ(line.substr(2030), c.ending) << c.what;
    }
}

TEST_F(DiagnosticsTest, TruncationFollowsTheFormatNotTheArguments) {
    // The formatted text is 3002 units long, so its own CR LF lies far beyond the cut. The ending
    // still appears after the mark because it is taken from the end of the format.
    const std::u16string argument(3000, u'b');
    LogLine(0, u"%s\r\n", argument);
    const std::u16string line = OnlyWideLine();
    ASSERT_EQ(line.size(), 2047u);
    EXPECT_EQ(line.substr(2030), u"... [truncated]\r\n");
}

TEST_F(DiagnosticsTest, LogLineOfExactlyTheCapacityIsNotCut) {
    // 2047 units is the longest line that goes out whole. It has the same length as a cut line
    // with its mark and CR LF, so the length alone doesn't tell the two apart.
    const std::u16string full(2047, u'c');
    LogLine(0, u"%s", full);
    EXPECT_EQ(OnlyWideLine(), full);
}

TEST_F(DiagnosticsTest, LogLineWithABadFormatWritesTheFormat) {
    // The text doesn't fit %d and nothing is left for %s. The format is then written as it stands,
    // placeholders included, so the line isn't lost.
    LogLine(6, u"Count %d of %s\n", u"oops");
    EXPECT_EQ(OnlyWideLine(), u"Count %d of %s\n");
}

TEST_F(DiagnosticsTest, UnderWineTheLineIsUtf8) {
    // Under Wine the line is recorded as 8-bit text, so text8 is compared instead of text16. The
    // characters need two, three and four bytes in UTF-8, and the surrogate pair of U+1F600 must
    // come out as one four-byte sequence.
    IsWine = true;
    LogLine(6, u"caf\u00e9 %s \U0001F600\n", u"\u20ac");
    const auto lines = Sim::DebugLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FALSE(lines[0].wide);
    EXPECT_EQ(lines[0].text8, "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\n");
}

TEST_F(DiagnosticsTest, ConcurrentLogLinesStayWhole) {
    constexpr int kThreads = 8, kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            // Each thread has its own filler letter, so a line holding text from two threads shows
            // up as a wrong letter. The checks below read the thread number from the first
            // character and the filler from the third, so kThreads must not exceed 10.
            const std::u16string filler(300, static_cast<char16_t>(u'A' + t));
            for (int i = 0; i < kLines; ++i)
                LogLine(0, u"%d:%s:%d", t, filler, i);
        });
    for (auto& thread : threads)
        thread.join();
    const auto lines = Sim::DebugLines();
    ASSERT_EQ(lines.size(), size_t(kThreads * kLines));
    for (const auto& line : lines) {
        const char16_t* text = line.text16.c_str();
        const int t = text[0] - u'0';
        ASSERT_TRUE(t >= 0 && t < kThreads);
        EXPECT_EQ(line.text16.substr(2, 300), std::u16string(300, static_cast<char16_t>(u'A' + t)));
    }
}

TEST_F(DiagnosticsTest, TraceLineWritesNothing) {
    TraceLine(u"PreSmartPropertyReader: %d", 1);
    EXPECT_TRUE(Sim::DebugLines().empty());
}

// Where this build checks trace lines, one whose format does not fit its arguments stops
// the program rather than waiting for the build that prints it.
TEST(DiagnosticsDeathTest, ATraceLineThatDoesNotFitItsArgumentsStops) {
#ifdef KESTRUNE_CHECK_TRACE
    // The argument is 8-bit text where %s expects UTF-16. EXPECT_DEATH runs the call in a child
    // process and looks for the message in what that process writes to stderr.
    EXPECT_DEATH(TraceLine(u"title %s", "an 8-bit text"), "TraceLine format does not fit");
#else
    GTEST_SKIP() << "trace lines are not checked in this build";
#endif
}

TEST_F(DiagnosticsTest, AStoppedExceptionLeavesALineNamingWhere) {
    LogSwallowedException(u"GetPropValue");
    // A null name is allowed and is written as a question mark.
    LogSwallowedException(nullptr);
    const auto lines = Sim::DebugLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text16,
              u"GetPropValue: stopped an exception here so that it does not reach the host.\n");
    EXPECT_EQ(lines[1].text16.substr(0, 2), u"?:");
}

// ---------------------------------------------------------------------------------
// UTF conversion
// ---------------------------------------------------------------------------------

TEST(Utf, Utf8ToWide) {
    // The number of U+FFFD depends on how far the bytes could still begin a valid sequence. E2 82
    // could, so it gives one. C0 never can, so C0 and AF give one each. A0 can't follow ED and 90
    // can't follow F4, so there each byte is replaced by itself. Literals are split before an a
    // because it would otherwise be read as another hex digit of the escape.
    struct {
        const char* what;
        std::string input;
        std::u16string expected;
    } cases[] = {
        {"empty", "", u""},
        {"C3 A9", "\xC3\xA9", u"\u00e9"},
        {"three bytes", "\xE2\x82\xAC", u"\u20ac"},
        {"four bytes to a pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"embedded zero", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"lone continuation",
         "\x80"
         "a",
         u"\uFFFDa"},
        {"cut sequence is one replacement",
         "\xE2\x82"
         "a",
         u"\uFFFDa"},
        {"overlong", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"surrogate code point", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"cut at the end", "ab\xF0\x9F\x98", u"ab\uFFFD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8ToWide(c.input), c.expected) << c.what;
    // A null source gives an empty string even when the length claims five bytes.
    EXPECT_EQ(Utf8ToWide(nullptr, 5), u"");
}

TEST(Utf, WideToUtf8) {
    struct {
        const char* what;
        std::u16string input;
        std::string expected;
    } cases[] = {
        {"empty", u"", ""},
        {"U+00E9", u"\u00e9", "\xC3\xA9"},
        {"pair", u"\U0001F600", "\xF0\x9F\x98\x80"},
        {"lone high surrogate", std::u16string(1, char16_t(0xD800)) + u"a",
         "\xEF\xBF\xBD"
         "a"},
        {"lone low surrogate", std::u16string(1, char16_t(0xDC00)), "\xEF\xBF\xBD"},
        {"embedded zero", std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WideToUtf8(c.input), c.expected) << c.what;
}

TEST(Utf, Utf8ToWideBufferNeverWritesPastItsCapacity) {
    struct {
        const char* what;
        const char* source;
        size_t capacity;
        std::u16string expected;
    } cases[] = {
        {"fits", "caf\xC3\xA9", 8, u"caf\u00e9"},
        {"fits exactly", "caf\xC3\xA9", 5, u"caf\u00e9"},
        {"cut at a whole character", "caf\xC3\xA9", 4, u"caf"},
        {"pair that does not fit", "a\xF0\x9F\x98\x80", 3, u"a"},
        {"pair that fits", "a\xF0\x9F\x98\x80", 4, u"a\U0001F600"},
        {"only the terminator", "abc", 1, u""},
        {"ASCII cut inside its run", "abcdef", 4, u"abc"},
        {"ASCII run exactly filling", "abcd", 5, u"abcd"},
        {"ASCII after a wide character, cut", "\xC3\xA9" "abcd", 4, u"\u00e9ab"},
        {"ASCII between wide characters", "\xC3\xA9" "ab\xC3\xA9", 8, u"\u00e9ab\u00e9"},
        {"null source", nullptr, 4, u""},
    };
    for (const auto& c : cases) {
        char16_t buffer[10];
        // The filler makes a write past the capacity visible, as each unit from c.capacity on must
        // still be #. Capacities in the table must not exceed the ten units of the buffer.
        std::fill(buffer, buffer + 10, u'#');
        EXPECT_EQ(Utf8ToWideBuffer(buffer, c.source, c.capacity), buffer);
        EXPECT_EQ(std::u16string(buffer), c.expected) << c.what;
        for (size_t i = c.capacity; i < 10; ++i)
            EXPECT_EQ(buffer[i], u'#') << c.what << ": unit " << i;
    }
    char16_t untouched = u'#';
    // A capacity of 0 has no room even for the terminator, so nothing is written.
    Utf8ToWideBuffer(&untouched, "abc", 0);
    EXPECT_EQ(untouched, u'#');
}

TEST(Utf, Utf8ToWideAllocGivesATerminatedCopy) {
    struct {
        const char* source;
        std::u16string expected;
    } cases[] = {{"caf\xC3\xA9", u"caf\u00e9"}, {"", u""}, {nullptr, u""}};
    for (const auto& c : cases) {
        // The caller owns the copy and releases it with std::free. A null source also gives an
        // allocated empty string, so the result can be used without a null check.
        char16_t* copy = Utf8ToWideAlloc(c.source);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(std::u16string(copy), c.expected);
        std::free(copy);
    }
}

} // namespace
