#include <gtest/gtest.h>

#include "platform/ProductSettings.h"
#include "tests/platform/TestEnv.h"

TEST(ProductSettings, InstalledFileIsReadAndEnvironmentOverridesIt) {
    EXPECT_FALSE(ProductSettingsFile().empty());
    EXPECT_EQ(ProductSetting("service.factory"), L"CreateServiceExport");
    EXPECT_EQ(ProductSetting("no.such.key", L"fallback"), L"fallback");
    // An empty value in the file is a value: the fallback is for missing keys.
    EXPECT_EQ(ProductSetting("update.url", L"fallback"), L"");

    const ScopedEnv factory("KESTRUNE_SETTING_SERVICE_FACTORY", "OtherFactory");
    const ScopedEnv signIn("KESTRUNE_SETTING_SERVICE_SIGNIN", "yes");
    EXPECT_EQ(ProductSetting("service.factory"), L"OtherFactory");
    EXPECT_TRUE(ProductFlag("service.signin"));
    EXPECT_FALSE(ProductFlag("service.autoupdate", true));  // "0" in the file
    EXPECT_TRUE(ProductFlag("no.such.flag", true));
}
