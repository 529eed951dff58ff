// The main window as a coordinator, driven by its controls' names on the
// shipped layout: the event map, the workers' messages with a stub queue,
// the script hand-over's size rule, the window state and its setting, the
// menus, the account area, the output folder and the close gesture.

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTimer>
#include <cstring>
#include <functional>

#include "MainWndTestSupport.h"
#include "app/controls/SImageWndEx.h"
#include "app/main/CAccountArea.h"
#include "app/main/CFileListController.h"
#include "app/main/CListWorkers.h"
#include "app/main/CLoadingOverlay.h"
#include "app/main/CMenuCommands.h"
#include "app/main/COutputFolder.h"
#include "base/ScriptRequest.h"
#include "batch/ui/CAdapterFileList.h"
#include "engine/MagickSetup.h"
#include "engine/ThumbLoader.h"
#include "model/Naming.h"
#include "platform/CAppPath.h"
#include "platform/CFileIni.h"
#include "platform/DesktopOpen.h"
#include "ui/SComboBox.h"
#include "ui/SCopyData.h"
#include "ui/SHostDialog.h"
#include "ui/SImageWnd.h"
#include "ui/SItemPanel.h"
#include "ui/SListView.h"
#include "ui/SSliderBar.h"
#include "ui/STabCtrl.h"
#include "ui/STestHooks.h"
#include "ui/SThumbLoader.h"
#include "ui/STileView.h"
#include "ui/testing/STestInput.h"

using namespace mainwndtest;

namespace {

// A picture file in the test's data folder.
std::wstring WritePicture(const QString& name, const QColor& color) {
    // Writes a solid 60×40 PNG of the given colour into the temp folder and returns its path,
    // which the tests use as thumbnail or preview. The name is appended to the folder string with
    // no separator added, and the path is returned even if saving fails. The 60×40 size is what
    // later checks expect as the "60*40" dimension text and as the shown preview size.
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
    // StartApp must succeed before anything else runs. The hooks installed below capture `this`
    // and write into the fixture's fields, so tests set `pickedFolder`, `menuChoice` and
    // `modalAnswer` before the gesture that triggers them.
    void SetUp() override {
        ASSERT_TRUE(StartApp());
        // Web and service addresses come from these environment settings. The link and menu tests
        // expect them as the fallback whenever the stub service leaves its own address empty; the
        // tutorial entry is deliberately left empty.
        setenv("KESTRUNE_SETTING_WEB_WEBSITE", "https://kestrune.example", 1);
        setenv("KESTRUNE_SETTING_WEB_CUSTOMERSERVICE", "https://kestrune.example/chat", 1);
        setenv("KESTRUNE_SETTING_WEB_TUTORIAL", "", 1);
        setenv("KESTRUNE_SETTING_WEB_COMMUNITY", "https://maker.example/community", 1);
        setenv("KESTRUNE_SETTING_SERVICE_APPSERVER", "https://app.example/", 1);
        m_previousOpener = SetDesktopOpener([this](const std::wstring& address) {
            opened.push_back(address);
            return true;
        });
        // Records the folder the picker would start from and answers with `pickedFolder`, which is
        // empty unless a test sets it.
        m_previousPicker = SetFolderPicker([this](SHostWnd*, const std::wstring& start) {
            pickerStarts.push_back(start);
            return pickedFolder;
        });
        // Every popup menu is answered here: the offered (id, text) items are recorded and
        // `menuChoice` is returned as the chosen id, with 0 by default.
        stest::SetMenuResponder([this](const std::vector<std::pair<int, QString>>& items) {
            menus.push_back(items);
            return menuChoice;
        });
        // Each modal dialog is recorded by its `txt_tip` text. The about dialog has no tip but
        // does have `ui_weburl`, and is recorded as "about"; any other dialog is recorded as an
        // empty string.
        stest::SetModalResponder([this](SHostDialog& dialog) {
            SWindow* tip = dialog.FindChildByName(QStringLiteral("txt_tip"));
            const bool about = dialog.FindChildByName(QStringLiteral("ui_weburl")) != nullptr;
            dialogs.push_back(tip     ? tip->GetWindowText()
                              : about ? QStringLiteral("about")
                                      : QString());
            // Answered with a click on the dialog's button, as a user answers.
            const char* button = modalAnswer == swm::IdOk ? (about ? "btn_dir_ok" : "btn_ok")
                                                          : (about ? "btn_close" : "btn_no");
            // When the button cannot be clicked, the dialog is ended directly with the intended
            // answer, so the modal call still returns and the test keeps running with a reported
            // failure.
            if (!stest::Click(dialog, QString::fromLatin1(button))) {
                ADD_FAILURE() << "the dialog's " << button << " cannot be clicked";
                dialog.EndDialog(modalAnswer);
            }
        });
    }
    // The window is destroyed first, while the stubs and hooks it may still call are in place.
    // Only then are the previous opener and picker restored and the test hooks removed.
    void TearDown() override {
        dlg.reset();
        SetDesktopOpener(m_previousOpener);
        SetFolderPicker(m_previousPicker);
        stest::SetMenuResponder(nullptr);
        stest::SetModalResponder(nullptr);
        // UseConfigFile points the global ini at the member `m_ini`, so the global is cleared
        // before the fixture and that member go away.
        CFileIni::SetGlobal(nullptr);
    }

    // The window as start-up makes it: created, initialised and shown.
    void Open(bool initialise = true) {
        // A main window closed earlier asked the application to end, which
        // keeps every later modal loop from running: a short application
        // loop clears that.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        // The timer fires inside this short loop and exits it at once. This clears a pending
        // application exit left by an earlier window's close, so the new window's modal loops can
        // run.
        QCoreApplication::exec();
        dlg = MakeMainWindow(service, queue, ops, workflow, ports);
        ASSERT_TRUE(dlg->Create());
        // Passing false leaves the window created and shown but uninitialised, so a test can check
        // what happens before InitDialog arrives.
        if (initialise) dlg->SendMessage(swm::InitDialog);
        dlg->ShowWindow(swm::SwShowNormal);
        QApplication::processEvents();
    }
    // Returns null when the layout has no control of that name; callers that dereference the
    // result rely on the name existing.
    SWindow* Find(const char* name) { return dlg->FindChildByName(QString::fromLatin1(name)); }
    // A real click at the named control (false when something else is there).
    bool Click(const char* name) { return stest::Click(Find(name)); }
    // Clicks a named cell inside one row of the list view. It yields false when the row has no
    // panel (for example, scrolled out or never added) or the click misses.
    bool ClickRow(int row, const char* cell) {
        SItemPanel* panel =
            dlg->FindChildByName2<SListView>(QStringLiteral("lv_test1"))->GetItemPanel(row);
        return panel && stest::Click(panel->FindChildByName(QString::fromLatin1(cell)));
    }
    bool ClickTile(int tile, const char* cell) {
        SItemPanel* panel =
            dlg->FindChildByName2<STileView>(QStringLiteral("tv_thumb"))->GetItemPanel(tile);
        return panel && stest::Click(panel->FindChildByName(QString::fromLatin1(cell)));
    }
    // Gives the skin name of a control, or an empty string when the control is missing or has no
    // skin.
    QString SkinOf(const char* name) {
        SWindow* control = Find(name);
        return control && control->GetSkin() ? control->GetSkin()->GetName() : QString();
    }
    // Fires the event straight at the control with no mouse involved. The same number goes into
    // both `newSel` and `value`, so one argument serves selection changes and value changes alike.
    void Raise(const char* name, int eventId, int newSel = -1) {
        EventArgs args;
        args.id = eventId;
        args.newSel = newSel;
        args.value = newSel;
        Find(name)->FireEvent(args);
    }
    // Entries as the load handler leaves them, on the operation page.
    void AddLoaded(int count) {
        // Numbering continues from the list's current count. After AddLoaded(2), the next call
        // adds photo2.png and writes thumb2.png and preview2.png.
        for (int i = 0; i < count; ++i) {
            const QString n = QString::number(dlg->List().Count());
            ImgItem item;
            item.fileName = ("photo" + n + ".png").toStdWString();
            item.srcPath = L"/pictures/" + item.fileName;
            // Real picture files are written so that preview and thumbnail code has something to
            // load.
            item.thumbPath = WritePicture("thumb" + n + ".png", Qt::darkGreen);
            item.previewPath = WritePicture("preview" + n + ".png", Qt::darkBlue);
            item.width = 60;
            item.height = 40;
            item.sizeText = L"1.00 KB";
            item.supported = item.loaded = true;
            dlg->List().Add(item);
            // Each row starts in state 1 with the estimating text, the same as a freshly loaded
            // entry awaiting its size estimate.
            dlg->FileAdapter().AddRow(
                {item.fileName, L"60*40", item.sizeText, kRowEstimatingText, 1});
        }
        dlg->FileAdapter().notifyDataSetChanged();
        // The last added row becomes the selection, so after AddLoaded(2) row 1 is selected.
        dlg->FindChildByName2<SListView>(QStringLiteral("lv_test1"))
            ->SetSel(dlg->List().Count() - 1);
        // Page 1 of the main tab is the operation page. UpdateLayout and the event pump let the
        // new rows get their panels before a test clicks them.
        dlg->FindChildByName2<STabCtrl>(QStringLiteral("tab_main"))->SetCurSel(1);
        dlg->UpdateLayout();
        QApplication::processEvents();
    }
    int MainPage() {
        return dlg->FindChildByName2<STabCtrl>(QStringLiteral("tab_main"))->GetCurSel();
    }
    int ListSel() { return dlg->FindChildByName2<SListView>(QStringLiteral("lv_test1"))->GetSel(); }
    int GridSel() { return dlg->FindChildByName2<STileView>(QStringLiteral("tv_thumb"))->GetSel(); }
    // Reads through a copy of the global ini, so switching sections here leaves the global's
    // section unchanged. Gives an empty string when the key is absent.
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
    // Any existing config file is deleted, so the frame state starts empty. The global ini is then
    // pointed at that file through `m_ini`.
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

    // Addresses passed to the desktop opener, in order.
    std::vector<std::wstring> opened;
    std::vector<std::wstring> pickerStarts;
    std::wstring pickedFolder;
    // One entry per popup shown, holding the items it offered.
    std::vector<std::vector<std::pair<int, QString>>> menus;
    int menuChoice = 0;
    // One entry per modal dialog, holding its tip text or "about".
    std::vector<QString> dialogs;
    int modalAnswer = swm::IdOk;

    // Backs the global ini once UseConfigFile is called, and lives as long as the fixture.
    CFileIni m_ini;

private:
    // Hooks that were in place before SetUp, restored in TearDown.
    DesktopOpener m_previousOpener;
    FolderPicker m_previousPicker;
};

using Items = std::vector<std::pair<int, QString>>;

}  // namespace

