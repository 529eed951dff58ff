// The main window as a coordinator, driven by its controls' names on the
// shipped layout: the event map, the workers' messages with a stub queue,
// the script hand-over's size rule, the window state and its setting, the
// menus, the account area, the output folder and the close gesture.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <functional>

#include "MainWndTestSupport.h"
#include "app/main/CFileListController.h"
#include "app/main/CLoadingOverlay.h"
#include "app/main/COutputFolder.h"
#include "base/ScriptRequest.h"
#include "batch/ui/CAdapterFileList.h"
#include "model/Naming.h"
#include "platform/CAppPath.h"
#include "platform/CFileIni.h"
#include "platform/DesktopOpen.h"
#include "ui/SComboBox.h"
#include "ui/SCopyData.h"
#include "ui/SHostDialog.h"
#include "ui/SListView.h"
#include "ui/STabCtrl.h"
#include "ui/STestHooks.h"
#include "ui/STileView.h"

using namespace mainwndtest;

namespace {

// A picture file in the test's data folder.
std::wstring WritePicture(const QString& name, const QColor& color) {
    const QString folder = QString::fromStdWString(CAppPath::GetTempDir());
    QDir().mkpath(folder);
    const QString path = folder + name;
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(color);
    picture.save(path, "PNG");
    return path.toStdWString();
}

class MainDlgTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(StartApp());
        setenv("KESTRUNE_SETTING_WEB_WEBSITE", "https://kestrune.example", 1);
        setenv("KESTRUNE_SETTING_WEB_CUSTOMERSERVICE", "https://kestrune.example/chat", 1);
        setenv("KESTRUNE_SETTING_WEB_TUTORIAL", "", 1);
        setenv("KESTRUNE_SETTING_WEB_COMMUNITY", "https://maker.example/community", 1);
        setenv("KESTRUNE_SETTING_SERVICE_APPSERVER", "https://app.example/", 1);
        m_previousOpener = SetDesktopOpener([this](const std::wstring& address) {
            opened.push_back(address);
            return true;
        });
        m_previousPicker = SetFolderPicker([this](SHostWnd*, const std::wstring& start) {
            pickerStarts.push_back(start);
            return pickedFolder;
        });
        stest::SetMenuResponder([this](const std::vector<std::pair<int, QString>>& items) {
            menus.push_back(items);
            return menuChoice;
        });
        stest::SetModalResponder([this](SHostDialog& dialog) {
            SWindow* tip = dialog.FindChildByName(QStringLiteral("txt_tip"));
            dialogs.push_back(tip ? tip->GetWindowText() : dialog.GetRoot()->GetName());
            dialog.EndDialog(modalAnswer);
        });
    }
    void TearDown() override {
        dlg.reset();
        SetDesktopOpener(m_previousOpener);
        SetFolderPicker(m_previousPicker);
        stest::SetMenuResponder(nullptr);
        stest::SetModalResponder(nullptr);
        CFileIni::SetGlobal(nullptr);
    }

    // The window as start-up makes it: created, initialised and shown.
    void Open(bool initialise = true) {
        dlg = std::make_unique<CMainDlg>(service);
        dlg->UseListWorkers(&queue, &ops);
        dlg->SetWorkflow(&workflow);
        dlg->SetUpdatePort(&ports);
        dlg->SetAccountPort(&ports);
        dlg->SetAdvertPort(&ports);
        ASSERT_TRUE(dlg->Create());
        if (initialise) dlg->SendMessage(swm::InitDialog);
        dlg->ShowWindow(swm::SwShowNormal);
        QApplication::processEvents();
    }
    SWindow* Find(const char* name) { return dlg->FindChildByName(QString::fromLatin1(name)); }
    QString SkinOf(const char* name) {
        SWindow* control = Find(name);
        return control && control->GetSkin() ? control->GetSkin()->GetName() : QString();
    }
    void Raise(const char* name, int eventId, int newSel = -1) {
        EventArgs args;
        args.id = eventId;
        args.newSel = newSel;
        args.value = newSel;
        Find(name)->FireEvent(args);
    }
    // Entries as the load handler leaves them, on the operation page.
    void AddLoaded(int count) {
        for (int i = 0; i < count; ++i) {
            const QString n = QString::number(dlg->List().Count());
            ImgItem item;
            item.fileName = ("photo" + n + ".png").toStdWString();
            item.srcPath = L"/pictures/" + item.fileName;
            item.thumbPath = WritePicture("thumb" + n + ".png", Qt::darkGreen);
            item.previewPath = WritePicture("preview" + n + ".png", Qt::darkBlue);
            item.width = 60;
            item.height = 40;
            item.sizeText = L"1.00 KB";
            item.supported = item.loaded = true;
            dlg->List().Add(item);
            dlg->FileAdapter().AddRow(
                {item.fileName, L"60*40", item.sizeText, kRowEstimatingText, 1});
        }
        dlg->FileAdapter().notifyDataSetChanged();
        dlg->FindChildByName2<SListView>(QStringLiteral("lv_test1"))
            ->SetSel(dlg->List().Count() - 1);
        dlg->FindChildByName2<STabCtrl>(QStringLiteral("tab_main"))->SetCurSel(1);
        dlg->UpdateLayout();
        QApplication::processEvents();
    }
    int MainPage() {
        return dlg->FindChildByName2<STabCtrl>(QStringLiteral("tab_main"))->GetCurSel();
    }
    int ListSel() { return dlg->FindChildByName2<SListView>(QStringLiteral("lv_test1"))->GetSel(); }
    int GridSel() { return dlg->FindChildByName2<STileView>(QStringLiteral("tv_thumb"))->GetSel(); }
    std::wstring FrameState() {
        std::wstring value;
        CFileIni ini = *CFileIni::Global();
        ini.SetSection(appini::kSection);
        ini.GetString(appini::kFrameState, value);
        return value;
    }
    // A fresh window and fresh stand-ins (for tables of cases).
    void Reset() {
        dlg.reset();
        service = FakeService();
        queue = StubQueue();
        ops = StubListOps();
        workflow = StubWorkflow();
        ports = StubPorts();
        opened.clear();
        pickerStarts.clear();
        pickedFolder.clear();
        menus.clear();
        menuChoice = 0;
        dialogs.clear();
        modalAnswer = swm::IdOk;
    }
    void UseConfigFile() {
        QDir().mkpath(QString::fromStdWString(CAppPath::GetDataDir()));
        QFile::remove(QString::fromStdWString(CAppPath::GetConfigFile()));
        m_ini.SetPath(CAppPath::GetConfigFile());
        CFileIni::SetGlobal(&m_ini);
    }

    FakeService service;
    StubQueue queue;
    StubListOps ops;
    StubWorkflow workflow;
    StubPorts ports;
    std::unique_ptr<CMainDlg> dlg;

    std::vector<std::wstring> opened;
    std::vector<std::wstring> pickerStarts;
    std::wstring pickedFolder;
    std::vector<std::vector<std::pair<int, QString>>> menus;
    int menuChoice = 0;
    std::vector<QString> dialogs;
    int modalAnswer = swm::IdOk;

