// The advertising bar in the main window: the page shown only when the
// service module turns advertising on and a page is set, and the module's
// status reaching the page unchanged through the window's script hand-over.

#include <gtest/gtest.h>

#include <QJsonDocument>

#include "app/main/CAdvertBar.h"
#include "tests/app/MainWndTestSupport.h"
#include "tests/net/LoopbackServer.h"
#include "tests/net/web/WebTestSupport.h"

using namespace mainwndtest;
using webtest::Evaluate;
using webtest::WaitFor;

namespace {

class AdService : public FakeService {
public:
    bool advertising = true;
    bool advertisingShown() const override { return advertising; }
};

class AdvertBarTest : public ::testing::Test {
public:
    void SetUp() override { ASSERT_TRUE(StartApp()); }
    void TearDown() override {
        dlg.reset();
        unsetenv("KESTRUNE_SETTING_ADVERT_PAGE");
    }

    void Open(CAdvertBar& bar) {
        dlg = std::make_unique<CMainDlg>(service);
        dlg->UseListWorkers(&queue, &ops);
        dlg->SetWorkflow(&workflow);
        dlg->SetAdvertPort(&bar);
        ASSERT_TRUE(dlg->Create());
        dlg->SendMessage(swm::InitDialog);
        dlg->ShowWindow(swm::SwShowNormal);
    }
    SWkeWebkit* AdView() { return dlg->FindChildByName2<SWkeWebkit>(QStringLiteral("ui_ad")); }

    AdService service;
    StubQueue queue;
    StubListOps ops;
    StubWorkflow workflow;
    std::unique_ptr<CMainDlg> dlg;
};

void NoFatal(const std::wstring& message) {
    FAIL() << QString::fromStdWString(message).toStdString();
}

}  // namespace

TEST_F(AdvertBarTest, PageIsRequestedOnlyWithAdvertisingOnAndAPageSet) {
    REQUIRE_WEB_ENGINE();
    loopback::Server server([](const loopback::Request&) {
        return loopback::Ok("<title>ad</title>", "200 OK", "Content-Type: text/html\r\n");
    });
    const struct {
        bool advertising;
        bool pageSet;
        bool shown;
    } cases[] = {{false, true, false}, {true, false, false}, {true, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.advertising << c.pageSet);
        service.advertising = c.advertising;
        setenv("KESTRUNE_SETTING_ADVERT_PAGE", c.pageSet ? server.url("/ad").c_str() : "", 1);
        const size_t before = server.requests().size();
        CAdvertBar bar(service, L"", NoFatal);  // the built-in module
        Open(bar);
        SWkeWebkit* view = AdView();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->IsVisible(), c.shown);
        if (c.shown) {
            ASSERT_TRUE(WaitFor([&] { return view->IsDocumentReady(); }));
            EXPECT_GT(server.requests().size(), before);
        } else {
            // Only a view asks for a page, and a view is made as soon as the
            // control is given one: none now, none later.
            EXPECT_EQ(view->GetWebView(), nullptr);
            EXPECT_EQ(server.requests().size(), before);
        }
        dlg.reset();
    }
}

// The module shows "click:<first>|<second>|<third>|user=<id>" for a click;
// the id is the one the window gave it when the page reported the click.
TEST_F(AdvertBarTest, StatusReachesThePageUnchangedAndClicksCarryTheUserId) {
    REQUIRE_WEB_ENGINE();
    service.user = L"u-7";
    setenv("KESTRUNE_SETTING_ADVERT_PAGE",
           QString::fromStdWString(webtest::WritePage("ad-status.html", R"(<script>
             var statuses = [];
             function adStatus(text) { statuses.push(text); }
           </script>)"))
               .toUtf8()
               .constData(),
           1);
    CAdvertBar bar(service, QString::fromUtf8(KESTRUNE_FAKE_ADV).toStdWString(), NoFatal);
    Open(bar);
    SWkeWebkit* view = AdView();
    ASSERT_TRUE(WaitFor([&] { return view->IsDocumentReady(); }));

    const std::wstring hard = L"it's \"quoted\" \\ back\\\\slash\nnext line\r\n中文 ');alert(1);//";
    bar.AdvertiseUI().adStatus(hard.c_str());
    view->RunScript(L"adClick('a', 'b')");
    const auto pageStatuses = [&] {
        const QString json = Evaluate(*view, L"JSON.stringify(statuses)").toString();
        return QJsonDocument::fromJson(json.toUtf8()).toVariant().toStringList();
    };
    QStringList statuses;
    ASSERT_TRUE(WaitFor([&] {
        statuses = pageStatuses();
        return statuses.size() == 2;
    }));
    EXPECT_EQ(statuses[0].toStdWString(), hard);
    EXPECT_EQ(statuses[1], QStringLiteral("click:a|b||user=u-7"));
}