// Drop registration happens at creation, so it is already counted before InitDialog. The output
// folder, operation, estimate column, operation tab and ad view are set only by initialisation.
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

// Every control of the window, pressed the way a user presses it (a real
// click at its rectangle, a drag, a pick from an open list), and what must
// follow.
TEST_F(MainDlgTest, EveryControlAnswersARealGesture) {
    // One table row per control. `arrange` prepares the state, `gesture` presses the control, and
    // `check` inspects the result.
    struct Row {
        const char* control;
        std::function<void(MainDlgTest&)> gesture;  // null: a click on the control
        std::function<void(MainDlgTest&)> arrange;
        std::function<void(MainDlgTest&)> check;
    };
    const auto none = [](MainDlgTest&) {};
    // Each entry names a control and states what its gesture must cause. Single-click rows leave
    // `gesture` null.
    const std::vector<Row> rows = {
        {"btn_min", nullptr, none, [](MainDlgTest& t) { EXPECT_TRUE(t.dlg->isMinimized()); }},
        {"btn_max", nullptr, none, [](MainDlgTest& t) { EXPECT_TRUE(t.dlg->isMaximized()); }},
        {"btn_restore", nullptr,
         [](MainDlgTest& t) {
             // The window is maximised first, so the restore button is visible and a click on it
             // has something to undo.
             t.dlg->SendMessage(swm::SysCommand, swm::ScMaximize);
             QApplication::processEvents();
         },
         [](MainDlgTest& t) { EXPECT_FALSE(t.dlg->isMaximized()); }},
        {"btn_addFile", nullptr, none, [](MainDlgTest& t) { EXPECT_EQ(t.workflow.pickFiles, 1); }},
        {"imgcanvas_add", nullptr, none,
         [](MainDlgTest& t) { EXPECT_EQ(t.workflow.pickFiles, 1); }},
        {"btn_addFolder", nullptr, none,
         [](MainDlgTest& t) { EXPECT_EQ(t.workflow.pickFolders, 1); }},
        {"btn_empty", nullptr, [](MainDlgTest& t) { t.AddLoaded(1); },
         [](MainDlgTest& t) {
             // Clearing a non-empty list asks once. With the default OK answer and a queue that is
             // not busy, a Clear job is pushed to the front and processed right away.
             EXPECT_EQ(t.dialogs, std::vector<QString>{QStringLiteral("是否清空整个列表？")});
             EXPECT_EQ(t.queue.pushedFront, std::vector<EventKind>{EventKind::Clear});
             EXPECT_EQ(t.queue.processNext, 1);
         }},
        {"btn_start", nullptr, none, [](MainDlgTest& t) { EXPECT_EQ(t.workflow.starts, 1); }},
        {"btn_sign", nullptr, none, [](MainDlgTest& t) { EXPECT_EQ(t.ports.signInShown, 1); }},
        {"btn_menu", nullptr, none, [](MainDlgTest& t) { EXPECT_EQ(t.menus.size(), 1u); }},
        {"btn_listStyleChange", nullptr, [](MainDlgTest& t) { t.AddLoaded(1); },
         [](MainDlgTest& t) {
             // One click on the style button from the initial state must leave the list-style tab
             // on page 0.
             EXPECT_EQ(
                 t.dlg->FindChildByName2<STabCtrl>(QStringLiteral("tab_listStyle"))->GetCurSel(),
                 0);
         }},
        {"img_web", nullptr, none,
         [](MainDlgTest& t) {
             EXPECT_EQ(t.opened, std::vector<std::wstring>{L"https://kestrune.example"});
         }},
        {"btn_server", nullptr, none,
         [](MainDlgTest& t) {
             EXPECT_EQ(t.opened, std::vector<std::wstring>{L"https://kestrune.example/chat"});
         }},
        {"btn_openOutpath", nullptr,
         [](MainDlgTest& t) {
             // The output folder must exist for opening it to reach the opener with the downloads
             // path.
             QDir().mkpath(QString::fromStdWString(CAppPath::GetDownloadsDir()));
             t.AddLoaded(1);
         },
         [](MainDlgTest& t) {
             EXPECT_EQ(t.opened, std::vector<std::wstring>{CAppPath::GetDownloadsDir()});
         }},
        {"btn_selectOutpath", nullptr,
         [](MainDlgTest& t) {
             // The picker answers "/srv/out". It must start from the current output folder, and
             // the chosen folder becomes both the edit text and its tooltip.
             t.pickedFolder = L"/srv/out";
             t.AddLoaded(1);
         },
         [](MainDlgTest& t) {
             EXPECT_EQ(t.pickerStarts, std::vector<std::wstring>{CAppPath::GetDownloadsDir()});
             EXPECT_EQ(t.Find("edit_output1")->GetWindowText(), QStringLiteral("/srv/out"));
             EXPECT_EQ(t.Find("edit_output1")->GetToolTipText(), QStringLiteral("/srv/out"));
         }},
        {"btn_update", nullptr, none,
         [](MainDlgTest& t) { EXPECT_EQ(t.ports.updateChecks, std::vector<bool>{true}); }},
        {"com1_preview",
         [](MainDlgTest& t) {
             // Opens the combo's popup with a real click and picks the first item, the way a user
             // picks from an open list.
             ASSERT_TRUE(t.Click("com1_preview"));
             ASSERT_TRUE(stest::ClickPopupItem(0));
         },
         [](MainDlgTest& t) { t.AddLoaded(1); },
         [](MainDlgTest& t) {
             EXPECT_EQ(
                 t.dlg->FindChildByName2<SComboBox>(QStringLiteral("com1_preview"))->GetCurSel(),
                 0);
             // Picking item 0 with a loaded entry shows a picture on the dark background skin.
             EXPECT_EQ(t.SkinOf("bg1_preview"), QStringLiteral("_skin.black_bg"));
         }},
        {"lv_test1", [](MainDlgTest& t) { ASSERT_TRUE(t.ClickRow(0, "txt_path")); },
         [](MainDlgTest& t) { t.AddLoaded(2); },
         [](MainDlgTest& t) {
             // A click on row 0's path cell selects the same entry in the grid and makes its path
             // the current source. It also asks the list operations once to refresh the settings.
             EXPECT_EQ(t.GridSel(), 0);
             EXPECT_EQ(t.dlg->Settings().srcPath, L"/pictures/photo0.png");
             EXPECT_EQ(t.ops.settingsRefreshes, 1);
         }},
        {"tv_thumb", [](MainDlgTest& t) { ASSERT_TRUE(t.ClickTile(0, "text_tv_thumb")); },
         [](MainDlgTest& t) {
             t.AddLoaded(2);
             // The grid is shown first, so the tile clicked by the gesture is visible.
             ASSERT_TRUE(t.Click("btn_listStyleChange"));
         },
         [](MainDlgTest& t) {
             EXPECT_EQ(t.ListSel(), 0);
             EXPECT_EQ(t.dlg->Settings().srcPath, L"/pictures/photo0.png");
         }},
        {"sb_quarlity",
         [](MainDlgTest& t) {
             // Grabbed by the thumb and pulled to the left end.
             auto* slider = t.dlg->FindChildByName2<SSliderBar>(QStringLiteral("sb_quarlity"));
             // The drag starts on the thumb and ends 40 pixels left of the slider, past its left
             // end, so the value settles at 0.
             const QPoint thumb = slider->ThumbRect().center();
             ASSERT_TRUE(stest::Drag(slider, thumb, QPoint(-40, thumb.y())));
         },
         [](MainDlgTest& t) {
             t.AddLoaded(1);
             // A known estimate is set first, so the check can see it replaced by the estimating
             // text once the quality changes.
             t.dlg->FileAdapter().SetEstimate(0, 2048);
         },
         [](MainDlgTest& t) {
             EXPECT_EQ(t.Find("text_quarlity")->GetWindowText(), QStringLiteral("0"));
             EXPECT_EQ(t.dlg->Settings().effectLevel, 0);
             // Changing the quality drops every known estimate back to the estimating text and
             // triggers one settings refresh.
             EXPECT_EQ(t.dlg->FileAdapter().Rows()[0].estimateText, L"计算中...");
             EXPECT_EQ(t.ops.settingsRefreshes, 1);
         }},
        {"btn_close", nullptr, none, [](MainDlgTest& t) { EXPECT_FALSE(t.dlg->IsWindow()); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.control);
        Reset();
        Open();
        row.arrange(*this);
        // A row with its own gesture replaces the plain click on its control.
        if (row.gesture)
            row.gesture(*this);
        else
            EXPECT_TRUE(Click(row.control)) << "not where a user can press it";
        // Queued work set off by the gesture runs before the check looks at the result.
        QApplication::processEvents();
        row.check(*this);
    }
}

// The workers' messages, with a stub queue and stub list operations.
TEST_F(MainDlgTest, WorkerMessagesReachTheirHandlers) {
    // Two loaded rows give rows 0 and 1. Index 2 and above serve as out-of-range cases below.
    Open();
    AddLoaded(2);
    const std::wstring path = L"/pictures/photo1.png";

    // The first argument carries a pointer to the path, valid only for the duration of this
    // synchronous send. The second argument is the loaded flag, passed on to the list operations
    // as true or false.
    dlg->SendMessage(kmsg::ItemLoaded, reinterpret_cast<std::uintptr_t>(&path), 1);
    dlg->SendMessage(kmsg::ItemLoaded, reinterpret_cast<std::uintptr_t>(&path), 0);
    EXPECT_EQ(ops.loaded,
              (std::vector<std::pair<std::wstring, bool>>{{path, true}, {path, false}}));

    // A byte count for row 1: 1536 / 1024 gives "1.50 KB". A negative count on row 0 gives an
    // empty text, and row 2 does not exist, so that call changes nothing.
    dlg->SendMessage(kmsg::SizeKnown, 1, 1536);
    dlg->SendMessage(kmsg::SizeKnown, 0, -1);
    dlg->SendMessage(kmsg::SizeKnown, 2, 99);  // no such row
    EXPECT_EQ(dlg->FileAdapter().Rows()[1].estimateText, L"1.50 KB");
    EXPECT_EQ(dlg->FileAdapter().Rows()[0].estimateText, L"");

    // The finished image index is passed straight on to the workflow.
    dlg->SendMessage(kmsg::ImageDone, 1);
    EXPECT_EQ(workflow.imagesDone, std::vector<int>{1});
    const wchar_t* failure = L"写入失败";
    // A failed row shows the window's own failure text, not the text passed with the message. Row
    // 7 is out of range, so row 1 keeps its estimate.
    dlg->SendMessage(kmsg::ItemFailed, 0, reinterpret_cast<std::intptr_t>(failure));
    dlg->SendMessage(kmsg::ItemFailed, 7, reinterpret_cast<std::intptr_t>(failure));  // no such row
    EXPECT_EQ(dlg->FileAdapter().Rows()[0].estimateText, L"导出失败");
    EXPECT_EQ(dlg->FileAdapter().Rows()[1].estimateText, L"1.50 KB");

    // Job done: a load only moves the queue on; a run also ends the run.
    dlg->Loading()->Show(LoadingMode::Stopping);
    // A finished Load job leaves the stopping overlay up, while a finished Run hides it, passes
    // its count to the workflow and resets the export index to -1. Every finished kind is reported
    // to the queue, in order.
    dlg->SendMessage(kmsg::EventDone, 0, static_cast<std::intptr_t>(EventKind::Load));
    EXPECT_TRUE(dlg->Loading()->IsShown());
    dlg->SendMessage(kmsg::EventDone, 2, static_cast<std::intptr_t>(EventKind::Run));
    EXPECT_FALSE(dlg->Loading()->IsShown());
    EXPECT_EQ(workflow.runsDone, std::vector<int>{2});
    EXPECT_EQ(dlg->Settings().exportIndex, -1);
    dlg->Loading()->Show(LoadingMode::Clearing);
    // A finished Clear also hides the overlay it raised.
    dlg->SendMessage(kmsg::EventDone, 0, static_cast<std::intptr_t>(EventKind::Clear));
    EXPECT_FALSE(dlg->Loading()->IsShown());
    EXPECT_EQ(queue.done,
              (std::vector<EventKind>{EventKind::Load, EventKind::Run, EventKind::Clear}));

    const wchar_t* reason = L"NEF格式读取失败！";
    // The error text arrives as a pointer and is shown in a dialog whose tip is that text.
    dlg->SendMessage(kmsg::ErrorText, reinterpret_cast<std::uintptr_t>(reason));
    EXPECT_EQ(dialogs, std::vector<QString>{QStringLiteral("NEF格式读取失败！")});

    // Preview ready: the selected entry's picture shows.
    dlg->FindChildByName2<SImageWnd>(QStringLiteral("img_preview"))->SetImage(nullptr);
    // The image is emptied first, so a non-null image afterwards proves the message loaded the
    // selected entry's picture.
    dlg->SendMessage(kmsg::PreviewReady, reinterpret_cast<std::uintptr_t>(&path));
    EXPECT_NE(dlg->FindChildByName2<SImageWnd>(QStringLiteral("img_preview"))->GetImage(), nullptr);
}

// Three cases are checked. With the flag off, no check runs. With the flag on and no updater
// started, one non-user check (false) runs and the window stays. With the flag on and the updater
// starting, the window closes.
TEST_F(MainDlgTest, AutomaticUpdateCheckFollowsTheServiceFlagAndClosesForTheUpdater) {
    struct Case {
        bool flag;
        bool updaterStarts;
        std::vector<bool> checks;
        bool windowStays;
    };
    // Each case takes a fresh window, since one case closes it.
    for (const Case& c : {Case{false, true, {}, true}, Case{true, false, {false}, true},
                          Case{true, true, {false}, false}}) {
        Reset();
        service.autoUpdate = c.flag;
        ports.updaterStarts = c.updaterStarts;
        Open();
        dlg->SendMessage(kmsg::AutoUpdate);
        EXPECT_EQ(ports.updateChecks, c.checks) << c.flag << c.updaterStarts;
        EXPECT_EQ(dlg->IsWindow(), c.windowStays) << c.flag << c.updaterStarts;
    }
    // Asked by the user, a started updater does not close the window here.
    Reset();
    // Pressing the update button is a user check: the updater starts, yet the window stays open.
    ports.updaterStarts = true;
    Open();
    Raise("btn_update", sevt::Command);
    EXPECT_TRUE(dlg->IsWindow());
}

// Only a record of exactly the script request's size is read; every
// WM_COPYDATA answers 1.
TEST_F(MainDlgTest, ScriptHandOverNeedsTheExactRecordSize) {
    // Counts pile up across cases because there is no Reset in the loop. The sign-in case
    // therefore expects ad scripts still at 1 from the case before.
    Open();
    const wchar_t* script = L"adStatus('ok')";
    struct Case {
        std::uint32_t size;
        int32_t type;
        size_t adScripts, signInScripts;
    };
    // Sizes one byte short and one byte long are both rejected; only this exact size is read.
    const std::uint32_t exact = sizeof(ScriptRequest);
    for (const Case& c :
         {Case{exact - 1, kScriptInAdvertising, 0, 0}, Case{exact + 1, kScriptInAdvertising, 0, 0},
          Case{exact, 7, 0, 0}, Case{exact, kScriptInAdvertising, 1, 0},
          Case{exact, kScriptInSignIn, 1, 1}}) {
        // The record sits in a larger buffer so that a wrong size reads nothing foreign.
        std::vector<unsigned char> bytes(exact + 16, 0);
        // Type 7 matches neither kind and is ignored even at the exact size.
        ScriptRequest request;
        request.type = c.type;
        request.script = script;
        // The record is copied bytewise, pointer included. The script literal has static storage,
        // so the copied pointer stays valid while the message is handled.
        std::memcpy(bytes.data(), &request, sizeof request);
        SCopyData copy{0, c.size, bytes.data()};
        // The answer is 1 for every case, whether the record was used or not.
        EXPECT_EQ(dlg->SendMessage(swm::CopyData, 0, reinterpret_cast<std::intptr_t>(&copy)), 1);
        EXPECT_EQ(ports.adScripts.size(), c.adScripts) << c.size << " " << c.type;
        EXPECT_EQ(ports.signInScripts.size(), c.signInScripts) << c.size << " " << c.type;
    }
    // The ad port got the script text the pointer referred to.
    EXPECT_EQ(ports.adScripts.back(), script);
    // A null data pointer is still answered with 1.
    EXPECT_EQ(dlg->SendMessage(swm::CopyData, 0, 0), 1);
}

// The config file is fresh, so the stored frame state starts empty.
TEST_F(MainDlgTest, FrameStateFollowsMaximiseAndRestore) {
    UseConfigFile();
    Open(false);
    // Before initialisation the maximise writes no state. The restore that follows puts the window
    // back before InitDialog.
    dlg->SendMessage(swm::SysCommand, swm::ScMaximize);  // before initialisation: swallowed
    EXPECT_EQ(FrameState(), L"");
    dlg->SendMessage(swm::SysCommand, swm::ScRestore);
    dlg->SendMessage(swm::InitDialog);

    // Maximising by the button stores "max" and swaps which of the maximise and restore buttons is
    // visible.
    Raise("btn_max", sevt::Command);
    QApplication::processEvents();
    EXPECT_EQ(FrameState(), L"max");
    EXPECT_TRUE(Find("btn_restore")->IsVisible());
    EXPECT_FALSE(Find("btn_max")->IsVisible());

    // Minimising leaves the stored state as it was.
    Raise("btn_min", sevt::Command);  // minimising changes nothing
    QApplication::processEvents();
    EXPECT_EQ(FrameState(), L"max");
    // A different value is stored first, so the next check proves that returning maximised writes
    // "max" again.
    m_ini.WriteString(appini::kFrameState, L"stale");
    dlg->SendMessage(swm::SysCommand, swm::ScMaximize);  // back from the task bar, maximised
    QApplication::processEvents();
    EXPECT_EQ(FrameState(), L"max");

    // Restoring stores "normal" and swaps the buttons back.
    Raise("btn_restore", sevt::Command);
    QApplication::processEvents();
    EXPECT_EQ(FrameState(), L"normal");
    EXPECT_TRUE(Find("btn_max")->IsVisible());
    EXPECT_FALSE(Find("btn_restore")->IsVisible());
}

TEST_F(MainDlgTest, MenusOfferTheirItemsAndRunTheChosenCommand) {
    // The main menu offers ids 4 to 7 in this order with these texts.
    Open();
    const Items mainItems{{4, QStringLiteral("软件教程")},
                          {5, QStringLiteral("检查更新")},
                          {6, QStringLiteral("问题反馈")},
                          {7, QStringLiteral("关于我们")}};
    // Each chosen item comes back as WM_COMMAND and does its part.
    menuChoice = menuid::Tutorial;
    Raise("btn_menu", sevt::Command);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0], mainItems);
    EXPECT_EQ(opened, std::vector<std::wstring>{L"https://kestrune.example/jiaocheng"});
    service.jcurl = L"https://maker.example/course";
    Raise("btn_menu", sevt::Command);
    EXPECT_EQ(opened.back(), L"https://maker.example/course");

    // Choosing the check from the menu counts as a user check (true).
    menuChoice = menuid::CheckUpdate;
    Raise("btn_menu", sevt::Command);
    EXPECT_EQ(ports.updateChecks, std::vector<bool>{true});

    // Not signed in: feedback opens the community setting directly.
    menuChoice = menuid::Feedback;
    Raise("btn_menu", sevt::Command);
    EXPECT_EQ(opened.back(), L"https://maker.example/community");

    // The about dialog is told apart by its `ui_weburl` control and recorded as "about".
    menuChoice = menuid::About;
    Raise("btn_menu", sevt::Command);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0], QStringLiteral("about"));

    // A command with a notification code in the high word is not a menu item.
    const size_t before = opened.size();
    // A non-zero high word marks a control notification, so the same id as a menu item opens
    // nothing.
    dlg->SendMessage(swm::Command, (1u << 16) | menuid::Tutorial);
    EXPECT_EQ(opened.size(), before);

    // Signed in: the account button opens the account menu.
    service.user = L"10086";
    // With a user set, the account button shows a two-item account menu, ids 3 and 2, instead of
    // the sign-in prompt.
    service.nick = L"林小满";
    menuChoice = menuid::PersonalCentre;
    Raise("btn_sign", sevt::Command);
    EXPECT_EQ(menus.back(),
              (Items{{3, QStringLiteral("个人中心")}, {2, QStringLiteral("退出登录")}}));
    EXPECT_EQ(ports.personalCentreShown, 1);
    menuChoice = menuid::SignOut;
    Raise("btn_sign", sevt::Command);
    EXPECT_EQ(ports.signOuts, 1);
}

