// Replays the fuzz seeds and every input a fuzz run once found failing, with
// the same checks the fuzz targets run.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/net/fuzz/FuzzTargets.h"

namespace fs = std::filesystem;

namespace {

template <class Check>
int ReplayAll(const std::string& kind, Check check) {
    int count = 0;
    for (const char* set : {"corpus", "regressions"}) {
        const fs::path dir = fs::path(KESTRUNE_SOURCE_DIR) / "tests/net/fuzz" / set / kind;
        if (!fs::exists(dir)) continue;
        for (const auto& entry : fs::directory_iterator(dir)) {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), {});
            check(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            ++count;
        }
    }
    return count;
}

TEST(FuzzRegression, UrlInputs) { EXPECT_GT(ReplayAll("url", fuzzcheck::NormalizeUrlInput), 0); }

TEST(FuzzRegression, CommandLineInputs) {
    EXPECT_GT(ReplayAll("cmdline", fuzzcheck::CmdLineParseInput), 0);
}

}  // namespace
