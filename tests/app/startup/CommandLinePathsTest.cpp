// The files and folders the program is started with.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/startup/CommandLinePaths.h"

namespace {

std::vector<std::wstring> Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "kestrune");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return PathsFromArguments(static_cast<int>(args.size()), argv.data());
}

TEST(CommandLinePaths, ArgumentsBecomeAbsolutePaths) {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    const std::wstring here(cwd, cwd + std::string(cwd).size());
    struct Case {
        std::vector<std::string> args;
        std::vector<std::wstring> paths;
    };
    const Case cases[] = {
        {{}, {}},
        {{"/photos/a.jpg", "/photos/b c.png"}, {L"/photos/a.jpg", L"/photos/b c.png"}},
        {{"a.jpg", "./sub/../b.jpg"}, {here + L"/a.jpg", here + L"/b.jpg"}},
        // The desktop may give addresses (%U) instead of names (%F).
        {{"file:///photos/b%20c%20%E7%85%A7.jpg"}, {L"/photos/b c 照.jpg"}},
        {{"https://example.com/x.jpg"}, {}},
        // Toolkit options and their values are no files.
        {{"-platform", "offscreen", "--style=fusion", "-reverse", "/p/a.jpg"}, {L"/p/a.jpg"}},
        {{"--", "-dash.jpg"}, {here + L"/-dash.jpg"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parse(c.args), c.paths) << ::testing::PrintToString(c.args);
}

}  // namespace