TEST_F(MainDlgTest, FeedbackOfASignedInUserGoesThroughTheAddressBuilder) {
    // Signed-in feedback goes through the service's address builder. It gets a JSON record of user
    // id and feedback address, a login path and the app server setting, and the address it returns
    // is the one opened.
    service.user = L"10086";
    service.squrl = L"https://maker.example/ask?a=1";
    Open();
    menuChoice = menuid::Feedback;
    Raise("btn_menu", sevt::Command);
    ASSERT_EQ(service.builtUrls.size(), 1u);
    EXPECT_EQ(
        service.builtUrls[0],
        (std::vector<std::wstring>{LR"({"u_id":"10086","url":"https://maker.example/ask?a=1"})",
                                   L"Index/UserLogin/morvanesoft?", L"https://app.example/"}));
    EXPECT_EQ(opened, std::vector<std::wstring>{
                          L"https://app.example/signed?Index/UserLogin/morvanesoft?"});
}

TEST_F(MainDlgTest, LinksPreferTheServiceModuleAndSkipEmptyAddresses) {
    // Service-supplied website and support addresses win over the environment settings.
    service.website = L"https://maker.example/kestrune";
    service.customerService = L"https://maker.example/help";
    Open();
    Raise("img_web", sevt::Command);
    Raise("btn_server", sevt::Command);
    EXPECT_EQ(opened, (std::vector<std::wstring>{L"https://maker.example/kestrune",
                                                 L"https://maker.example/help"}));
    // With both the service value and the setting empty, pressing support opens nothing, so the
    // count stays at 2.
    service.customerService.clear();
    setenv("KESTRUNE_SETTING_WEB_CUSTOMERSERVICE", "", 1);
    Raise("btn_server", sevt::Command);
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(MainDlgTest, AccountAreaFollowsTheServiceModule) {
    struct Case {
        const char* what;
        bool offered;
        std::wstring user;
        int kind;
        std::wstring avatar;
        // The sign button's x position is measured from the title bar's right edge: -289 signed
        // out and -269 signed in. 0 means the button is collapsed to zero width.
        int signX;  // from the title bar's right edge; 0: collapsed
        QString text, skin;
        bool avatarShown;
        QString avatarSkin;
    };
    // Cases run from not offered to signed out and then three account kinds. Only kind 1 with the
    // default avatar path shows the avatar, with its own skin.
    const std::vector<Case> cases = {
        {"not offered",
         false,
         L"",
         0,
         L"",
         0,
         QString(),
         QStringLiteral("_skin.btn.sign"),
         false,
         {}},
        {"signed out",
         true,
         L"",
         0,
         L"",
         -289,
         QStringLiteral("登录"),
         QStringLiteral("_skin.btn.sign"),
         false,
         {}},
        {"wechat, default picture", true, L"7", 1, kDefaultAvatarPath, -269,
         QStringLiteral("林小满"), QStringLiteral("_skin.btn.wechat_normal"), true,
         QStringLiteral("_skin.icon_default_wechat")},
        {"phone",
         true,
         L"7",
         3,
         L"",
         -269,
         QStringLiteral("林小满"),
         QStringLiteral("_skin.btn.phone_normal"),
         false,
         {}},
        {"mail",
         true,
         L"7",
         4,
         L"",
         -269,
         QStringLiteral("林小满"),
         QStringLiteral("_skin.btn.mail_normal"),
         false,
         {}},
    };
    // Every case opens a fresh window with the service values set first, since the account area is
    // laid out from them when the window opens.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        service.offersSignIn = c.offered;
        service.user = c.user;
        service.nick = L"林小满";
        service.kind = c.kind;
        service.avatar = c.avatar;
        Open();
        SWindow* sign = Find("btn_sign");
        // The title bar's width turns the right-edge offset into an absolute x.
        const int titleWidth = Find("title_bar")->width();
        // A collapsed button is checked only for zero width; its skin is not compared.
        if (c.signX == 0) {
            EXPECT_EQ(sign->width(), 0);
        } else {
            EXPECT_EQ(sign->geometry().x(), titleWidth + c.signX);
            EXPECT_EQ(SkinOf("btn_sign"), c.skin);
        }
        EXPECT_EQ(Find("text_sign")->GetWindowText(), c.text);
        EXPECT_EQ(Find("img_head")->IsVisible(), c.avatarShown);
        if (!c.avatarSkin.isEmpty()) {
            EXPECT_EQ(SkinOf("img_head"), c.avatarSkin);
        }
    }
    // Signing out lays the area out again.
    Reset();
    service.user = L"7";
    service.kind = 3;
    Open();
    // With the account port removed, signing out still goes to the service and the area shows the
    // signed-out text again. A later sign-in result reaches no port.
    dlg->SetAccountPort(nullptr);
    menuChoice = menuid::SignOut;
    Raise("btn_sign", sevt::Command);
    EXPECT_EQ(service.signOuts, 1);
    EXPECT_EQ(Find("text_sign")->GetWindowText(), QStringLiteral("登录"));
    dlg->SendMessage(accountmsg::SignInResult);
    EXPECT_EQ(ports.accountMessages.size(), 0u);  // no port any more
}

