// The update check against a real HTTP server on loopback, through the simulated OS's
// POSIX sockets: the request bytes, every answer the server can give, the quiet and the
// reported errors, the opt-out, and the thread's start and end.
#include "tests/support/failing_new.h"
#include "tests/unit/update/update_fixture.h"

#include "framework/services/update_response.h"
#include "simhost/sim_host.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace UpdateTest {
namespace {

using Kestrune::UpdateStatusKind;
using Kind = UpdateStatusKind;

class UpdateCheck : public UpdateFixture {};

// The request is compared whole, so a changed parameter order, an extra header or a different
// encoding fails here. The space in the configuration name must arrive as %20.
TEST_F(UpdateCheck, SendsTheRequestByteForByte) {
    LoopbackServer server(Ok("None"));
    RouteTo(server.Port());
    RunCheck();
    EXPECT_EQ("GET /storage/kestrune_vercheck.php?ext=Quillmoth&build=2&sdkBuild=19"
              "&projConfig=Edittime%20Unicode&tagRes=disabled&tagReg=disabled HTTP/1.1\r\n"
              "Host: " +
                  std::string(Kestrune::UpdateServerHost()) + "\r\nConnection: close\r\n\r\n",
              server.Request());
    EXPECT_EQ(Kind::NothingToReport, Status().kind);
    ExpectNetworkReleased();
}

// One row: the bytes the server sends and the status the check must leave behind. An answer need
// not be valid HTTP, so the rows spell out the status line and headers themselves where Ok() does
// not fit.
struct AnswerCase {
    const char* name;
    std::string answer;
    Kind kind;
    std::u16string message;
    std::u16string url;
    std::string logAfterRequest; // the log after kLogBeforeAnswer; "!" + text: the whole log
};
// GoogleTest finds PrintTo by the argument's type and prints the row's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const AnswerCase& c, std::ostream* out) {
    *out << c.name;
}

std::string Big(char c, size_t count) {
    return std::string(count, c);
}

// In MajorWithAddress the first line of the body becomes url, the keyword line picks MajorUpdate
// and the rest is the message; the logged response begins at the keyword, without the address.
// ReinstallInOtherCase and PlainHttpAddressInCapitals show that the case of keyword and scheme
// does not matter. An address with no keyword after it still sets url, although the answer counts
// as unreadable.
const AnswerCase kAnswers[] = {
    {"None", Ok("None"), Kind::NothingToReport, u"None", u"", "Completed OK. Response:\nNone"},
    {"MajorWithAddress", Ok("https://moorvane.test/quillmoth\nMajor Update:\nBuild 3 is out."),
     Kind::MajorUpdate, u"Build 3 is out.", u"https://moorvane.test/quillmoth",
     "Completed OK. Response:\nMajor Update:\nBuild 3 is out."},
    {"Minor", Ok("Minor Update:\nSmall fixes."), Kind::MinorUpdate, u"Small fixes.", u"",
     "Completed OK. Response:\nMinor Update:\nSmall fixes."},
    {"ReinstallInOtherCase", Ok("REINSTALL NEEDED:\nFiles damaged"), Kind::ReinstallNeeded,
     u"Files damaged", u"", "Completed OK. Response:\nREINSTALL NEEDED:\nFiles damaged"},
    {"SdkUpdate", Ok("SDK Update:\nRebuild with SDK 20"), Kind::SDKUpdate, u"Rebuild with SDK 20",
     u"", "Completed OK. Response:\nSDK Update:\nRebuild with SDK 20"},
    {"ExtDevError", Ok("Ext Dev Error:\nUnknown build"), Kind::ExtDevError, u"Unknown build", u"",
     "Completed OK. Response:\nExt Dev Error:\nUnknown build"},
    {"PlainHttpAddressInCapitals", Ok("HTTP://moorvane.test/x\nMinor Update:\n"), Kind::MinorUpdate,
     u"", u"HTTP://moorvane.test/x", "Completed OK. Response:\nMinor Update:\n"},
    {"Utf8Message", Ok("Minor Update:\nCaf\xC3\xA9 \xE2\x9C\x93"), Kind::MinorUpdate,
     u"Caf\u00e9 \u2713", u"", "Completed OK. Response:\nMinor Update:\nCaf\xC3\xA9 \xE2\x9C\x93"},
    {"ManyChunks", Ok("Major Update:\n" + Big('x', 5000)), Kind::MajorUpdate,
     std::u16string(5000, u'x'), u"", "Completed OK. Response:\nMajor Update:\n" + Big('x', 5000)},
    {"CrLfInBody", Ok("Major Update:\r\nText\r\n"), Kind::CheckError, u"", u"",
     "CR not permitted in update page response.\nMajor Update:\r\nText\r\n"},
    {"NotFound", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", Kind::CheckError, u"", u"",
     "HTTP error  404 Not Found"},
    {"NotHttp11", "HTTP/1.0 200 OK\r\n\r\nNone", Kind::CheckError, u"", u"",
     "Unexpected non-http response:\nHTTP/1.0 200 OK"},
    {"NoLineEnd", "None", Kind::CheckError, u"", u"",
     "End of first line not found. Full raw (non-http) response:\nNone"},
    {"NoHeaderEnd", "HTTP/1.1 200 OK\r\nContent-Length: 4\r\nNone", Kind::CheckError, u"", u"",
     "Malformed HTTP response; end of HTTP header not found."},
    {"Empty", "", Kind::NothingToReport, u"", u"",
     std::string("!The Moorvane update server is offline.\n") + kQuietNote},
    {"UnreadableKeyword", Ok("Maybe later"), Kind::NothingToReport, u"", u"",
     std::string("!Page's response was unreadable.\n") + kQuietNote},
    {"AddressWithoutBody", Ok("https://moorvane.test/only"), Kind::NothingToReport, u"",
     u"https://moorvane.test/only", std::string("!Page's response was unreadable.\n") + kQuietNote},
};

