// The update check's result, shared by the update thread and the editor's thread.
#pragma once

#include "framework/base/spin_lock.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace Kestrune {

enum class UpdateStatusKind : uint32_t {
    Pending = 0, // the check has not finished (or was aborted)
    Disabled = 1,
    NothingToReport = 2,
    CheckError = 3,
    ExtDevError = 4,
    SDKUpdate = 5,
    ReinstallNeeded = 6,
    MinorUpdate = 7,
    MajorUpdate = 8,
};

// kind, log and message are written under statusLock only. url is written by the update
// thread before the locked step that ends Pending. The editor reads kind under the lock,
// and the other fields only once kind has left Pending (nothing writes them after that).
struct UpdateStatus {
    SpinLock statusLock;
    UpdateStatusKind kind = UpdateStatusKind::Pending;
    std::string log;        // UTF-8 account of the check, shown for CheckError
    std::u16string message; // the server's text for the user
    std::u16string url;     // the server's web address, empty when none
};

extern UpdateStatus TheUpdateStatus;

// The one-byte spin lock. Taken before the settings lock whenever both are held.
void TakeStatusLock();
void ReleaseStatusLock();

// Holds statusLock for a scope; Adopt takes over a lock already held (the answer true
// of ShouldReportUpdateError), so an exception cannot leave it taken.
class StatusLockHold {
  public:
    StatusLockHold() { TakeStatusLock(); }
    struct Adopt {};
    explicit StatusLockHold(Adopt) {}
    ~StatusLockHold() { ReleaseStatusLock(); }
    StatusLockHold(const StatusLockHold&) = delete;
    StatusLockHold& operator=(const StatusLockHold&) = delete;
};

// Appends text to log under the lock.
void AppendUpdateLog(const std::string& text);
// Sets kind under the lock.
void SetUpdateKind(UpdateStatusKind kind);
// Appends text to log and sets kind to CheckError, under the lock.
void FailUpdateCheck(const std::string& text);
// kind, read under the lock.
UpdateStatusKind ReadUpdateKind();

// Decides whether a failure with this Windows Sockets code (or 22 for an unreadable
// page) is shown to the user. Takes statusLock and replaces log. True: kind is
// CheckError and the lock is still held, for the caller to append its text and release.
// False: kind is NothingToReport, the quiet note is in log, the lock is released.
bool ShouldReportUpdateError(int32_t code);

} // namespace Kestrune
