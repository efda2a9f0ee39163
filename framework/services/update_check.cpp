// The update check: the opt-out, one HTTP request to the update server, the answer
// read to its end and handed to the parser; every step's log text.
#include "framework/services/update_check.h"
#include "framework/services/update_check_testing.h"

#include "framework/base/diagnostics.h"
#include "framework/base/module_state.h"
#include "framework/base/settings.h"
#include "framework/services/update_response.h"
#include "framework/services/update_status.h"

#include <string>
#include <string_view>

namespace Kestrune {

// Asks the update server once, on a background thread, whether there is news for the extension,
// and leaves the answer in TheUpdateStatus. StartUpdateCheck starts the thread; RunCheck then goes
// through opt-out, socket, lookup, connect, send and receive, and ends either at the first failure
// or in ParseUpdateResponse. The status record is shared with the editor's thread, so its log and
// kind are changed under the lock, and the kind moves off Pending when there is a result.
// StopUpdateCheck waits for the thread or ends it.
Os::Thread* UpdateThreadHandle = nullptr;

namespace {

// What the request tells the server.
constexpr int32_t kFrameworkBuild = 19;
// PercentEncode turns the space into %20, so the server gets Edittime%20Unicode.
constexpr char kBuildConfiguration[] = "Edittime Unicode";
constexpr char kResourceTag[] = "disabled";
constexpr char kRegistrationTag[] = "disabled";
constexpr uint32_t kReceiveChunk = 1024;

// The request's query fields, encoded as sent: the request and its log line both show
// these.
struct UpdateQuery {
    std::string ext, build, sdkBuild, projConfig, tagRes, tagReg;
};

UpdateQuery TheUpdateQuery() {
    return {PercentEncode(ExtensionNameNarrow), std::to_string(ExtensionVersion),
            std::to_string(kFrameworkBuild),    PercentEncode(kBuildConfiguration),
            PercentEncode(kResourceTag),        PercentEncode(kRegistrationTag)};
}

// Spaces that touch a ";" are not part of a name.
std::string WithoutSpacesAroundSemicolons(const std::string& list) {
    // Copies everything but a run of spaces that has a semicolon on either side; a run inside a
    // name stays whole. ";My Ext ; Other;" becomes ";My Ext;Other;".
    std::string out;
    size_t i = 0;
    while (i < list.size()) {
        if (list[i] != ' ') {
            out.push_back(list[i++]);
            continue;
        }
        size_t end = i;
        while (end < list.size() && list[end] == ' ')
            ++end;
        const bool afterSemicolon = !out.empty() && out.back() == ';';
        const bool beforeSemicolon = end < list.size() && list[end] == ';';
        if (!afterSemicolon && !beforeSemicolon) out.append(list, i, end - i);
        i = end;
    }
    return out;
}

bool CheckIsDisabled() {
    const std::string names =
        WithoutSpacesAroundSemicolons(";" + ReadSetting("DisableUpdateCheckFor") + ";");
    // The semicolons added at both ends let the first and last names match like the others, and
    // make a name match only as a whole: "Foo" is not found in ";FooBar;". A lone * switches the
    // check off whatever the extension's name, and upper and lower case differ.
    return names.find(std::string(";") + ExtensionNameNarrow + ";") != std::string::npos ||
           names.find(";*;") != std::string::npos;
}

// The socket and Windows Sockets, given back on every way out of the check.
class Connection {
  public:
    ~Connection() { Close(); }
    bool Start() { return started_ = Os::SocketsStartup(); }
    void Adopt(Os::Socket socket) { socket_ = socket; }
    Os::Socket Socket() const { return socket_; }
    // Can run twice: both members are reset, so the destructor does nothing after an explicit
    // Close. The socket goes before SocketsCleanup, which ends the use of Windows Sockets.
    void Close() {
        if (socket_ != Os::kInvalidSocket) Os::CloseSocket(socket_);
        socket_ = Os::kInvalidSocket;
        if (started_) Os::SocketsCleanup();
        started_ = false;
    }

