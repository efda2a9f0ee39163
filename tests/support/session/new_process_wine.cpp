// Windows (under Wine): the phase runs in this executable started again with _wspawnv;
// the phase and its folder travel in the environment, which the new process inherits.
#include "tests/support/session/new_process.h"
#include "tests/wine/harness.h"
#include "tests/wine/win32_api.h"

#include <cstdlib>
#include <process.h>
#include <string>

namespace Session {

namespace {
// Passes a phase to a second run of this executable through two environment variables.
// RunPhaseInNewProcess sets them in its own environment, since the child inherits that, and clears
// them once the child has ended; RequestedPhase reads them on the child's side.
const wchar_t kPhaseVariable[] = L"KESTRUNE_SESSION_PHASE";
const wchar_t kFolderVariable[] = L"KESTRUNE_SESSION_FOLDER";

// _wspawnv joins the arguments with spaces into one command line, so an unquoted path with a space
// would reach the child as two arguments.
std::wstring Quoted(const std::wstring& argument) {
    return L"\"" + argument + L"\"";
}
} // namespace

int RunPhaseInNewProcess(const std::string& phase, const std::filesystem::path& folder) {
    const std::wstring phaseName = WineTest::FromUtf8(phase);
    wchar_t buffer[1024];
    const uint32_t length = GetModuleFileNameW(nullptr, buffer, 1024);
    // A path too long for the buffer is cut and answers the buffer's size, so 1024 counts as a
    // failure too.
    if (length == 0 || length >= 1024) return -1;
    const std::wstring self(buffer, length);
    const std::wstring filter =
        L"--gtest_filter=" + WineTest::FromUtf8(kPhaseSuite) + L"." + phaseName;
    if (_wputenv_s(kPhaseVariable, phaseName.c_str()) != 0 ||
        _wputenv_s(kFolderVariable, folder.wstring().c_str()) != 0)
        return -1;
    const std::wstring quotedSelf = Quoted(self);
    const wchar_t* argv[] = {quotedSelf.c_str(), filter.c_str(), nullptr};
    const intptr_t code = _wspawnv(_P_WAIT, self.c_str(), argv);
    // An empty value removes the variable, so RequestedPhase answers false here again.
    _wputenv_s(kPhaseVariable, L"");
    _wputenv_s(kFolderVariable, L"");
    return static_cast<int>(code);
}

bool RequestedPhase(std::string* phase, std::filesystem::path* folder) {
    const wchar_t* name = _wgetenv(kPhaseVariable);
    const wchar_t* where = _wgetenv(kFolderVariable);
    if (!name || !*name || !where || !*where) return false;
    *phase = WineTest::Utf8(name);
    *folder = std::filesystem::path(where);
    return true;
}

} // namespace Session