// Each row runs as its own test with its own SetUp, so the log and status of one answer cannot
// leak into the next.
class UpdateAnswers : public UpdateFixture, public ::testing::WithParamInterface<AnswerCase> {};

// The check runs on the test's own thread, so the status can be read without waiting or locking
// once RunCheck returns.
TEST_P(UpdateAnswers, ClassifiesTheServersAnswer) {
    const AnswerCase& c = GetParam();
    LoopbackServer server(c.answer);
    RouteTo(server.Port());
    RunCheck();
    EXPECT_TRUE(server.Served());
    EXPECT_EQ(c.kind, Status().kind);
    EXPECT_EQ(Narrow(c.message), Narrow(Status().message));
    // The length is compared as well as the narrowed text, which pins the number of UTF-16 units:
    // 5000 for ManyChunks, 6 for Utf8Message, whose body has 9 bytes after the keyword line.
    EXPECT_EQ(c.message.size(), Status().message.size());
    EXPECT_EQ(Narrow(c.url), Narrow(Status().url));
    // The quiet rows carry the mark because their log is replaced: it holds the reason and
    // kQuietNote, but not the \"Connecting...\" lines. substr(1) takes the mark off before the
    // comparison. Rows without it expect those lines first.
    if (c.logAfterRequest[0] == '!')
        EXPECT_EQ(c.logAfterRequest.substr(1), Status().log);
    else
        EXPECT_EQ(kLogBeforeAnswer + c.logAfterRequest, Status().log);
    ExpectNetworkReleased();
    EXPECT_TRUE(Sim::Boxes().empty()) << "the thread itself shows nothing";
}

// The name function turns each row's name into part of the test's name, so names must be unique
// and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Server, UpdateAnswers, ::testing::ValuesIn(kAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

// With "ReportAllUpdateCheckErrors=true" the quiet errors become CheckError.
struct ReportedCase {
    const char* name;
    std::string answer;
    std::string log;
};
void PrintTo(const ReportedCase& c, std::ostream* out) {
    *out << c.name;
}

class UpdateReportAll : public UpdateFixture, public ::testing::WithParamInterface<ReportedCase> {};

// The answers are those of the rows Empty and UnreadableKeyword above. With the setting on, the
// kind changes from NothingToReport to CheckError, and kQuietNote gives way to a line with more
// detail. The file is written before the check runs, so the check finds it.
TEST_P(UpdateReportAll, ReportsWhatIsOtherwiseQuiet) {
    Settings("ReportAllUpdateCheckErrors=true\n");
    LoopbackServer server(GetParam().answer);
    RouteTo(server.Port());
    RunCheck();
    EXPECT_EQ(Kind::CheckError, Status().kind);
    EXPECT_EQ(GetParam().log, Status().log);
    EXPECT_TRUE(Status().message.empty());
    ExpectNetworkReleased();
}

