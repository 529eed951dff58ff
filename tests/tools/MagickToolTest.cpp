// The camera-raw converter program `magick`, run as the engine runs it.

#include <Magick++.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/MagickSetup.h"
#include "engine/RawConverter.h"
#include "tests/engine/CameraRawTestDng.h"
#include "tests/platform/TestEnv.h"
#include "tests/tools/PrivateDataHome.h"
#include "tests/tools/ProgramRun.h"

namespace fs = std::filesystem;

namespace {

// Each test gets its own temporary folder, which is both the converter's working directory and the
// folder for the stdout and stderr capture files. SetUp starts the image library before any test
// reads back a PNG with Magick::Image.
class MagickToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        PrepareProcessForImages();
        ASSERT_TRUE(StartImageLibrary());
        ASSERT_FALSE(tmp_.path().empty());
        dir_ = tmp_.path();
    }

    // No extra environment entries are passed, so the child inherits the test's own environment
    // unchanged.
    programrun::Outcome Magick(std::vector<std::string> args) {
        args.insert(args.begin(), KESTRUNE_MAGICK);
        return programrun::Run(args, {}, dir_.string());
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    TempFolder tmp_;
    fs::path dir_;
};

}  // namespace

TEST_F(MagickToolTest, RefusesEveryOtherCommandLine) {
    ASSERT_TRUE(testdng::WriteDng(Path("shot.nef"), 64, 32, 1));
    const std::string src = "mynef:" + Path("shot.nef");
    const std::string out = Path("out.png");
    // Each line breaks one part of the only accepted shape, mynef:SOURCE -auto-orient TARGET: no
    // arguments, no target, a missing or wrong decoder prefix, another option, an extra argument,
    // an empty source after the prefix, and an empty target. Every one must exit with 2, print the
    // usage line and create no out.png.
    const std::vector<std::vector<std::string>> lines = {
        {},
        {src, "-auto-orient"},
        {Path("shot.nef"), "-auto-orient", out},  // no decoder prefix
        {"png:" + Path("shot.nef"), "-auto-orient", out},
        {src, "-resize", out},
        {src, "-auto-orient", out, "extra"},
        {"mynef:", "-auto-orient", out},
        {src, "-auto-orient", ""},
    };
    for (const auto& line : lines) {
        const programrun::Outcome outcome = Magick(line);
        EXPECT_EQ(outcome.exitCode, 2) << testing::PrintToString(line);
        EXPECT_NE(outcome.err.find("usage: magick mynef:SOURCE -auto-orient TARGET"),
                  std::string::npos);
        EXPECT_FALSE(fs::exists(out));
    }
}

TEST_F(MagickToolTest, WritesAnOrientedPng) {
    // The source is 64 wide and 32 tall, and the last WriteDng argument is 6 here instead of 1.
    // The expected PNG therefore has its sides swapped, with 32 columns and 64 rows.
    ASSERT_TRUE(testdng::WriteDng(Path("shot.nef"), 64, 32, 6));
    const programrun::Outcome outcome =
        Magick({"mynef:" + Path("shot.nef"), "-auto-orient", Path("out.png")});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;

    Magick::Image png;
    png.read(Path("out.png"));
    EXPECT_EQ(png.magick(), "PNG");
    EXPECT_EQ(png.columns(), 32u);
    EXPECT_EQ(png.rows(), 64u);
    // Nothing else is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), {}),
              4);  // shot.nef, out.png, stdout, stderr
}

// Text that is not a raw file makes the converter exit with 1 and name the source on stderr. No
// partial out.png may remain.
TEST_F(MagickToolTest, CorruptRawFailsWithoutATarget) {
    std::ofstream(Path("bad.nef")) << "not a raw file";
    const programrun::Outcome outcome =
        Magick({"mynef:" + Path("bad.nef"), "-auto-orient", Path("out.png")});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_NE(outcome.err.find("bad.nef"), std::string::npos);
    EXPECT_FALSE(fs::exists(Path("out.png")));
}

// The engine's call, with names that a shell would act on: they stay names.
TEST_F(MagickToolTest, EngineCallPassesFileNamesLiterally) {
    // The source name holds a quote, a semicolon, $( ) and backticks, and the target holds quotes
    // and an ampersand. After ConvertNefToPng succeeds, none of the three marker files exists in
    // the test folder or the current directory, so each name reached the converter as one literal
    // argument.
    const std::string source = Path("a\"; touch pwned; $(touch pwned2) `touch pwned3`.nef");
    const std::string target = Path("out 'x' & y.png");
    ASSERT_TRUE(testdng::WriteDng(source, 64, 32, 1));
    // Each byte of the narrow path is copied into one wide character, because ConvertNefToPng
    // takes wide strings.
    std::wstring wsource(source.begin(), source.end());
    std::wstring wtarget(target.begin(), target.end());
    const std::string converter = KESTRUNE_MAGICK;
    EXPECT_TRUE(
        ConvertNefToPng(std::wstring(converter.begin(), converter.end()), wsource, wtarget));
    EXPECT_TRUE(fs::exists(target));
    for (const char* name : {"pwned", "pwned2", "pwned3"}) {
        EXPECT_FALSE(fs::exists(dir_ / name));
        EXPECT_FALSE(fs::exists(fs::current_path() / name));
    }
}
