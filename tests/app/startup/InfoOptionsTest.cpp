// --help and --version are answered without a window; anything else starts
// the program, and after "--" they are file names.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/startup/InfoOptions.h"

namespace {

// An option is answered after a file name ("-h"), but not after "--".
TEST(InfoOptions, AnsweredOnlyWhereTheyAreOptions) {
    const struct {
        std::vector<std::string> args;
        bool answered;
        std::string printed;
    } cases[] = {
        {{"--version"}, true, ProgramVersion()},
        {{"--help"}, true, ProgramUsage()},
        {{"photo.jpg", "-h"}, true, ProgramUsage()},
        {{"--", "--version"}, false, ""},
        {{"photo.jpg"}, false, ""},
        {{"-platform", "offscreen"}, false, ""},
        {{}, false, ""},
    };
    // Each case builds argv as the program receives it: "kestrune", then the arguments, then a
    // null pointer. storage owns the strings the pointers refer to.
    for (const auto& c : cases) {
        std::vector<std::string> storage{"kestrune"};
        storage.insert(storage.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (std::string& s : storage) argv.push_back(s.data());
        argv.push_back(nullptr);
        // Stdout is captured around the call so the printed text can be compared. An answered
        // option must return 0, and value_or(0) lets unanswered cases pass the same check.
        testing::internal::CaptureStdout();
        const std::optional<int> code =
            AnswerInfoOption(static_cast<int>(storage.size()), argv.data());
        const std::string out = testing::internal::GetCapturedStdout();
        // The trace names the first argument, or "(none)" for the empty case.
        SCOPED_TRACE(storage.size() > 1 ? storage[1] : "(none)");
        EXPECT_EQ(code.has_value(), c.answered);
        EXPECT_EQ(code.value_or(0), 0);
        EXPECT_EQ(out, c.printed);
    }
    // The version line is "kestrune", a space, the build's version and a newline.
    EXPECT_EQ(std::string(ProgramVersion()), "kestrune " KESTRUNE_TEST_VERSION "\n");
}

}  // namespace