INSTANTIATE_TEST_SUITE_P(
    Server, UpdateReportAll,
    ::testing::Values(
        ReportedCase{"Empty", "", "The Moorvane update server is offline.\nPage result was empty."},
        ReportedCase{"Unreadable", Ok("Maybe later"),
                     "Page's response was unreadable.\n"
                     "You should report this to Nel on the Clickteam Discord."}),
    [](const auto& info) { return std::string(info.param.name); });

// The value is compared with its case: the empty answer that \"true\" turns into CheckError stays
// quiet with \"True\".
TEST_F(UpdateCheck, OnlyTheExactWordTrueReportsEverything) {
    Settings("ReportAllUpdateCheckErrors=True\n");
    LoopbackServer server("");
    RouteTo(server.Port());
    RunCheck();
    EXPECT_EQ(Kind::NothingToReport, Status().kind);
}

// No server object is needed, since the port only has to refuse. The name resolves and a socket
// opens before the connection fails, so this also covers closing a socket that never connected.
TEST_F(UpdateCheck, RefusedConnectionIsQuietUnlessEveryErrorIsReported) {
    RouteTo(LoopbackServer::RefusingPort());
    RunCheck();
    EXPECT_EQ(Kind::NothingToReport, Status().kind);
    EXPECT_EQ(std::string("The Moorvane update server is online, but not servicing HTTP "
                          "requests.\n") +
                  kQuietNote,
              Status().log);
    ExpectNetworkReleased();
}

// The setting has no line end here, so the last line of the file must count without one. The log
// has the error number in place of kQuietNote.
TEST_F(UpdateCheck, RefusedConnectionReportedWhenAsked) {
    Settings("ReportAllUpdateCheckErrors=true");
    RouteTo(LoopbackServer::RefusingPort());
    RunCheck();
    EXPECT_EQ(Kind::CheckError, Status().kind);
    EXPECT_EQ("The Moorvane update server is online, but not servicing HTTP requests.\n"
              "Connect failed, error number 10061.",
              Status().log);
    ExpectNetworkReleased();
}

// The second reset takes back the address that SetUp gave to the host name. Unlike a refused
// connection, this failure is reported without any setting.
TEST_F(UpdateCheck, UnresolvedNameIsReported) {
    Sim::Reset(); // the default host name resolves nowhere
    RunCheck();
    EXPECT_EQ(Kind::CheckError, Status().kind);
    EXPECT_EQ("DNS lookup of \"" + std::string(Kestrune::UpdateServerHost()) +
                  "\" failed, error 11001.",
              Status().log);
    ExpectNetworkReleased();
}

