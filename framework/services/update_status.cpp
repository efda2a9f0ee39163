// The update status record, its spin lock and the rule that keeps the errors a user
// cannot fix quiet.
#include "framework/services/update_status.h"

#include "framework/base/settings.h"

#include <thread>

namespace Kestrune {

UpdateStatus TheUpdateStatus;

void TakeStatusLock() {
    TheUpdateStatus.statusLock.Take();
}

void ReleaseStatusLock() {
    TheUpdateStatus.statusLock.Release();
}

void AppendUpdateLog(const std::string& text) {
    StatusLockHold hold;
    TheUpdateStatus.log += text;
}

void SetUpdateKind(UpdateStatusKind kind) {
    StatusLockHold hold;
    TheUpdateStatus.kind = kind;
}

void FailUpdateCheck(const std::string& text) {
    StatusLockHold hold;
    TheUpdateStatus.log += text;
    TheUpdateStatus.kind = UpdateStatusKind::CheckError;
}

UpdateStatusKind ReadUpdateKind() {
    StatusLockHold hold;
    return TheUpdateStatus.kind;
}

namespace {

// The codes kept quiet unless every error is to be reported, with their log text.
const char* QuietText(int32_t code) {
    switch (code) {
    case 11004:
        return "The DNS provider couldn't find the update server; is your computer offline?\n";
    case 10061:
        return "The Moorvane update server is online, but not servicing HTTP requests.\n";
    case 10060:
        return "The Moorvane update server is offline.\n";
    case 22:
        return "Page's response was unreadable.\n";
    default:
        return nullptr;
    }
}

} // namespace

bool ShouldReportUpdateError(int32_t code) {
    TakeStatusLock();
    try {
        TheUpdateStatus.log.clear();
        const char* quiet = QuietText(code);
        if (quiet) TheUpdateStatus.log += quiet;
        // The settings lock comes second, as everywhere.
        const bool reportAll = ReadSetting("ReportAllUpdateCheckErrors") == "true";
        if (!quiet || reportAll) {
            TheUpdateStatus.kind = UpdateStatusKind::CheckError;
            return true;
        }
        TheUpdateStatus.kind = UpdateStatusKind::NothingToReport;
        TheUpdateStatus.log += "Not reporting, as it's an error the user is unlikely to fix.\n";
    } catch (...) {
        ReleaseStatusLock();
        throw;
    }
    ReleaseStatusLock();
    return false;
}

} // namespace Kestrune
