// An installed program reads only the settings and image-library policy that
// were installed with it; only a program running from the build falls back on
// the source tree's copies.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/BuildTree.h"
#include "tests/platform/TestEnv.h"
#include "tests/tools/ProgramRun.h"

namespace fs = std::filesystem;

namespace {

TEST(BuildTree, OnlyTheBuildsOwnOutputFoldersCount) {
    const std::string tree = "/w/build";
    const struct {
        const char* folder;
        bool fromBuild;
    } cases[] = {
        {"/w/build/bin/", true},
        {"/w/build/tests/net/", true},
        {"/w/build/bench/", true},
        {"/w/build/tools/gallery/", true},
        {"/w/build/stage/bin/", false},  // installed into the build tree: installed
        {"/w/build/binaries/", false},
        {"/w/build-other/bin/", false},
        {"/usr/bin/", false},
        {"/w/build/bin", false},  // not a folder path
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsBuildOutputFolder(c.folder, tree), c.fromBuild) << c.folder;
    EXPECT_FALSE(IsBuildOutputFolder("/w/build/bin/", ""));
}

// The fault: an installation missing its files used the build tree's, and
// anyone who could set its environment could point it at another server.
TEST(InstalledData, AnInstalledProgramReadsOnlyWhatWasInstalledWithIt) {
    TempFolder folder;
    const fs::path bin = folder / "stage/bin";
    fs::create_directories(bin);
    fs::copy_file(KESTRUNE_INSTALLED_PROBE, bin / "probe");
    fs::create_directories(folder / "run");
    const std::string scratch = (folder / "run").string();
    const std::vector<std::string> env{"XDG_DATA_HOME=" + (folder / "data").string(),
                                       "KESTRUNE_SETTING_UPDATE_URL=https://elsewhere.example/u"};

    // Nothing installed beside it: no settings file and no policy.
    programrun::Outcome missing = programrun::Run({(bin / "probe").string()}, env, scratch);
    ASSERT_EQ(missing.exitCode, 0) << missing.err;
    EXPECT_EQ(missing.out, "settings=\npolicy=\nupdate=\n");

    // Installed beside it: exactly those.
    fs::copy_file(KESTRUNE_SOURCE_DIR "/res/settings/kestrune.conf", bin / "kestrune.conf");
    fs::create_directories(bin / "magick-config");
    fs::copy_file(KESTRUNE_SOURCE_DIR "/engine/policy/policy.xml",
                  bin / "magick-config/policy.xml");
    programrun::Outcome installed = programrun::Run({(bin / "probe").string()}, env, scratch);
    ASSERT_EQ(installed.exitCode, 0) << installed.err;
    EXPECT_EQ(installed.out, "settings=" + (bin / "kestrune.conf").string() +
                                 "\npolicy=" + (bin / "magick-config").string() + "\nupdate=\n");

    // Where the build left it, the source tree's copies serve.
    programrun::Outcome built = programrun::Run({KESTRUNE_INSTALLED_PROBE}, env, scratch);
    ASSERT_EQ(built.exitCode, 0) << built.err;
    EXPECT_EQ(built.out, "settings=" KESTRUNE_SOURCE_DIR "/res/settings/kestrune.conf\npolicy=" +
                             std::string(KESTRUNE_SOURCE_DIR) +
                             "/engine/policy\nupdate=https://elsewhere.example/u\n");
}

}  // namespace