// Three cases are checked. With nothing pending, the window closes and its list is cleared. With a
// job pending behind a busy queue, it stays and the queue is not advanced. With a job pending and
// the queue idle, it stays and the queue is advanced once.
TEST_F(MainDlgTest, CloseWithJobsQueuedShowsTheOverlayAndQueuesTheExit) {
    struct Case {
        int pending;
        bool busy;
        bool windowStays;
        int processNext;
    };
    for (const Case& c :
         {Case{0, false, false, 0}, Case{1, true, true, 0}, Case{1, false, true, 1}}) {
        Reset();
        queue.pending = c.pending;
        queue.busy = c.busy;
        Open();
        AddLoaded(1);
        // When the window stays open, an Exit job goes to the front of the queue and the overlay
        // shows the closing text.
        dlg->SendMessage(swm::Close);
        EXPECT_EQ(dlg->IsWindow(), c.windowStays) << c.pending << c.busy;
        EXPECT_EQ(queue.processNext, c.processNext);
        if (!c.windowStays) {
            EXPECT_EQ(dlg->List().Count(), 0);  // cleared with the window
            continue;
        }
        EXPECT_EQ(queue.pushedFront, std::vector<EventKind>{EventKind::Exit});
        EXPECT_TRUE(dlg->Loading()->IsShown());
        SWindow* text = dlg->Loading()->Window()->FindChildByName(QStringLiteral("text_describe"));
        EXPECT_EQ(text->GetWindowText(), QStringLiteral("正在关闭程序..."));
        // The overlay's background fills its parent's full content width.
        EXPECT_EQ(Find("bkgnd_hm")->width(),
                  Find("bkgnd_hm")->GetParentWnd()->ContentRect().width());
    }
}

