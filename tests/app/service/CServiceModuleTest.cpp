// The service module: the built-in answers from settings and the build, and
// an outside module loaded by name and factory, released and unloaded, with
// the ways a configured module can be unusable.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/service/CServiceModule.h"

namespace {

// Every setting any test here sets is unset afterwards, so a module name or factory cannot reach
// the next test.
class CServiceModuleTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (const char* name :
             {"KESTRUNE_SETTING_SERVICE_MODULE", "KESTRUNE_SETTING_SERVICE_FACTORY",
              "KESTRUNE_SETTING_SERVICE_SIGNIN", "KESTRUNE_SETTING_WEB_WEBSITE",
              "KESTRUNE_SETTING_SERVICE_VALUE_SQURL"})
            unsetenv(name);
    }
};

TEST_F(CServiceModuleTest, BuiltInAnswersFromSettingsAndTheBuild) {
    setenv("KESTRUNE_SETTING_SERVICE_SIGNIN", "1", 1);
    setenv("KESTRUNE_SETTING_WEB_WEBSITE", "https://kestrune.example/", 1);
    setenv("KESTRUNE_SETTING_SERVICE_VALUE_SQURL", "https://kestrune.example/sq", 1);
    // With an empty module setting, Load picks the built-in service: it succeeds and IsOutside is
    // false.
    setenv("KESTRUNE_SETTING_SERVICE_MODULE", "", 1);
    CServiceModule module;
    EXPECT_TRUE(module.Load());
    EXPECT_FALSE(module.IsOutside());
    IServiceExport& service = module.Service();
    service.SetProductIdentity(L"1", L"2", L"3", L"KEY", L"https://app.example");
    // `L"" KESTRUNE_VERSION` joins into one wide literal holding the build's version macro.
    EXPECT_EQ(service.InstalledInfo()->version(), L"" KESTRUNE_VERSION);
    EXPECT_EQ(service.OnlineInfo()->version(), L"");  // none known before the document is read
    // The key given to SetProductIdentity must not appear anywhere in versionInfo.
    EXPECT_EQ(service.InstalledInfo()->versionInfo().find(L"KEY"), std::wstring::npos);
    EXPECT_TRUE(service.OnlineInfo()->signInOffered());
    EXPECT_FALSE(service.OnlineInfo()->advertisingShown());
    EXPECT_EQ(service.OnlineInfo()->websiteUrl(), L"https://kestrune.example/");
    EXPECT_EQ(service.OnlineInfo()->value(L"squrl"), L"https://kestrune.example/sq");
    EXPECT_EQ(service.OnlineInfo()->value(L"ForceUpdate"), L"");
    EXPECT_EQ(service.UserInfo()->userId(), L"");
    // The JSON is percent-encoded as the `data` query on base plus path: `{` becomes %7B, `"` %22,
    // `:` %3A and the space %20. With an empty base the next call yields an empty string.
    EXPECT_EQ(service.BuildUrl(L"{\"a\":\"b c\"}", L"/user/center", L"https://app.example/"),
              L"https://app.example/user/center?data=%7B%22a%22%3A%22b%20c%22%7D");
    EXPECT_EQ(service.BuildUrl(L"{}", L"x", L""), L"");
}

TEST_F(CServiceModuleTest, OutsideModuleIsLoadedReleasedAndUnloaded) {
    // A handle of the test's own keeps the library (and its counter) in memory.
    CModule probe;
    ASSERT_TRUE(probe.Load(L"" TEST_SERVICE_MODULE));
    auto released = probe.Function<int (*)()>("TestServiceReleaseCount");
    ASSERT_NE(released, nullptr);
    const int before = released();

    // The same library is loaded once by full path and once by file name. Each Release adds one,
    // so the count rises by exactly 2, and a released module is no longer outside.
    for (const std::wstring name : {L"" TEST_SERVICE_MODULE, L"" TEST_SERVICE_FILE_NAME}) {
        CServiceModule module;
        ASSERT_TRUE(module.Load(name, L"CreateTestService")) << module.error();
        EXPECT_TRUE(module.IsOutside());
        EXPECT_EQ(module.Service().OnlineInfo()->version(), L"9.9.9");
        EXPECT_EQ(module.Service().BuildUrl(L"", L"p", L""), L"outside:p");
        module.Release();
        EXPECT_FALSE(module.IsOutside());
    }
    EXPECT_EQ(released(), before + 2);
}

TEST_F(CServiceModuleTest, SettingsNameTheModuleAndItsFactory) {
    setenv("KESTRUNE_SETTING_SERVICE_MODULE", TEST_SERVICE_MODULE, 1);
    setenv("KESTRUNE_SETTING_SERVICE_FACTORY", "CreateTestService", 1);
    CServiceModule module;
    ASSERT_TRUE(module.Load()) << module.error();
    EXPECT_EQ(module.Service().OnlineInfo()->websiteUrl(), L"https://outside.example/");
}

TEST_F(CServiceModuleTest, UnusableModuleExplainsAndTheBuiltInAnswers) {
    // The folder holds a path that does not exist and a text file named like a shared library.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kestrune-svc-test";
    std::filesystem::create_directories(dir);
    const std::string notLibrary = (dir / "not-a-library.so").string();
    std::ofstream(notLibrary) << "just text, not a shared library\n";

    struct Case {
        std::wstring module, factory;
        const wchar_t* says;
    };
    // Each case pairs a module and factory with a fragment its error text must contain. Every
    // failure must leave the built-in service answering with the build's version.
    const Case cases[] = {
        {(dir / "missing.so").wstring(), L"CreateTestService", L"无法加载服务模块"},
        {std::filesystem::path(notLibrary).wstring(), L"CreateTestService", L"无法加载服务模块"},
        {L"" TEST_SERVICE_MODULE, L"NoSuchExport", L"缺少创建函数 NoSuchExport"},
        {L"" TEST_SERVICE_MODULE, L"", L"创建函数未设置"},
        {L"" TEST_SERVICE_MODULE, L"CreateNothing", L"未能创建服务"},
    };
    for (const Case& c : cases) {
        CServiceModule module;
        EXPECT_FALSE(module.Load(c.module, c.factory));
        // The failure output shows only the error's size, not its wide text.
        EXPECT_NE(module.error().find(c.says), std::wstring::npos) << module.error().size();
        EXPECT_FALSE(module.IsOutside());
        EXPECT_EQ(module.Service().InstalledInfo()->version(), L"" KESTRUNE_VERSION);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
