// The seed corpus does what its file names say: accept-* parses, reject-* fails.
#include "json_test_util.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Parses each accept-* and reject-* file of the fixture directory, found relative to this source
// file, and checks the outcome against the prefix.
std::string FixtureDir() {
    std::string here = __FILE__; // .../tests/unit/json/json_fixtures_test.cpp
    // Cuts at the last "/unit/", so .../tests/unit/json/ becomes .../tests/fixtures/json/.
    return here.substr(0, here.rfind("/unit/")) + "/fixtures/json/";
}

TEST(ReaderFixtures, EachFileDoesWhatItsNameSays) {
    const std::string dir = FixtureDir();
    DIR* listing = opendir(dir.c_str());
    ASSERT_NE(listing, nullptr) << dir;
    std::vector<std::string> names;
    while (dirent* entry = readdir(listing))
        names.push_back(entry->d_name);
    closedir(listing);
    int checked = 0;
    for (const std::string& name : names) {
        const bool accept = name.rfind("accept-", 0) == 0;
        // Skips other names, including the "." and ".." that readdir returns.
        if (!accept && name.rfind("reject-", 0) != 0) continue;
        std::ifstream file(dir + name, std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        JsonTest::Parsed parsed;
        JsonTest::Parse(bytes.str(), parsed);
        EXPECT_EQ(parsed.root != nullptr, accept) << name << ": " << parsed.error;
        ++checked;
    }
    // Keeps an empty or misplaced directory from passing unnoticed.
    EXPECT_GE(checked, 10);
}

} // namespace