// Memory running out while the reported error's text is made: the crash guard, and the
// editor's next drawing after it, must find the lock free.
TEST_F(UpdateCheck, RunningOutOfMemoryForAReportedErrorLeavesTheLockFree) {
    // A name long enough that only the error text reaches the failing size.
    static const std::string longHost = std::string(100, 'q') + ".test";
    // The string is static, so the pointer passed here stays valid however long it is kept.
    Kestrune::SetUpdateServerHostForTesting(longHost.c_str());
    Sim::SetLookupError(longHost, 11001);
    // The name has 105 characters, so the limit is 121 bytes. A copy of the name with its
    // terminator takes 106 and passes; the error text, with 15 characters before the name and 22
    // after it, has 142 and fails.
    FailingNew::FailNextAllocationOfAtLeast(longHost.size() + 16);
    std::atomic<bool> ended{false};
    // The check gets a thread of its own because a lock that is never released would otherwise
    // hang the whole test program. ended is set only after the check has returned.
    std::thread check([&] {
        Kestrune::UpdateCheckThread(nullptr);
        ended = true;
    });
    // A bound on a hang, not a measure of speed: a check that ended did so at once.
    for (int i = 0; i < 1000 && !ended; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // After 1000 waits of 10 ms the check counts as hung. The result is kept in a variable because
    // releasing the lock lets the thread finish, and ended would then hide the hang.
    const bool hung = !ended;
    if (hung) Kestrune::ReleaseStatusLock(); // let the stuck guard finish
    check.join();
    // The default host comes back after the join, when the check no longer uses the name, and
    // before the ASSERT, which leaves the test at once if it fails.
    Kestrune::SetUpdateServerHostForTesting(nullptr);
    ASSERT_TRUE(FailingNew::ArmedFailureHappened());
    EXPECT_FALSE(hung) << "the check kept the status lock after running out of memory";
    EXPECT_EQ(Kind::Pending, Kestrune::ReadUpdateKind()) << "an aborted check has no result";
    EXPECT_EQ("Caught a crash. Aborting update.", Status().log);
    ExpectNetworkReleased();
}

// The same kind of lookup failure as with 11001, but the number 11004 makes it a quiet error: the
// user gets no notice.
TEST_F(UpdateCheck, NoDataForTheNameIsQuiet) {
    Sim::SetLookupError(Kestrune::UpdateServerHost(), 11004);
    RunCheck();
    EXPECT_EQ(Kind::NothingToReport, Status().kind);
    EXPECT_EQ(std::string("The DNS provider couldn't find the update server; is your computer "
                          "offline?\n") +
                  kQuietNote,
              Status().log);
    ExpectNetworkReleased();
}

// The check ends before it has a name to look up or a socket to open, and the count of started
// sockets must still be 0 afterwards.
TEST_F(UpdateCheck, SocketsThatDoNotStartAreAnError) {
    Sim::SetSocketsStartupFailure(true);
    RunCheck();
    EXPECT_EQ(Kind::CheckError, Status().kind);
    EXPECT_EQ("WSAStartup failed.\n", Status().log);
    ExpectNetworkReleased();
}

// Windows Sockets have started by the time socket() fails, so the check must undo that start
// although it has no socket to close.
TEST_F(UpdateCheck, NoSocketIsAnErrorAndCleansUp) {
    Sim::SetSocketOpenFailure(10024);
    RunCheck();
    EXPECT_EQ(Kind::CheckError, Status().kind);
    EXPECT_EQ("socket() failed. Error 10024.\n", Status().log);
    ExpectNetworkReleased();
}

// setting is the text after the equals sign, and disabled says whether it must switch the check
// off for Quillmoth.
struct OptOutCase {
    const char* name;
    const char* setting;
    bool disabled;
};
void PrintTo(const OptOutCase& c, std::ostream* out) {
    *out << c.name;
}

class UpdateOptOut : public UpdateFixture, public ::testing::WithParamInterface<OptOutCase> {};

// The server stands ready in both outcomes. That gives Served() its meaning: false shows that the
// check stayed away, not that there was nothing to reach.
TEST_P(UpdateOptOut, DisableUpdateCheckForNamesThisExtensionOrEvery) {
    Settings(std::string("DisableUpdateCheckFor=") + GetParam().setting + "\n");
    LoopbackServer server(Ok("None"));
    RouteTo(server.Port());
    RunCheck();
    if (GetParam().disabled) {
        EXPECT_EQ(Kind::Disabled, Status().kind);
        EXPECT_EQ("Update check was disabled.", Status().log);
        EXPECT_FALSE(server.Served()) << "a disabled check asks no server";
    } else {
        EXPECT_EQ(Kind::NothingToReport, Status().kind);
        EXPECT_TRUE(server.Served());
    }
    ExpectNetworkReleased();
}

// The value is split at semicolons and spaces around an entry are dropped: \"a  ;   Quillmoth
// ;b\" gives a, Quillmoth and b. An entry must then match the whole name with its case, or be a
// star. That is why quillmoth, Quillmoth2 and XQuillmoth leave the check on, and so does \"Quill
// moth\", whose inner space stays.
INSTANTIATE_TEST_SUITE_P(
    Settings, UpdateOptOut,
    ::testing::Values(OptOutCase{"OtherThenThis", "other; Quillmoth", true},
                      OptOutCase{"LowerCase", "quillmoth", false}, OptOutCase{"Star", "*", true},
                      OptOutCase{"SpacesAroundSemicolons", "a  ;   Quillmoth   ;b", true},
                      OptOutCase{"StarAmongOthers", "a;*", true},
                      OptOutCase{"LongerName", "Quillmoth2;XQuillmoth", false},
                      OptOutCase{"SpaceInsideName", "Quill moth", false},
                      OptOutCase{"Empty", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The bytes kept are letters, digits and the four marks - . _ ~. Each other byte becomes % and two
// capital hex digits, so a space is %20 and not a plus sign, and a character of two UTF-8 bytes
// becomes two groups.
TEST(PercentEncode, KeepsUnreservedBytesAndEncodesTheRest) {
    EXPECT_EQ("Quillmoth", Kestrune::PercentEncode("Quillmoth"));
    EXPECT_EQ("a-b.c_d~e", Kestrune::PercentEncode("a-b.c_d~e"));
    EXPECT_EQ("a%20b%2F%3F%26%3D%25", Kestrune::PercentEncode("a b/?&=%"));
    // The length 4 is given because a string built from the bare literal would end at the zero
    // byte and lose the last two bytes.
    EXPECT_EQ("%C3%A9%00%FF", Kestrune::PercentEncode(std::string("\xC3\xA9\0\xFF", 4)));
    EXPECT_EQ("", Kestrune::PercentEncode(""));
}

// ---------------------------------------------------------------------------------
// The thread
// ---------------------------------------------------------------------------------

TEST_F(UpdateCheck, StartRunsTheCheckOnItsOwnThread) {
    LoopbackServer server(Ok("Minor Update:\nx"));
    RouteTo(server.Port());
    Kestrune::StartUpdateCheck();
    ASSERT_NE(nullptr, Kestrune::UpdateThreadHandle);
    // Waiting does not remove the handle: it stays stored after the thread has ended, until
    // StopUpdateCheck takes it away. The kind is read only after the wait, when the result is
    // final.
    EXPECT_EQ(Os::kWaitSignalled, Os::WaitThread(Kestrune::UpdateThreadHandle, 10000));
    EXPECT_EQ(Kind::MinorUpdate, Kestrune::ReadUpdateKind());
    Kestrune::StopUpdateCheck(3000);
    EXPECT_EQ(nullptr, Kestrune::UpdateThreadHandle);
    // An empty list shows that the thread ended by itself and was not cut off by StopUpdateCheck.
    EXPECT_TRUE(Sim::TerminatedThreadExitCodes().empty());
    EXPECT_EQ(0, Sim::RunningThreadCount());
    EXPECT_TRUE(Sim::Boxes().empty());
}

TEST_F(UpdateCheck, StartOutsideTheEditorIsRefused) {
    // SetUp has put the module in editor mode, so the mode is changed afterwards. The refusal
    // leaves no handle and the kind stays Pending.
    Kestrune::RunMode = Kestrune::RunModes::RunFromEditor;
    Kestrune::StartUpdateCheck();
    EXPECT_EQ(nullptr, Kestrune::UpdateThreadHandle);
    EXPECT_EQ(std::vector<std::string>{"Critial error - Quillmoth | The update checker is running "
                                       "during the wrong mode."},
              BoxTexts());
    EXPECT_EQ(Kind::Pending, Status().kind);
}

// Comparing the handles shows that the second start neither replaces nor clears the stored one.
// The first thread therefore stays known to TearDown, which stops it.
TEST_F(UpdateCheck, SecondStartWhileAThreadIsStoredIsAnInternalError) {
    LoopbackServer server(Ok("None"));
    RouteTo(server.Port());
    Kestrune::StartUpdateCheck();
    Os::Thread* first = Kestrune::UpdateThreadHandle;
    Kestrune::StartUpdateCheck();
    EXPECT_EQ(first, Kestrune::UpdateThreadHandle);
    EXPECT_EQ(std::vector<std::string>{"Critial error - Quillmoth | Using multiple update threads"},
              BoxTexts());
}

// With no thread to carry the check, StartUpdateCheck shows the error and then does the work
// itself. The status can be read straight away, without a wait.
TEST_F(UpdateCheck, ThreadThatCannotStartRunsTheCheckOnTheCaller) {
    LoopbackServer server(Ok("SDK Update:\nnew"));
    RouteTo(server.Port());
    Sim::SetThreadStartFailure(8);
    Kestrune::StartUpdateCheck();
    EXPECT_EQ(nullptr, Kestrune::UpdateThreadHandle);
    EXPECT_EQ(std::vector<std::string>{"Critial error - Quillmoth | The update checker failed to "
                                       "start, error 8."},
              BoxTexts());
    EXPECT_EQ(Kind::SDKUpdate, Status().kind) << "the check ran before StartUpdateCheck returned";
}

// Waiting for the request puts the thread in a known place: it has connected, sent everything and
// now waits for an answer. The server holds the connection for up to 20 seconds, so within the
// three seconds of Free it cannot end the check by closing.
TEST_F(UpdateCheck, FreeEndsAThreadThatDoesNotFinishInThreeSeconds) {
    LoopbackServer server("", LoopbackServer::Behaviour::NeverAnswer);
    RouteTo(server.Port());
    Kestrune::StartUpdateCheck();
    ASSERT_FALSE(server.Request().empty()) << "the request reached the server";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(0, Free(nullptr));
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - start)
                             .count();
    // The lower bound leaves 100 ms for rounding between clocks, and the upper one leaves room for
    // a slow machine. A Free that did not wait, or that waited for the server, falls outside.
    EXPECT_GE(elapsed, 2900);
    EXPECT_LT(elapsed, 8000);
    EXPECT_EQ(nullptr, Kestrune::UpdateThreadHandle);
    EXPECT_EQ(std::vector<uint32_t>{2}, Sim::TerminatedThreadExitCodes());
    EXPECT_EQ(0, Sim::RunningThreadCount());
    EXPECT_EQ(Kind::Pending, Kestrune::ReadUpdateKind()) << "an ended check has no result";
}

TEST_F(UpdateCheck, ABuildWithoutAServerStartsNothing) {
    Kestrune::SetUpdateServerHostForTesting("");
    Kestrune::StartUpdateCheck();
    // The default host is put back before the checks. The count of running threads is taken
    // without a wait, so even a thread that had just started would show.
    Kestrune::SetUpdateServerHostForTesting(nullptr);
    EXPECT_EQ(nullptr, Kestrune::UpdateThreadHandle) << "no thread";
    EXPECT_EQ(0, Sim::RunningThreadCount());
    EXPECT_EQ(0, Sim::SocketsStartedCount()) << "no socket";
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(Kind::Pending, Kestrune::ReadUpdateKind()) << "nothing to tell the editor";
}

// The three seconds apply only when a thread is stored; without one Free must not wait at all.
TEST_F(UpdateCheck, FreeWithoutAThreadReturnsAtOnce) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(0, Free(nullptr));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST_F(UpdateCheck, CrashGuardLogsAndReleasesEverything) {
    LoopbackServer server(Ok("Major Update:\n" + Big('y', 3 << 20)));
    RouteTo(server.Port());
    // Lines written during the setup are dropped, so the single line expected below can only come
    // from the check.
    Sim::ClearDebugLines();
    // Armed once the server holds its body, because building those 3 MiB would otherwise use up
    // the failure. The limit of 1 MiB is far above the check's small strings but below the full
    // response, so it strikes in the middle of the reading.
    FailingNew::FailNextAllocationOfAtLeast(1 << 20); // the growing response
    EXPECT_EQ(1u, Kestrune::UpdateCheckThread(nullptr));
    ASSERT_TRUE(FailingNew::ArmedFailureHappened());
    EXPECT_EQ(Kind::Pending, Status().kind) << "kind keeps the value it had";
    // The lines logged before the failure are kept and the guard adds its own after them, so the
    // log shows how far the check came.
    EXPECT_EQ(std::string(kLogBeforeAnswer) + "Caught a crash. Aborting update.", Status().log);
    const std::vector<Sim::DebugLine> lines = Sim::DebugLines();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(Status().log, lines[0].text8);
    EXPECT_FALSE(Status().statusLock.Held()) << "the lock is free after the guard";
    ExpectNetworkReleased();
}

// The whole road: an editor load starts the check, and it reaches the server.
TEST_F(UpdateCheck, EditorInitializeStartsTheCheck) {
    LoopbackServer server(Ok("None"));
    RouteTo(server.Port());
    SimHost host;
    ASSERT_EQ(0, Initialize(host.Record(), host.QuietFlag()))
        << ::testing::PrintToString(BoxTexts());
    // The check runs on its own thread, so the test waits for the request here. Calling Free at
    // once could let it end before the server was asked.
    EXPECT_FALSE(server.Request().empty());
    // Free waits for the thread, so the kind read after it is final. The empty list of exit codes
    // shows that the wait was long enough.
    EXPECT_EQ(0, Free(host.Record()));
    EXPECT_EQ(Kind::NothingToReport, Kestrune::ReadUpdateKind());
    EXPECT_TRUE(Sim::TerminatedThreadExitCodes().empty());
}

} // namespace
} // namespace UpdateTest