TEST_F(MainDlgTest, ClearingAsksFirstAndWaitsBehindABusyQueue) {
    Open();
    // With an empty list, the button asks nothing.
    Raise("btn_empty", sevt::Command);  // empty list: nothing, not even the question
    EXPECT_TRUE(dialogs.empty());
    AddLoaded(2);
    // Cancel leaves the queue untouched.
    modalAnswer = swm::IdCancel;
    Raise("btn_empty", sevt::Command);
    EXPECT_TRUE(queue.pushedFront.empty());
    modalAnswer = swm::IdOk;
    // When the queue is busy, the Clear job is queued but not processed, and the overlay shows the
    // clearing text while it waits.
    queue.busy = true;
    Raise("btn_empty", sevt::Command);
    EXPECT_EQ(queue.pushedFront, std::vector<EventKind>{EventKind::Clear});
    EXPECT_EQ(queue.processNext, 0);
    EXPECT_TRUE(dlg->Loading()->IsShown());
    EXPECT_EQ(
        dlg->Loading()->Window()->FindChildByName(QStringLiteral("text_describe"))->GetWindowText(),
        QStringLiteral("正在清空列表数据..."));
}

// The list by mouse and keyboard, in both views: a click on any cell of a row
// selects it and the preview follows; the keys move the selection from
// there; Delete and the row's remove button ask first and keep the entry on
// cancel; the export button exports its row.
TEST_F(MainDlgTest, RowsAreSelectedAndRemovedByMouseAndKeyboard) {
    // Five rows are loaded, so the selection runs over indices 0 to 4.
    Open();
    AddLoaded(5);
    auto* picture = dlg->FindChildByName2<SImageWnd>(QStringLiteral("img_preview"));
    // Each row's effect picture has its own width, 20 + 10 × row.
    for (int i = 0; i < 5; ++i) {
        // Each entry's preview is rewritten at a width of 20 + 10 × index. Row 3 is then 50 wide,
        // so a shown width identifies the selected row.
        ImgItem entry = dlg->List().At(i);
        QImage sized(20 + 10 * i, 30, QImage::Format_RGB32);
        sized.fill(Qt::darkBlue);
        // WritePicture gives the path, and the sized image then overwrites the file there.
        entry.previewPath = WritePicture(QString("sized%1.png").arg(i), Qt::darkBlue);
        sized.save(QString::fromStdWString(entry.previewPath));
        dlg->List().SetAt(i, entry);
    }
    // -1 stands for no picture shown.
    const auto previewWidth = [picture] {
        return picture->GetImage() ? picture->GetImage()->Size().width() : -1;
    };

    // Any cell of a row selects it, not only the path cell.
    ASSERT_TRUE(ClickRow(2, "txt_dimensions"));
    EXPECT_EQ(ListSel(), 2);
    ASSERT_TRUE(ClickRow(1, "txt_path"));
    EXPECT_EQ(ListSel(), 1);
    EXPECT_EQ(GridSel(), 1);
    EXPECT_EQ(dlg->Settings().srcPath, L"/pictures/photo1.png");
    // Row 1's preview is 20 + 10 = 30 wide.
    EXPECT_EQ(previewWidth(), 30);
    // The pointer leaves the list: no row stays drawn as hovered.
    auto* view = dlg->FindChildByName2<SListView>(QStringLiteral("lv_test1"));
    // Moving the pointer outside the view must clear every row's hover state.
    stest::MoveTo(view, QPoint(-40, -40));
    for (SItemPanel* row : view->VisibleRows()) EXPECT_FALSE(row->IsHover()) << row->GetItemIndex();

    struct Key {
        Qt::Key key;
        int row;
    };
    // Starting from row 1, the keys give: Down to 2, End to 4, Up to 3, Home to 0, and PageDown to
    // the last row, 4. Grid selection and preview follow each move.
    for (const Key& key : {Key{Qt::Key_Down, 2}, Key{Qt::Key_End, 4}, Key{Qt::Key_Up, 3},
                           Key{Qt::Key_Home, 0}, Key{Qt::Key_PageDown, 4}}) {
        SCOPED_TRACE(key.key);
        stest::KeyClick(dlg.get(), key.key);
        EXPECT_EQ(ListSel(), key.row);
        EXPECT_EQ(GridSel(), key.row);
        EXPECT_EQ(previewWidth(), 20 + 10 * key.row);
    }

    // Delete asks first. A cancel removes nothing; the OK that follows removes the selected row 4.
    modalAnswer = swm::IdCancel;
    stest::KeyClick(dlg.get(), Qt::Key_Delete);
    EXPECT_TRUE(ops.removed.empty());
    modalAnswer = swm::IdOk;
    stest::KeyClick(dlg.get(), Qt::Key_Delete);
    EXPECT_EQ(ops.removed, std::vector<int>{4});
    // The row's own remove button asks too. That makes three identical questions in all: the
    // cancelled one, the confirmed Delete and this one.
    ASSERT_TRUE(ClickRow(1, "btn_remove"));
    EXPECT_EQ(ops.removed, (std::vector<int>{4, 1}));
    EXPECT_EQ(dialogs, (std::vector<QString>(3, QStringLiteral("是否从列表中移除该图片？"))));
    EXPECT_EQ(ListSel(), 1);  // pressing a row's button selects its row too
    // The export button exports the index of its own row.
    ASSERT_TRUE(ClickRow(0, "btn_out"));
    EXPECT_EQ(workflow.exports, std::vector<int>{0});

    // The grid: a click on a tile's picture, then the arrows.
    ASSERT_TRUE(Click("btn_listStyleChange"));
    // A click on tile 3's picture selects row 3 in the list too, and its preview is 20 + 30 = 50
    // wide.
    ASSERT_TRUE(ClickTile(3, "img_tv_thumb"));
    EXPECT_EQ(ListSel(), 3);
    EXPECT_EQ(previewWidth(), 50);
    // In the grid, Left moves the selection back one tile, and Delete removes that entry after the
    // OK answer.
    stest::KeyClick(dlg.get(), Qt::Key_Left);
    EXPECT_EQ(ListSel(), 2);
    EXPECT_EQ(GridSel(), 2);
    stest::KeyClick(dlg.get(), Qt::Key_Delete);
    EXPECT_EQ(ops.removed, (std::vector<int>{4, 1, 2}));
}

