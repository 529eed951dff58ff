#include <gtest/gtest.h>

#include <cerrno>

#include "platform/Spawn.h"

TEST(Spawn, ExitCodes) {
    const struct {
        std::vector<std::wstring> argv;
        int exitCode;
    } cases[] = {
        {{L"true"}, 0},
        {{L"false"}, 1},
        {{L"sh", L"-c", L"exit 7"}, 7},
        {{L"sh", L"-c", L"kill -TERM $$"}, 128 + 15},
        // Shell characters in an argument are only text: no shell sees them.
        {{L"test", L"a; exit 3", L"=", L"a; exit 3"}, 0},
    };
    for (const auto& c : cases) {
        const SpawnResult result = RunProgram(c.argv, SpawnOutput::Hidden);
        EXPECT_TRUE(result.started) << testing::PrintToString(c.argv);
        EXPECT_EQ(result.exitCode, c.exitCode) << testing::PrintToString(c.argv);
    }
}

TEST(Spawn, MissingProgramReportsNotFound) {
    for (const auto& argv : {std::vector<std::wstring>{L"kestrune-no-such-program"},
                             std::vector<std::wstring>{L"/nonexistent/prog"}}) {
        const SpawnResult result = RunProgram(argv, SpawnOutput::Inherit);
        EXPECT_FALSE(result.started);
        EXPECT_EQ(result.error, ENOENT);
        EXPECT_EQ(StartProgram(argv, SpawnOutput::Hidden), ENOENT);
    }
    EXPECT_FALSE(RunProgram({}, SpawnOutput::Hidden).started);
    EXPECT_EQ(StartProgram({L"true"}, SpawnOutput::Hidden), 0);
}

TEST(Spawn, CommandLineTextQuotesWhatNeedsIt) {
    EXPECT_EQ(CommandLineText({L"magick", L"mynef:/a b/x.nef", L"-auto-orient", L""}),
              L"magick \"mynef:/a b/x.nef\" -auto-orient \"\"");
}
