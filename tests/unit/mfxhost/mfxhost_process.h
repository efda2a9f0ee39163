// Runs mfxhost as a child process for the tests of its commands: each test gets a folder
// of its own for the files it writes and for what the program prints.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace MfxhostTest {

// The whole file as bytes; empty when it cannot be read.
std::string ReadAll(const std::string& path);

struct Result {
    int exitCode; // -1 when the program did not exit by itself
    std::string out, err;
};

class CommandTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    std::string Path(const std::string& name) const { return folder_ + "/" + name; }
    // Writes the bytes to a file of that name in the folder; its path.
    std::string Write(const std::string& name, const std::string& bytes);
    bool Exists(const std::string& path) const;
    // mfxhost ARGUMENTS (as the shell reads them), its exit code and what it printed.
    Result Run(const std::string& arguments) const;
    // The same with another host of the build (mfxhost-Sample: the example extension's).
    Result RunTool(const std::string& tool, const std::string& arguments) const;

    std::string folder_;
};

} // namespace MfxhostTest