// While the last added file loads, no key or button removes anything.
TEST_F(MainDlgTest, NothingIsRemovedWhileTheListLoads) {
    // The last entry is marked not loaded and its row shows loading texts with state 0, which
    // stands for a load still in progress.
    Open();
    AddLoaded(2);
    ImgItem last = dlg->List().At(1);
    last.loaded = false;
    dlg->List().SetAt(1, last);
    dlg->FileAdapter().ReplaceAt(
        1, {L"/pictures/photo1.png", kRowLoadingText, kRowLoadingText, kRowEstimatingText, 0});
    dlg->FileAdapter().notifyDataSetChanged();
    QApplication::processEvents();
    // Selecting still works while the list loads.
    ASSERT_TRUE(ClickRow(0, "txt_path"));
    stest::KeyClick(dlg.get(), Qt::Key_Delete);
    // The result is not asserted; the check is that no removal or question follows.
    ClickRow(0, "btn_remove");
    EXPECT_TRUE(ops.removed.empty());
    EXPECT_TRUE(dialogs.empty());
}

// Initialisation is sent by hand after the control lookups, so the combo and picture pointers are
// taken from the uninitialised window.
TEST_F(MainDlgTest, PreviewShowsTheChosenPictureOrTheEmptyBackground) {
    Open(false);
    auto* combo = dlg->FindChildByName2<SComboBox>(QStringLiteral("com1_preview"));
    auto* picture = dlg->FindChildByName2<SImageWnd>(QStringLiteral("img_preview"));
    dlg->SendMessage(swm::InitDialog);
    AddLoaded(2);
    ImgItem second = dlg->List().At(1);
    // Row 1's thumbnail is replaced by a 90×30 picture, so the original and the effect picture
    // differ in size.
    second.thumbPath = WritePicture("thumb-wide.png", Qt::red);
    QImage wide(90, 30, QImage::Format_RGB32);
    wide.fill(Qt::red);
    wide.save(QString::fromStdWString(second.thumbPath));
    dlg->List().SetAt(1, second);

    // At start the combo shows item 1, the effect picture, which is read from the preview path.
    // Item 0 is read from the thumbnail path.
    ASSERT_EQ(combo->GetCurSel(), 1);  // the effect picture at start
    // First no picture (its file is not written yet), then the picture: the
    // control grows to it and stays centred.
    ImgItem waiting = second;
    // A preview path with no file behind it shrinks the picture control to 0×0.
    waiting.previewPath = L"/nonexistent/preview.png";
    dlg->List().SetAt(1, waiting);
    dlg->ListWindow()->RefreshPreview();
    EXPECT_EQ(picture->GetWindowRect().size(), QSize(0, 0));
    dlg->List().SetAt(1, second);
    // Once the file exists, the control takes the picture's 60×40 size on the dark background.
    dlg->ListWindow()->RefreshPreview();
    ASSERT_NE(picture->GetImage(), nullptr);
    EXPECT_EQ(picture->GetImage()->Size(), QSize(60, 40));
    EXPECT_EQ(SkinOf("bg1_preview"), QStringLiteral("_skin.black_bg"));
    // Centred in the area.
    const QRect area = Find("bg1_preview")->GetWindowRect();
    EXPECT_EQ(picture->GetWindowRect().size(), QSize(60, 40));
    // The picture is centred in the preview area.
    EXPECT_EQ(picture->GetWindowRect().center(), area.center());

    combo->SetCurSel(0);  // the original
    // Item 0 shows the 90×30 thumbnail.
    EXPECT_EQ(picture->GetImage()->Size(), QSize(90, 30));

    // A missing picture file: the empty background and no picture.
    second.thumbPath = L"/nonexistent/thumb.png";
    // With the chosen picture's file missing, no picture is shown and the area falls back to the
    // empty background skin.
    dlg->List().SetAt(1, second);
    dlg->ListWindow()->RefreshPreview();
    EXPECT_EQ(picture->GetImage(), nullptr);
    EXPECT_EQ(SkinOf("bg1_preview"), QStringLiteral("_skin.empty_background.bg"));

    // An emptied list keeps what the panel shows.
    combo->SetCurSel(1);
    // Item 1 brings the preview picture back. Clearing the list and refreshing keeps it on screen.
    ASSERT_NE(picture->GetImage(), nullptr);
    dlg->List().ClearAll();
    dlg->ListWindow()->RefreshPreview();
    EXPECT_NE(picture->GetImage(), nullptr);
}

