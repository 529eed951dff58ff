// What has no web address is not offered: the main menu's tutorial and
// feedback items, the bottom bar's website and customer-service buttons and
// the about box's two links, with every address empty and with each set.

#include <gtest/gtest.h>

#include <cstdlib>

#include "MainWndTestSupport.h"
#include "app/main/CMenuCommands.h"
#include "platform/DesktopOpen.h"
#include "ui/SHostDialog.h"
#include "ui/STestHooks.h"

using namespace mainwndtest;

namespace {

using Items = std::vector<std::pair<int, QString>>;

// SetUp and every case in EachAddressOffersWhatNeedsIt set all four of these to empty strings.
// TearDown unsets them, so no address carries over into another test.
const char* const kAddressSettings[] = {
    "KESTRUNE_SETTING_WEB_WEBSITE", "KESTRUNE_SETTING_WEB_CUSTOMERSERVICE",
    "KESTRUNE_SETTING_WEB_TUTORIAL", "KESTRUNE_SETTING_WEB_COMMUNITY"};

class UnconfiguredLinksTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(StartApp());
        for (const char* name : kAddressSettings) setenv(name, "", 1);
        // The opener records each address instead of opening it and reports success. As a result,
        // `opened` lists every attempt to open a link.
        SetDesktopOpener([this](const std::wstring& address) {
            opened.push_back(address);
            return true;
        });
        // Each popped-up menu's (id, text) items are copied into `menus`, and every menu gets 0
        // back.
        stest::SetMenuResponder([this](const Items& items) {
            menus.push_back(items);
            return 0;
        });
    }
    void TearDown() override {
        // The window goes first, while the opener and responders are still installed; the settings
        // and hooks are cleared after it.
        dlg.reset();
        for (const char* name : kAddressSettings) unsetenv(name);
        SetDesktopOpener(nullptr);
        stest::SetMenuResponder(nullptr);
        stest::SetModalResponder(nullptr);
    }

    void Open() {
        dlg = MakeMainWindow(service, queue, ops, workflow, ports);
        ASSERT_TRUE(dlg->Create());
        dlg->SendMessage(swm::InitDialog);
        dlg->ShowWindow(swm::SwShowNormal);
        // Runs what creating and showing the window posted, so control visibility has settled
        // before Shown is asked.
        QApplication::processEvents();
    }
    bool Shown(SHostWnd& host, const char* name) {
        // A control counts as shown only if it exists, is visible and has a width above zero. A
        // name that matches no control counts as not shown.
        SWindow* control = host.FindChildByName(QString::fromLatin1(name));
        return control && control->IsVisible() && control->GetWindowRect().width() > 0;
    }
    Items MainMenu() {
        menus.clear();
        // Earlier menus are cleared so only the menu this click pops is returned. If no menu pops,
        // the empty list fails any comparison with expected items.
        stest::FireEvent(*dlg, QStringLiteral("btn_menu"));
        return menus.empty() ? Items{} : menus.back();
    }
    // Which of the about box's rows it shows: website, customer service.
    std::pair<bool, bool> AboutRows() {
        std::pair<bool, bool> rows{false, false};
        // The about box runs inside SendMessage, so the responder reads it while it is open and
        // then ends it. A row counts only if both its controls are shown.
        stest::SetModalResponder([&](SHostDialog& d) {
            rows = {Shown(d, "ui_weburl") && Shown(d, "lbl_weburl"),
                    Shown(d, "ui_weburlkf") && Shown(d, "lbl_weburlkf")};
            d.EndDialog(8);
        });
        // If no dialog opens, `rows` keeps its {false, false} start.
        dlg->SendMessage(swm::Command, menuid::About);
        return rows;
    }

    FakeService service;
    StubQueue queue;
    StubListOps ops;
    StubWorkflow workflow;
    StubPorts ports;
    std::unique_ptr<CMainDlg> dlg;
    std::vector<std::wstring> opened;
    std::vector<Items> menus;
};

TEST_F(UnconfiguredLinksTest, NothingConfiguredOffersNoLinks) {
    Open();
    EXPECT_EQ(MainMenu(), (Items{{menuid::CheckUpdate, QStringLiteral("检查更新")},
                                 {menuid::About, QStringLiteral("关于我们")}}));
    EXPECT_FALSE(Shown(*dlg, "img_web"));
    EXPECT_FALSE(Shown(*dlg, "btn_server"));
    EXPECT_EQ(AboutRows(), std::make_pair(false, false));
    // A command that arrives anyway opens nothing.
    for (int id : {menuid::Tutorial, menuid::Feedback}) dlg->SendMessage(swm::Command, id);
    EXPECT_TRUE(opened.empty());
}

// Each address alone brings back what needs it, from the settings or from
// the service module.
TEST_F(UnconfiguredLinksTest, EachAddressOffersWhatNeedsIt) {
    // Each case sets exactly one address: the named setting when `setting` is non-null, otherwise
    // the FakeService member that `answer` points to. It then lists which of the four links must
    // appear.
    const struct {
        const char* what;
        const char* setting;  // nullptr: the service module's answer
        std::wstring FakeService::*answer;
        bool tutorial, feedback, website, server;
    } cases[] = {
        // The tutorial lives under the website unless set apart.
        {"website setting", "KESTRUNE_SETTING_WEB_WEBSITE", nullptr, true, false, true, false},
        {"website from the module", nullptr, &FakeService::website, false, false, true, false},
        {"customer service", "KESTRUNE_SETTING_WEB_CUSTOMERSERVICE", nullptr, false, false, false,
         true},
        {"customer service from the module", nullptr, &FakeService::customerService, false, false,
         false, true},
        {"tutorial", "KESTRUNE_SETTING_WEB_TUTORIAL", nullptr, true, false, false, false},
        {"tutorial from the module", nullptr, &FakeService::jcurl, true, false, false, false},
        {"community", "KESTRUNE_SETTING_WEB_COMMUNITY", nullptr, false, true, false, false},
        {"feedback from the module", nullptr, &FakeService::squrl, false, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The window and the service are rebuilt and every address emptied again, so only this
        // case's one address is in force at Open.
        dlg.reset();
        service = FakeService();
        for (const char* name : kAddressSettings) setenv(name, "", 1);
        if (c.setting)
            setenv(c.setting, "https://kestrune.example/page", 1);
        else
            service.*c.answer = L"https://maker.example/page";
        Open();

        // The expected order is Tutorial, CheckUpdate, Feedback, About, with absent items skipped.
        // For example, the "community" case gives CheckUpdate, Feedback, About.
        Items expected;
        if (c.tutorial) expected.emplace_back(menuid::Tutorial, QStringLiteral("软件教程"));
        expected.emplace_back(menuid::CheckUpdate, QStringLiteral("检查更新"));
        if (c.feedback) expected.emplace_back(menuid::Feedback, QStringLiteral("问题反馈"));
        expected.emplace_back(menuid::About, QStringLiteral("关于我们"));
        EXPECT_EQ(MainMenu(), expected);
        EXPECT_EQ(Shown(*dlg, "img_web"), c.website);
        EXPECT_EQ(Shown(*dlg, "btn_server"), c.server);
        // The about box's two rows follow the same website and customer-service flags as the
        // bottom bar's two buttons.
        EXPECT_EQ(AboutRows(), std::make_pair(c.website, c.server));
    }
}

}  // namespace
