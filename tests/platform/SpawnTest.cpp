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
        // A file name that is not UTF-8 arrives as its bytes: "caf\xE9".
        {{L"sh", L"-c", L"test \"$1\" = \"$(printf 'caf\\351')\"", L"sh", L"caf\xDCE9"}, 0},
        {{L"sh", L"-c", L"test \"$1\" = caf\u00e9", L"sh", L"caf\u00e9"}, 0},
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
    // A lone surrogate is no file name byte and no character: refused.
    EXPECT_EQ(StartProgram({L"true", L"\xD800"}, SpawnOutput::Hidden), EILSEQ);
}

TEST(Spawn, CommandLineTextQuotesWhatNeedsIt) {
    EXPECT_EQ(CommandLineText({L"magick", L"mynef:/a b/x.nef", L"-auto-orient", L""}),
              L"magick \"mynef:/a b/x.nef\" -auto-orient \"\"");
}