TEST_F(MainDlgTest, PreviewChoiceIsIgnoredBeforeInitialisation) {
    // Before InitDialog, a combo change neither loads a picture nor changes the background.
    Open(false);
    auto* combo = dlg->FindChildByName2<SComboBox>(QStringLiteral("com1_preview"));
    combo->SetCurSel(0);
    EXPECT_EQ(SkinOf("bg1_preview"), QStringLiteral("_skin.empty_background.bg"));
    EXPECT_EQ(dlg->FindChildByName2<SImageWnd>(QStringLiteral("img_preview"))->GetImage(), nullptr);
}

TEST_F(MainDlgTest, ListWindowFillsRowsAndFollowsPages) {
    Open();
    // Rows are driven through the list window interface rather than through the adapter.
    IListWindow* window = dlg->ListWindow();
    ImgItem item;
    item.srcPath = L"/pictures/a.bmp";
    item.fileName = L"a.bmp";
    dlg->List().Add(item);
    // A newly added row is keyed by its source path and shows the loading text until it is filled.
    window->AddRow(item.srcPath, item);
    window->ShowPage(MainPage::Operation);
    EXPECT_EQ(MainPage(), 1);
    EXPECT_EQ(dlg->FileAdapter().Rows()[0].key, L"/pictures/a.bmp");
    EXPECT_EQ(dlg->FileAdapter().Rows()[0].dimsText, L"加载中...");
    item.width = 1960;
    item.height = 1180;
    item.sizeText = L"2.00 MB";
    // Filling replaces the key with the file name, writes the dimensions as width*height
    // ("1960*1180") and the size text, and sets state 1.
    window->FillRow(0, item);
    const FileRow& row = dlg->FileAdapter().Rows()[0];
    EXPECT_EQ(row.key, L"a.bmp");
    EXPECT_EQ(row.dimsText, L"1960*1180");
    EXPECT_EQ(row.sizeText, L"2.00 MB");
    EXPECT_EQ(row.state, 1);
    // Selecting through the interface moves the grid selection as well.
    window->SelectRow(0);
    EXPECT_EQ(window->SelectedRow(), 0);
    EXPECT_EQ(GridSel(), 0);
    // Removing all rows empties the adapter, and the empty page is page 0 of the main tab.
    window->RemoveAllRows();
    window->ShowPage(MainPage::Empty);
    EXPECT_EQ(dlg->FileAdapter().getCount(), 0);
    EXPECT_EQ(MainPage(), 0);
}