private:
    DesktopOpener m_previousOpener;
    FolderPicker m_previousPicker;
    CFileIni m_ini;
};

using Items = std::vector<std::pair<int, QString>>;

}  // namespace

TEST_F(MainDlgTest, InitialisationSetsTheDefaults) {
    Open(false);
    EXPECT_EQ(workflow.dropRegistrations, 1);  // at creation
    EXPECT_FALSE(dlg->IsInitialised());
    dlg->SendMessage(swm::InitDialog);
    EXPECT_TRUE(dlg->IsInitialised());
    const QString downloads = QString::fromStdWString(CAppPath::GetDownloadsDir());
    ASSERT_FALSE(downloads.isEmpty());
    EXPECT_EQ(Find("edit_output1")->GetWindowText(), downloads);
    EXPECT_EQ(Find("edit_output1")->GetToolTipText(), downloads);
    EXPECT_EQ(dlg->Settings().operation, Operation::Zip);
    EXPECT_EQ(dlg->FileAdapter().ShowEstimate(), 1);
    EXPECT_EQ(dlg->FindChildByName2<STabCtrl>(QStringLiteral("tab_operation"))->GetCurSel(), 0);
    EXPECT_EQ(ports.adView, Find("ui_ad"));
    ASSERT_NE(dlg->Loading(), nullptr);
    EXPECT_FALSE(dlg->Loading()->IsShown());
}

