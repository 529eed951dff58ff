// Under an English locale no text of the window or of its dialogs is Chinese:
// every control's text, tooltip and page title, the window titles, the menus'
// items and the rows' state texts, with the texts the program's own code puts
// there.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QRegularExpression>
#include <QTimer>
#include <functional>

#include "app/CMainDlg.h"
#include "app/startup/CAppStartup.h"
#include "base/Tr.h"
#include "batch/BatchOutcome.h"
#include "batch/IListWindow.h"
#include "batch/ui/CAdapterFileList.h"
#include "batch/ui/SDlgAbout.h"
#include "batch/ui/SDlgLoading.h"
#include "batch/ui/SDlgOutPut.h"
#include "batch/ui/SDlgProgress.h"
#include "batch/ui/SDlgTip.h"
#include "net/web/SDlgUserInfo.h"
#include "net/web/SDlgWke.h"
#include "tests/app/MainWndTestSupport.h"
#include "ui/SComboBox.h"
#include "ui/SLanguage.h"
#include "ui/STabCtrl.h"
#include "ui/STabPage.h"
#include "ui/STestHooks.h"
#include "ui/testing/STestInput.h"

using namespace mainwndtest;

namespace {

bool HasHan(const QString& text) {
    // Matches any character of the Han script through its Unicode property. The expression is
    // built once and reused.
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    return text.contains(han);
}

// Every text the host and its controls show, "what: text".
QStringList TextsOf(QWidget& host) {
    // Labels every text with the control's name and its kind, so that a failure shows where the
    // Chinese text sits. Tab page titles and combo box items are collected as well as texts and
    // tips.
    QStringList texts{"window title: " + host.windowTitle()};
    for (SWindow* control : host.findChildren<SWindow*>()) {
        const QString& name = control->GetName();
        texts << name + " text: " + control->GetWindowText();
        texts << name + " tip: " + control->GetToolTipText();
        if (auto* page = dynamic_cast<STabPage*>(control))
            texts << name + " title: " + page->GetTitle();
        if (auto* combo = dynamic_cast<SComboBox*>(control))
            for (int i = 0; i < combo->GetCount(); ++i)
                texts << name + " item: " + combo->GetLBText(i);
    }
    return texts;
}

// Keeps only the texts that contain Han. Comparing the result with an empty list prints every
// offending text when the check fails.
QStringList ChineseIn(const QStringList& texts) {
    QStringList found;
    for (const QString& text : texts)
        if (HasHan(text)) found << text;
    return found;
}

class EnglishWindowTest : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        // LANGUAGE is cleared so that LC_ALL alone picks the locale. Install must answer "en"
        // before the UI definitions are loaded again.
        unsetenv("LANGUAGE");
        setenv("LC_ALL", "en_US.UTF-8", 1);
        ASSERT_TRUE(StartApp());
        ASSERT_EQ(slang::Install(QStringLiteral(KESTRUNE_QM_DIR)), "en");
        // The UI definitions (their string table) again, now in English.
        ASSERT_TRUE(StartProgramTestApp().app->LoadUIDef());
    }
    void TearDown() override {
        stest::SetModalResponder(nullptr);
        stest::SetMenuResponder(nullptr);
    }

    // The texts of the modal dialog that `show` opens.
    static QStringList ModalTexts(const std::function<void()>& show) {
        // The responder lays out the dialog, lets pending events run, collects its texts and
        // closes it. It is cleared afterwards so that later dialogs open normally. It captures
        // texts by reference, which is sound only because show returns after the dialog has been
        // handled.
        QStringList texts;
        stest::SetModalResponder([&](SHostDialog& dialog) {
            dialog.UpdateLayout();
            QApplication::processEvents();
            texts = TextsOf(dialog);
            dialog.EndDialog(swm::IdClose);
        });
        show();
        stest::SetModalResponder(nullptr);
        return texts;
    }

    FakeService service;
    StubQueue queue;
    StubListOps ops;
    StubWorkflow workflow;
    StubPorts ports;
};