// Every control the window's classes look up by name exists in the shipped
// layout with the type the code expects, so a renamed control fails here.
TEST_F(MainDlgTest, ShippedLayoutHoldsEveryControlTheWindowUses) {
    // A missing or renamed control shows up as a failure naming it.
    Open();
    for (const char* name : {"btn_close",       "btn_min",
                             "btn_max",         "btn_restore",
                             "btn_addFile",     "imgcanvas_add",
                             "btn_addFolder",   "btn_empty",
                             "btn_start",       "btn_sign",
                             "text_sign",       "img_head",
                             "btn_menu",        "btn_listStyleChange",
                             "img_web",         "btn_server",
                             "btn_openOutpath", "btn_selectOutpath",
                             "btn_update",      "ui_ad",
                             "bkgnd_hm",        "text_filenum1",
                             "text_batchTotal", "header_lv",
                             "txt_titleZip",    "line_titleZip",
                             "text_quarlity",   "edit_output1",
                             "bg1_preview",     "win_preview",
                             "title_bar"})
        EXPECT_NE(Find(name), nullptr) << name;
    // These controls are also looked up by their expected type, so a type change fails here too.
    EXPECT_NE(dlg->FindChildByName2<STabCtrl>(QStringLiteral("tab_main")), nullptr);
    EXPECT_NE(dlg->FindChildByName2<STabCtrl>(QStringLiteral("tab_listStyle")), nullptr);
    EXPECT_NE(dlg->FindChildByName2<STabCtrl>(QStringLiteral("tab_operation")), nullptr);
    EXPECT_NE(dlg->FindChildByName2<SListView>(QStringLiteral("lv_test1")), nullptr);
    EXPECT_NE(dlg->FindChildByName2<STileView>(QStringLiteral("tv_thumb")), nullptr);
    EXPECT_NE(dlg->FindChildByName2<SComboBox>(QStringLiteral("com1_preview")), nullptr);
    EXPECT_NE(dlg->FindChildByName2<SImageWnd>(QStringLiteral("img_preview")), nullptr);
    EXPECT_NE(dlg->FindChildByName2<SSliderBar>(QStringLiteral("sb_quarlity")), nullptr);
    EXPECT_NE(dlg->FindChildByName2<SImageWndEx>(QStringLiteral("img_head")), nullptr);
    // The row templates' controls.
    AddLoaded(1);
    // The list row template's cells exist only once a row is added.
    SItemPanel* row = dlg->FindChildByName2<SListView>(QStringLiteral("lv_test1"))->GetItemPanel(0);
    ASSERT_NE(row, nullptr);
    for (const char* name :
         {"txt_path", "txt_dimensions", "txt_size", "txt_zip", "line_zip", "btn_remove", "btn_out"})
        EXPECT_NE(row->FindChildByName(QString::fromLatin1(name)), nullptr) << name;
    // The tile template is checked after switching to the grid.
    Raise("btn_listStyleChange", sevt::Command);
    QApplication::processEvents();
    SItemPanel* tile =
        dlg->FindChildByName2<STileView>(QStringLiteral("tv_thumb"))->GetItemPanel(0);
    ASSERT_NE(tile, nullptr);
    for (const char* name : {"win_name", "img_tv_thumb", "text_tv_thumb", "win_tv_thumb",
                             "btn_thumb_close", "btn_thumb_out"})
        EXPECT_NE(tile->FindChildByName(QString::fromLatin1(name)), nullptr) << name;
}

// Without stand-ins the window makes the list's own workers: an added picture
// loads and gets its estimate through the real queue, and closing with an
// empty queue ends the window.
TEST_F(MainDlgTest, OwnWorkersLoadAnAddedPictureAndCloseCleanly) {
    // Image support and the thumbnail loader are set up once per process, however many times this
    // test runs.
    static const bool started = [] {
        PrepareProcessForImages();
        StartImageLibrary();
        SetThumbLoader(MakeThumbLoader());
        return true;
    }();
    ASSERT_TRUE(started);
    // The data and output folders must exist for the real workers to write into.
    CAppPath::EnsureDir(CAppPath::GetDataDir());
    CAppPath::EnsureDir(CAppPath::GetZipDir());
    const std::wstring path = WritePicture("source-photo.png", Qt::darkCyan);

    // Built from the service alone, the window makes its own queue and workers instead of the
    // stubs.
    auto own = std::make_unique<CMainDlg>(service);
    ASSERT_TRUE(own->Create());
    own->SendMessage(swm::InitDialog);
    ASSERT_NE(own->Workers(), nullptr);
    // The picture goes through the real queue: a row appears, loads, and gets an estimate.
    EXPECT_TRUE(own->Workers()->Ops().AddFile(path));
    const auto& rows = own->FileAdapter().Rows();
    // The loop pumps events in 20 ms slices for up to 20 seconds. It stops once row 0 is loaded
    // (state 1) and its estimate has replaced the estimating text.
    QDeadlineTimer deadline(20000);
    while ((rows.empty() || rows[0].state != 1 || rows[0].estimateText == kRowEstimatingText) &&
           !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].key, L"source-photo.png");
    EXPECT_EQ(rows[0].dimsText, L"60*40");
    EXPECT_NE(rows[0].estimateText, kRowEstimatingText);
    // Adding a file switches the main tab to the operation page.
    EXPECT_EQ(own->FindChildByName2<STabCtrl>(QStringLiteral("tab_main"))->GetCurSel(), 1);

    // With the queue idle, closing ends the window at once and clears the list.
    own->SendMessage(swm::Close);
    EXPECT_FALSE(own->IsWindow());
    EXPECT_EQ(own->List().Count(), 0);
    own.reset();
}
