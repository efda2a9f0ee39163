// Shared setup of the update-check tests: the simulated OS reset, the module in the
// editor, the update server's name resolving to 127.0.0.1, and readers of the result.
#pragma once

#include "framework/base/paths.h"
#include "framework/base/environment_testing.h"
#include "framework/base/module_state.h"
#include "framework/base/settings.h"
#include "framework/base/settings_testing.h"
#include "framework/services/update_check.h"
#include "framework/services/update_check_testing.h"
#include "framework/services/update_status.h"
#include "host/exports.h"
#include "platform/sim/sim_control.h"
#include "tests/unit/support/box_texts.h"
#include "tests/unit/support/update_check_off.h"
#include "tests/unit/update/loopback_server.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace UpdateTest {

using TestSupport::BoxTexts;
using TestSupport::Narrow;

// An answer with status 200 and this body.
inline std::string Ok(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nConnection: "
           "close\r\n\r\n" +
           body;
}

class UpdateFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Sim::Reset();
        Kestrune::ResetSettingsCache();
        Kestrune::ResetEnvironmentCaches();
        Kestrune::ResetUpdateCheckForTesting();
        DllMain(Sim::kModule, 1, nullptr);
        Kestrune::RunMode = Kestrune::RunModes::Editor;
        Sim::SetHostAddress(Kestrune::UpdateServerHost(), "127.0.0.1");
    }
    void TearDown() override { Kestrune::StopUpdateCheck(10000); }

    void Settings(const std::string& text) { Sim::SetFile(TestSupport::kSimSettingsPath, text); }
    // Connections to the update server's port reach this loopback port.
    void RouteTo(uint16_t port) { Sim::RouteConnections(Kestrune::UpdateServerPort(), port); }
    // The whole check, on this thread.
    void RunCheck() { Kestrune::UpdateCheckThread(nullptr); }

    // Every socket closed and every start of Windows Sockets cleaned up.
    void ExpectNetworkReleased() {
        EXPECT_EQ(0, Sim::OpenSocketCount()) << "a socket was left open";
        EXPECT_EQ(0, Sim::SocketsStartedCount()) << "Windows Sockets not cleaned up";
    }

    const Kestrune::UpdateStatus& Status() { return Kestrune::TheUpdateStatus; }
};

// The log up to the server's answer, for the extension as this build sends it.
constexpr const char* kLogBeforeAnswer =
    "Connecting...\n"
    "Connected to update server.\n"
    "Sent update request for ext \"Quillmoth\", encoded as \"Quillmoth\", build 2, SDK build 19, "
    "config Edittime%20Unicode, tagging res \"disabled\", reg \"disabled\".\n"
    "Result follows:\n";

constexpr const char* kQuietNote = "Not reporting, as it's an error the user is unlikely to fix.\n";

} // namespace UpdateTest