  private:
    bool started_ = false;
    Os::Socket socket_ = Os::kInvalidSocket;
};

// Appends the caller's text after ShouldReportUpdateError answered true. The text is
// made before that call: nothing may allocate between taking the lock over and the
// hold that releases it, or running out of memory there would keep it for ever.
void ReportWith(std::string_view text) {
    // Adopt takes over the lock that ShouldReportUpdateError left held; without that true answer
    // this would release a lock the thread does not hold.
    StatusLockHold hold{StatusLockHold::Adopt{}};
    TheUpdateStatus.log += text;
}

void RunCheck() {
    if (CheckIsDisabled()) {
        StatusLockHold hold;
        TheUpdateStatus.log += "Update check was disabled.";
        TheUpdateStatus.kind = UpdateStatusKind::Disabled;
        return;
    }

    Connection connection;
    if (!connection.Start()) {
        FailUpdateCheck("WSAStartup failed.\n");
        return;
    }
    int32_t error = 0;
    connection.Adopt(Os::OpenTcpSocket(&error));
    if (connection.Socket() == Os::kInvalidSocket) {
        FailUpdateCheck("socket() failed. Error " + std::to_string(error) + ".\n");
        return;
    }

    const std::string host = UpdateServerHost();
    uint32_t address = 0;
    error = Os::LookupIPv4(host.c_str(), &address);
    if (error != 0) {
        const std::string text =
            "DNS lookup of \"" + host + "\" failed, error " + std::to_string(error) + ".";
        // Codes with a quiet text, such as 11004, end as NothingToReport unless
        // ReportAllUpdateCheckErrors is "true"; others end as CheckError. Either way the log
        // collected so far is cleared first.
        if (ShouldReportUpdateError(error)) ReportWith(text);
        return;
    }

    AppendUpdateLog("Connecting...\n");
    error = Os::Connect(connection.Socket(), address, UpdateServerPort());
    if (error != 0) {
        const std::string text = "Connect failed, error number " + std::to_string(error) + ".";
        if (ShouldReportUpdateError(error)) ReportWith(text);
        return;
    }
    AppendUpdateLog("Connected to update server.\n");

    const UpdateQuery query = TheUpdateQuery();
    AppendUpdateLog("Sent update request for ext \"" + std::string(ExtensionNameNarrow) +
                    "\", encoded as \"" + query.ext + "\", build " + query.build + ", SDK build " +
                    query.sdkBuild + ", config " + query.projConfig + ", tagging res \"" +
                    query.tagRes + "\", reg \"" + query.tagReg + "\".\n");
    const std::string request = UpdateRequestText();
    error = Os::SendAll(connection.Socket(), request.data(), uint32_t(request.size()));
    if (error != 0) {
        FailUpdateCheck("Send failed, error " + std::to_string(error) + ".");
        return;
    }

    AppendUpdateLog("Result follows:\n");
    std::string response;
    char buffer[kReceiveChunk];
    // Reads until the other side closes, which the request asks for with Connection: close. A
    // reply can arrive in pieces of up to 1024 bytes, so no single receive is taken for the whole.
    for (;;) {
        const int32_t received = Os::Receive(connection.Socket(), buffer, kReceiveChunk, &error);
        if (received < 0) {
            if (ShouldReportUpdateError(error)) ReportWith("Error with recv().");
            return;
        }
        if (received == 0) break;
        response.append(buffer, static_cast<size_t>(received));
    }
    connection.Close();
    ParseUpdateResponse(response.data(), response.size());
}

} // namespace

std::string UpdateRequestText() {
    const UpdateQuery query = TheUpdateQuery();
    // The fields are already encoded, so a space or & in the extension's name cannot split the
    // request line. The empty line at the end closes the header; without it the server would go on
    // waiting for more.
    return "GET /storage/kestrune_vercheck.php?ext=" + query.ext + "&build=" + query.build +
           "&sdkBuild=" + query.sdkBuild + "&projConfig=" + query.projConfig +
           "&tagRes=" + query.tagRes + "&tagReg=" + query.tagReg +
           " HTTP/1.1\r\nHost: " + UpdateServerHost() + "\r\nConnection: close\r\n\r\n";
}

uint32_t UpdateCheckThread(void*) {
    // An exception leaving a thread function would end the process, so everything is caught here.
    try {
        RunCheck();
        return 0;
    } catch (...) {
        // Every lock holder above has released the lock while unwinding.
        try {
            // The log is copied under the lock and printed after the release, which keeps the hold
            // short. The inner guard is there because appending can itself run out of memory.
            std::string log;
            {
                StatusLockHold hold;
                TheUpdateStatus.log += "Caught a crash. Aborting update.";
                log = TheUpdateStatus.log;
            }
            Os::DebugOutputNarrow(log.c_str());
        } catch (...) {
        }
        return 1;
    }
}

void StartUpdateCheck() {
    // A build without an update server checks nothing: no thread, no socket, no box.
    if (UpdateServerHost()[0] == '\0') return;
    if (RunMode != RunModes::Editor) {
        ErrorBox(u"Critial error", u"The update checker is running during the wrong mode.");
        return;
    }
    if (UpdateThreadHandle) {
        ErrorBox(u"Critial error", u"Using multiple update threads");
        return;
    }
    Os::Thread* thread = Os::StartThread(&UpdateCheckThread, nullptr);
    if (!thread) {
        // Read before ErrorBox, whose own system calls could overwrite the last error.
        const uint32_t error = Os::LastError();
        ErrorBox(u"Critial error", u"The update checker failed to start, error %u.", error);
        // Blocks the caller until the check ends. No handle is stored, yet the result reaches
        // TheUpdateStatus just the same.
        UpdateCheckThread(nullptr);
        return;
    }
    UpdateThreadHandle = thread;
}

void ResetUpdateCheckForTesting() {
    Os::CloseThread(UpdateThreadHandle);
    UpdateThreadHandle = nullptr;
    StatusLockHold hold;
    TheUpdateStatus.kind = UpdateStatusKind::Pending;
    TheUpdateStatus.log.clear();
    TheUpdateStatus.message.clear();
    TheUpdateStatus.url.clear();
    ResetUpdateNoticeForTesting();
}

void StopUpdateCheck(uint32_t timeoutMs) {
    Os::Thread* thread = UpdateThreadHandle;
    if (!thread) return;
    // Only a signalled wait counts as finished; a timeout and a failed wait both lead to the
    // forced end.
    if (Os::WaitThread(thread, timeoutMs) != Os::kWaitSignalled) Os::TerminateThread(thread, 2);
    Os::CloseThread(thread);
    UpdateThreadHandle = nullptr;
}

} // namespace Kestrune
