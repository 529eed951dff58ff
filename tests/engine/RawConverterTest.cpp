#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/RawConverter.h"

namespace fs = std::filesystem;

TEST(RunHidden, TrueOnlyForExitCodeZero) {
    EXPECT_TRUE(RunHidden({L"/bin/true"}));
    EXPECT_FALSE(RunHidden({L"/bin/false"}));
    EXPECT_FALSE(RunHidden({L"/bin/sh", L"-c", L"exit 3"}));
    EXPECT_FALSE(RunHidden({}));
}

TEST(RunHidden, AProgramThatCannotStartIsReportedWithItsErrno) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(RunHidden({L"/nonexistent/kestrune/magick", L"x"}));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "CreateProcess failed (2).\n");
}

TEST(ConverterPath, IsBesideTheRunningProgram) {
    const fs::path self = fs::read_symlink("/proc/self/exe");
    const std::wstring expected = (self.parent_path() / "magick").wstring();
    EXPECT_EQ(ConverterPath(), expected);
}

// The test programs have no converter beside them: the Nikon path then fails
// instead of falling back to some `magick` on $PATH.
TEST(ConvertNefToPng, FailsWithoutAConverterBesideTheProgram) {
    ASSERT_FALSE(fs::exists(fs::path(ConverterPath())));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ConvertNefToPng(L"/tmp/photo.nef", L"/tmp/photo.png"));
    testing::internal::GetCapturedStderr();
}

TEST(ConvertNefToPng, NeverSearchesThePathForTheConverter) {
    // "true" exists on $PATH and would exit 0.
    EXPECT_FALSE(ConvertNefToPng(L"true", L"/tmp/photo.nef", L"/tmp/photo.png"));
    EXPECT_FALSE(ConvertNefToPng(L"", L"/tmp/photo.nef", L"/tmp/photo.png"));
    EXPECT_TRUE(ConvertNefToPng(L"/bin/true", L"/tmp/photo.nef", L"/tmp/photo.png"));
}
