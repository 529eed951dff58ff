// The about dialog: the addresses from the service module or, when it has
// none, from the settings; the links open them; OK and close end with 8.

#include <cstdlib>
#include <vector>

#include "batch/ui/SDlgAbout.h"
#include "platform/IServiceExport.h"
#include "tests/batch/ui/DialogTestApp.h"

namespace {

// Only the two address accessors return values a test sets; every other answer is empty or false.
class FakeOnline : public IOnlineInfo {
public:
    std::wstring website, service;
    std::wstring version() const override { return {}; }
    std::wstring value(const std::wstring&) const override { return {}; }
    std::wstring websiteUrl() const override { return website; }
    std::wstring customerServiceUrl() const override { return service; }
    std::wstring signInUrl() const override { return {}; }
    bool autoUpdateCheck() const override { return false; }
    bool signInOffered() const override { return false; }
    bool advertisingShown() const override { return false; }
};

// Hands out the fake online info. The other info accessors return null, and Release does nothing
// because each test owns the service on its stack.
class FakeService : public IServiceExport {
public:
    FakeOnline online;
    void SetConfigFile(const std::wstring&) override {}
    void SetProductIdentity(const std::wstring&, const std::wstring&, const std::wstring&,
                            const std::wstring&, const std::wstring&) override {}
    IOnlineInfo* OnlineInfo() override { return &online; }
    IInstalledInfo* InstalledInfo() override { return nullptr; }
    IUserInfo* UserInfo() override { return nullptr; }
    std::wstring BuildUrl(const std::wstring&, const std::wstring&, const std::wstring&) override {
        return {};
    }
    void Release() override {}
};

class SDlgAboutTest : public DialogTest {
protected:
    // The settings addresses come from environment variables. The desktop opener is replaced by
    // one that records each address and reports success.
    void SetUp() override {
        DialogTest::SetUp();
        setenv("KESTRUNE_SETTING_WEB_WEBSITE", "https://kestrune.example/", 1);
        setenv("KESTRUNE_SETTING_WEB_CUSTOMERSERVICE", "https://kestrune.example/chat", 1);
        SetDesktopOpener([this](const std::wstring& address) {
            m_opened.push_back(address);
            return true;
        });
    }
    // The variables are removed so that no later test sees them, and the base TearDown clears both
    // hooks.
    void TearDown() override {
        unsetenv("KESTRUNE_SETTING_WEB_WEBSITE");
        unsetenv("KESTRUNE_SETTING_WEB_CUSTOMERSERVICE");
        DialogTest::TearDown();
    }
    // Clicks the links, then ends with `button`; answers the result.
    int ClickLinksThen(SDlgAbout& dlg, const char* button, QString* shownAddress = nullptr) {
        stest::SetModalResponder([&](SHostDialog& d) {
            if (shownAddress) *shownAddress = d.FindChildByName("ui_weburl")->GetWindowText();
            stest::FireEvent(d, "ui_weburl");
            stest::FireEvent(d, "ui_weburlkf");
            stest::FireEvent(d, button);
        });
        return dlg.DoModal();
    }
    std::vector<std::wstring> m_opened;
};

// Non-empty service answers fill the label and both links, and the settings values are not used.
TEST_F(SDlgAboutTest, ServiceAddressesComeFirst) {
    FakeService service;
    service.online.website = L"https://maker.example/";
    service.online.service = L"https://maker.example/kf";
    SDlgAbout dlg(&service);
    QString shown;
    EXPECT_EQ(ClickLinksThen(dlg, "btn_dir_ok", &shown), 8);
    EXPECT_EQ(shown, "https://maker.example/");
    EXPECT_EQ(m_opened,
              (std::vector<std::wstring>{L"https://maker.example/", L"https://maker.example/kf"}));
}

// The service answers with empty strings, so both the label and the links take the settings values
// from the environment.
TEST_F(SDlgAboutTest, SettingsStandInForEmptyServiceAnswers) {
    FakeService service;
    SDlgAbout dlg(&service);
    QString shown;
    EXPECT_EQ(ClickLinksThen(dlg, "btn_close", &shown), 8);
    EXPECT_EQ(shown, "https://kestrune.example/");
    EXPECT_EQ(m_opened, (std::vector<std::wstring>{L"https://kestrune.example/",
                                                   L"https://kestrune.example/chat"}));
}

// With no service, the responder reads the version text and ends the dialog with 8 itself.
TEST_F(SDlgAboutTest, VersionShownIsTheBuilds) {
    SDlgAbout dlg(nullptr);
    QString version;
    stest::SetModalResponder([&](SHostDialog& d) {
        version = d.FindChildByName("txt_version")->GetWindowText();
        d.EndDialog(8);
    });
    dlg.DoModal();
    EXPECT_EQ(version, KESTRUNE_VERSION);  // the layout's string table follows the build
}

TEST_F(SDlgAboutTest, NoAddressAnywhereOpensNothing) {
    // Both settings are empty and there is no service. Both links still fire, the opener is never
    // called, and the dialog ends with 8.
    setenv("KESTRUNE_SETTING_WEB_WEBSITE", "", 1);
    setenv("KESTRUNE_SETTING_WEB_CUSTOMERSERVICE", "", 1);
    SDlgAbout dlg(nullptr);
    EXPECT_EQ(ClickLinksThen(dlg, "btn_dir_ok"), 8);
    EXPECT_TRUE(m_opened.empty());
}

}  // namespace
