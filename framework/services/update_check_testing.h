// Test-only hooks of the update check and its notices.
#pragma once

namespace Kestrune {

// Back to the state before StartUpdateCheck: status Pending with empty texts, no thread
// handle (a stored one is closed, its thread left running), no notice shown. Call only
// while no update thread runs.
void ResetUpdateCheckForTesting();
// True once the editor took a finished result (the notice's noticeShown).
bool UpdateNoticeShown();
// Forgets that the notice was shown (ResetUpdateCheckForTesting calls it).
void ResetUpdateNoticeForTesting();
// The update server's host name from now on, in place of the build's; null: the build's.
// The text must outlive its use.
void SetUpdateServerHostForTesting(const char* host);

} // namespace Kestrune