TEST_F(EnglishWindowTest, TheMainWindowHasNoChineseText) {
    auto dlg = MakeMainWindow(service, queue, ops, workflow, ports);
    ASSERT_TRUE(dlg->Create());
    dlg->SendMessage(swm::InitDialog);
    dlg->ShowWindow(swm::SwShowNormal);
    QApplication::processEvents();
    EXPECT_EQ(ChineseIn(TextsOf(*dlg)), QStringList());

    // Rows in each state, on the list page: the rows keep the source texts
    // (the code compares them), the views show them translated.
    ImgItem item;
    item.fileName = L"photo.png";
    item.srcPath = L"/pictures/photo.png";
    dlg->List().Add(item);
    // Adds three rows: one still loading and estimating, one that failed to export and one that
    // kept its original.
    dlg->FileAdapter().AddRow(
        {L"/pictures/photo.png", kRowLoadingText, kRowLoadingText, kRowEstimatingText, 0});
    dlg->FileAdapter().AddRow({L"a.png", L"60*40", L"1.00 KB", kRowFailedText, 1});
    dlg->FileAdapter().AddRow({L"b.png", L"60*40", L"1.00 KB", kRowKeptSourceText, 1});
    dlg->FileAdapter().notifyDataSetChanged();
    // Page 1 is the list page, where the rows are shown.
    dlg->FindChildByName2<STabCtrl>(QStringLiteral("tab_main"))->SetCurSel(1);
    dlg->UpdateLayout();
    QApplication::processEvents();
    const QStringList texts = TextsOf(*dlg);
    EXPECT_EQ(ChineseIn(texts), QStringList());
    // The button text may sit on a control with another name, so any control showing "Compress
    // all" passes.
    EXPECT_TRUE(texts.contains("btn_startConversion text: Compress all") ||
                texts.join('\n').contains("text: Compress all"))
        << texts.join('\n').toStdString();
    EXPECT_TRUE(texts.join('\n').contains("text: Estimating...")) << texts.join('\n').toStdString();
    EXPECT_TRUE(texts.join('\n').contains("text: Export failed"));
    EXPECT_TRUE(texts.join('\n').contains("text: Kept original"));

    // The menus the window opens.
    std::vector<QString> items;
    // Collects the text of every menu item and answers 0, so that no item is chosen.
    stest::SetMenuResponder([&](const std::vector<std::pair<int, QString>>& menu) {
        for (const auto& entry : menu) items.push_back(entry.second);
        return 0;
    });
    ASSERT_TRUE(stest::Click(dlg->FindChildByName(QStringLiteral("btn_menu"))));
    QApplication::processEvents();
    ASSERT_FALSE(items.empty());
    for (const QString& entry : items) EXPECT_FALSE(HasHan(entry)) << entry.toStdString();

    // A question the window asks.
    const QStringList question =
        ModalTexts([&] { ShowTip(dlg.get(), TrText("window", "是否清空整个列表？")); });
    ASSERT_FALSE(question.isEmpty());
    EXPECT_EQ(ChineseIn(question), QStringList());
    dlg.reset();
}

TEST_F(EnglishWindowTest, TheDialogsHaveNoChineseText) {
    // The whole-list case has 6 of 7 images done, shrinking 4,000,000 bytes to 1,000,000. The
    // failed case has one image, exported at index 0.
    BatchOutcome whole;
    whole.total = 7;
    whole.done = 6;
    whole.sourceBytes = 4000000;
    whole.writtenBytes = 1000000;
    BatchOutcome failed;
    failed.exportIndex = 0;
    failed.total = 1;
    struct Dialog {
        const char* what;
        std::function<void()> show;
    } dialogs[] = {
        {"result, whole list",
         [&] {
             const BatchResultView view = MakeResultView(whole);
             SDlgOutPut dialog(view.title, view.detail, true, view.success);
             dialog.SetTotal(view.total);
             dialog.DoModal();
         }},
        {"result, failure",
         [&] {
             const BatchResultView view = MakeResultView(failed);
             SDlgOutPut dialog(view.title, view.detail, false, view.success);
             dialog.DoModal();
         }},
        {"progress, batch",
         [] {
             SDlgProgress dialog([] { return true; });
             dialog.SetBatch(1);
             dialog.SetTotal(7);
             dialog.DoModal();
         }},
        {"progress, one image",
         [] {
             SDlgProgress dialog([] { return true; });
             dialog.SetBatch(0);
             dialog.SetTotal(1);
             dialog.SetAnimationInterval(std::chrono::minutes(10));
             dialog.DoModal();
         }},
        {"about",
         [] {
             SDlgAbout dialog(nullptr);
             dialog.DoModal();
         }},
        {"web page, none to show",
         [] {
             // With an empty address the web page has nothing to show, so its own message text is
             // checked.
             SDlgWke dialog(L"");
             dialog.DoModal();
         }},
        {"personal centre",
         [] {
             SDlgUserInfo dialog(UserFacts{3, L"Lin", L"10086", L""});
             dialog.DoModal();
         }},
    };
    // Each dialog must open, which means its texts are not empty, and must show no Han.
    for (const Dialog& d : dialogs) {
        const QStringList texts = ModalTexts(d.show);
        EXPECT_FALSE(texts.isEmpty()) << d.what << " did not open";
        EXPECT_EQ(ChineseIn(texts), QStringList()) << d.what;
    }
    // The loading overlay is not run as a modal dialog, so each of its three modes is created,
    // shown and read directly.
    for (int mode : {SDlgLoading::kClosing, SDlgLoading::kClearing, SDlgLoading::kStopping}) {
        SDlgLoading overlay;
        ASSERT_TRUE(overlay.Create(nullptr));
        overlay.ShowLoading(mode);
        QApplication::processEvents();
        EXPECT_EQ(ChineseIn(TextsOf(overlay)), QStringList()) << "loading mode " << mode;
    }
}

// Texts the code keeps as data (compared, stored) in the source language and
// translates where it shows them: each has its translation.
TEST_F(EnglishWindowTest, TextsKeptAsDataHaveTranslations) {
    // Each text is kept in the source language as data. Translated under the "window" context, it
    // must contain no Han.
    for (const wchar_t* text :
         {kRowLoadingText, kRowEstimatingText, kRowFailedText, kRowKeptSourceText,
          SDlgWke::kPageUnavailable, SDlgWke::kPageLoadFailed, kFirstCopyNotAnswering})
        EXPECT_FALSE(HasHan(QString::fromStdWString(TrTextOf("window", text))))
            << QString::fromWCharArray(text).toStdString();
}

}  // namespace