// Every row of the event map: the control, its event, and what must follow.
TEST_F(MainDlgTest, EventMapRoutesEveryControl) {
    struct Row {
        const char* control;
        int event;
        int value;
        std::function<void(MainDlgTest&)> arrange;
        std::function<void(MainDlgTest&)> check;
    };
    const auto none = [](MainDlgTest&) {};
    const std::vector<Row> rows = {
        {"btn_min", sevt::Command, 0, none,
         [](MainDlgTest& t) { EXPECT_TRUE(t.dlg->isMinimized()); }},
        {"btn_max", sevt::Command, 0, none,
         [](MainDlgTest& t) { EXPECT_TRUE(t.dlg->isMaximized()); }},
        {"btn_restore", sevt::Command, 0,
         [](MainDlgTest& t) { t.dlg->SendMessage(swm::SysCommand, swm::ScMaximize); },
         [](MainDlgTest& t) { EXPECT_FALSE(t.dlg->isMaximized()); }},
        {"btn_addFile", sevt::Command, 0, none,
         [](MainDlgTest& t) { EXPECT_EQ(t.workflow.pickFiles, 1); }},
        {"imgcanvas_add", sevt::Command, 0, none,
         [](MainDlgTest& t) { EXPECT_EQ(t.workflow.pickFiles, 1); }},
        {"btn_addFolder", sevt::Command, 0, none,
         [](MainDlgTest& t) { EXPECT_EQ(t.workflow.pickFolders, 1); }},
        {"btn_empty", sevt::Command, 0, [](MainDlgTest& t) { t.AddLoaded(1); },
         [](MainDlgTest& t) {
             EXPECT_EQ(t.dialogs, std::vector<QString>{QStringLiteral("是否清空整个列表？")});
             EXPECT_EQ(t.queue.pushedFront, std::vector<EventKind>{EventKind::Clear});
             EXPECT_EQ(t.queue.processNext, 1);
         }},
        {"btn_start", sevt::Command, 0, none,
         [](MainDlgTest& t) { EXPECT_EQ(t.workflow.starts, 1); }},
        {"btn_sign", sevt::Command, 0, none,
         [](MainDlgTest& t) { EXPECT_EQ(t.ports.signInShown, 1); }},
        {"btn_menu", sevt::Command, 0, none, [](MainDlgTest& t) { EXPECT_EQ(t.menus.size(), 1u); }},
        {"btn_listStyleChange", sevt::Command, 0, none,
         [](MainDlgTest& t) {
             EXPECT_EQ(
                 t.dlg->FindChildByName2<STabCtrl>(QStringLiteral("tab_listStyle"))->GetCurSel(),
                 0);
         }},
        {"img_web", sevt::Command, 0, none,
         [](MainDlgTest& t) {
             EXPECT_EQ(t.opened, std::vector<std::wstring>{L"https://kestrune.example"});
         }},
        {"btn_server", sevt::Command, 0, none,
         [](MainDlgTest& t) {
             EXPECT_EQ(t.opened, std::vector<std::wstring>{L"https://kestrune.example/chat"});
         }},
        {"btn_openOutpath", sevt::Command, 0,
         [](MainDlgTest&) { QDir().mkpath(QString::fromStdWString(CAppPath::GetDownloadsDir())); },
         [](MainDlgTest& t) {
             EXPECT_EQ(t.opened, std::vector<std::wstring>{CAppPath::GetDownloadsDir()});
         }},
        {"btn_selectOutpath", sevt::Command, 0,
         [](MainDlgTest& t) { t.pickedFolder = L"/srv/out"; },
         [](MainDlgTest& t) {
             EXPECT_EQ(t.pickerStarts, std::vector<std::wstring>{CAppPath::GetDownloadsDir()});
             EXPECT_EQ(t.Find("edit_output1")->GetWindowText(), QStringLiteral("/srv/out"));
             EXPECT_EQ(t.Find("edit_output1")->GetToolTipText(), QStringLiteral("/srv/out"));
         }},
        {"btn_update", sevt::Command, 0, none,
         [](MainDlgTest& t) { EXPECT_EQ(t.ports.updateChecks, std::vector<bool>{true}); }},
        {"com1_preview", sevt::CbSelChange, 0, [](MainDlgTest& t) { t.AddLoaded(1); },
         [](MainDlgTest& t) {
             EXPECT_EQ(t.SkinOf("bg1_preview"), QStringLiteral("_skin.black_bg"));
         }},
        {"lv_test1", sevt::LvSelChanged, 1, [](MainDlgTest& t) { t.AddLoaded(2); },
         [](MainDlgTest& t) {
             EXPECT_EQ(t.GridSel(), 1);
             EXPECT_EQ(t.dlg->Settings().srcPath, L"/pictures/photo1.png");
             EXPECT_EQ(t.ops.settingsRefreshes, 1);
         }},
        {"tv_thumb", sevt::LvSelChanged, 0, [](MainDlgTest& t) { t.AddLoaded(2); },
         [](MainDlgTest& t) {
             EXPECT_EQ(t.ListSel(), 0);
             EXPECT_EQ(t.dlg->Settings().srcPath, L"/pictures/photo0.png");
         }},
        {"sb_quarlity", sevt::SliderPos, 0,
         [](MainDlgTest& t) {
             t.AddLoaded(1);
             t.dlg->FileAdapter().SetEstimate(0, 2048);
         },
         [](MainDlgTest& t) {
             EXPECT_EQ(t.Find("text_quarlity")->GetWindowText(), QStringLiteral("0"));
             EXPECT_EQ(t.dlg->Settings().effectLevel, 0);
             EXPECT_EQ(t.dlg->FileAdapter().Rows()[0].estimateText, L"计算中...");
             EXPECT_EQ(t.ops.settingsRefreshes, 1);
         }},
        {"btn_close", sevt::Command, 0, none,
         [](MainDlgTest& t) { EXPECT_FALSE(t.dlg->IsWindow()); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.control);
        Reset();
        Open();
        row.arrange(*this);
        Raise(row.control, row.event, row.value);
        QApplication::processEvents();
        row.check(*this);
    }
}
