// kestrune-install-data run as an installer runs it, twice, and with wrong arguments.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/platform/TestEnv.h"
#include "tests/tools/ProgramRun.h"

namespace fs = std::filesystem;

// The run lambda puts the program path first and sets XDG_DATA_HOME to a folder inside the
// temporary directory. Start drops any inherited XDG_DATA_HOME entry, so every run writes under
// dir, and its captured stdout and stderr files land there as well.
TEST(InstallData, KeepsAnExistingConfigAndAnswersItsArguments) {
    TempFolder tmp;
    const fs::path dir = tmp.path();
    const std::vector<std::string> env = {"XDG_DATA_HOME=" + (dir / "data").string()};
    auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), KESTRUNE_INSTALL_DATA);
        return programrun::Run(args, env, dir.string());
    };
    const fs::path config = dir / "data" / "Kestrune" / "config.ini";

    // A first run on an empty data folder creates config.ini holding only a two-byte header, and
    // also creates the temp folder beside it.
    ASSERT_EQ(run({}).exitCode, 0);
    EXPECT_EQ(programrun::Slurp(config.string()), std::string("\xFF\xFE", 2));
    EXPECT_TRUE(fs::is_directory(dir / "data" / "Kestrune" / "temp"));

    const std::string kept = std::string("\xFF\xFE", 2) + std::string("k\0=\0v\0\n\0", 8);
    // The config is replaced with longer content before the second run, so a matching Slurp
    // afterwards shows that an existing file is kept as it is.
    std::ofstream(config, std::ios::binary | std::ios::trunc) << kept;
    EXPECT_EQ(run({}).exitCode, 0);
    EXPECT_EQ(programrun::Slurp(config.string()), kept);

    const programrun::Outcome help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: kestrune-install-data")) << help.out;
    const programrun::Outcome unknown = run({"--prefix=/opt"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.err.starts_with("kestrune-install-data: unknown argument '--prefix=/opt'"))
        << unknown.err;
    EXPECT_EQ(programrun::Slurp(config.string()), kept);
}
