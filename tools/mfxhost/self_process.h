// mfxhost started again with other arguments, for work that needs a fresh process (the
// module keeps what it detected at its first load per process). Its output goes where
// this process's goes.
#pragma once

#include <string>
#include <vector>

namespace Mfxhost {

// Runs this program with args and waits; its exit code, or -1 when it did not start or
// did not exit by itself.
int RunSelf(const std::vector<std::string>& args);

} // namespace Mfxhost
