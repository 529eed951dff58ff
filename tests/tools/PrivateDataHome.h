#pragma once
// Points the program's data folder (and HOME) at a fresh temporary folder for
// the whole test program, before the image library starts, so no test ever
// writes into a real user's folders. Removed when the program ends.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace privatehome {

class Environment : public ::testing::Environment {
public:
    void SetUp() override {
        char pattern[] = "/tmp/kestrune-home-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        std::filesystem::create_directories(dir_ + "/data");
        setenv("HOME", dir_.c_str(), 1);
        setenv("XDG_DATA_HOME", (dir_ + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

private:
    std::string dir_;
};

// Registered once per test program, before main() runs the tests.
inline ::testing::Environment* const kRegistered =
    ::testing::AddGlobalTestEnvironment(new Environment);

}  // namespace privatehome
