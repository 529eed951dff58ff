#include <gtest/gtest.h>

#include "platform/ProductSettings.h"
#include "tests/platform/TestEnv.h"

namespace {

TEST(ProductSettings, ReadsKeyValueLinesFromTheNamedFile) {
    TempFolder folder;
    WriteBytes(folder / "k.conf",
               "# comment = no\n\n  log.server = http://h:8080/a=b  \r\nempty =\nno equals\n"
               "community.page=\xE7\xA4\xBE\xE5\x8C\xBA\n =x\n");
    ScopedEnv env("KESTRUNE_SETTINGS", (folder / "k.conf").string());
    EXPECT_EQ(settings::SettingsFile(), folder.dir() + L"k.conf");
    EXPECT_EQ(settings::Get(L"log.server"), L"http://h:8080/a=b");
    EXPECT_EQ(settings::Get(L"community.page"), L"社区");
    EXPECT_EQ(settings::Get(L"empty", L"fallback"), L"fallback");
    EXPECT_EQ(settings::Get(L"# comment", L"-"), L"-");
    EXPECT_EQ(settings::ReadAll().size(), 3u);

    ScopedEnv missing("KESTRUNE_SETTINGS", (folder / "none.conf").string());
    EXPECT_TRUE(settings::ReadAll().empty());
    EXPECT_EQ(settings::Get(L"log.server"), L"");
}

}  // namespace
