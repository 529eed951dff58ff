// The file list's two views on the shipped operation page: row texts, the
// row buttons and their enabling, the estimate column, the header, the
// selection kept in step and the style toggle.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <functional>
#include <memory>

#include "batch/ui/CAdapterFileList.h"
#include "batch/ui/CAdapterThumGrid.h"
#include "batch/ui/CFileListViews.h"
#include "batch/ui/IListItemClickListener.h"
#include "model/CImgItemList.h"
#include "ui/SApplication.h"
#include "ui/SHostWnd.h"
#include "ui/SImageWnd.h"
#include "ui/SListView.h"
#include "ui/STabCtrl.h"
#include "ui/SThumbLoader.h"
#include "ui/STileView.h"
#include "ui/testing/STestInput.h"

namespace {

// One application is shared by every test in this binary. StartApp creates it lazily, and only the
// global environment's TearDown destroys it, after the last test has run.
std::unique_ptr<SApplication> g_app;

// Registered below, this environment releases the shared application after all tests have run.
// Each fixture has already reset its own windows by then.
class AppEnvironment : public ::testing::Environment {
public:
    void TearDown() override { g_app.reset(); }
};
// The namespace-scope initializer registers the environment before the tests start, and gtest
// takes ownership of it. The pointer itself is never read again.
[[maybe_unused]] ::testing::Environment* const g_env =
    ::testing::AddGlobalTestEnvironment(new AppEnvironment);

// The first call constructs the application and loads the UI definitions. Later calls return that
// first result without retrying, so one failed load makes every fixture's SetUp fail.
bool StartApp() {
    // These are static so the argument count and vector stay valid for the whole life of g_app,
    // which is built from them. As usual, argv ends with a null entry.
    static int argc = 1;
    static char name[] = "batch-ui-test";
    static char* argv[] = {name, nullptr};
    static bool loaded = false;
    if (!g_app) {
        g_app = std::make_unique<SApplication>(argc, argv);
        loaded = g_app->LoadUIDef();
    }
    return loaded;
}

// Records every row index the views report for removal and export. removeAnswer is what
// OnItemRemove returns, so a test can act as a user who confirms (true) or cancels (false).
class RecordingListener : public IListItemClickListener {
public:
    bool removeAnswer = true;
    std::vector<int> removed;
    std::vector<int> exported;
    // Plain clicks are accepted and not recorded.
    bool OnItemClick(int) override { return true; }
    bool OnItemRemove(int index) override {
        removed.push_back(index);
        return removeAnswer;
    }
    bool OnItemExport(int index) override {
        exported.push_back(index);
        return true;
    }
};

// Builds a supported entry whose srcPath is "/pictures/" + name. For example, "photo1.jpg" becomes
// "/pictures/photo1.jpg", which is the key a loading row shows in place of its name.
ImgItem Entry(const std::wstring& name, bool loaded) {
    ImgItem item;
    item.srcPath = L"/pictures/" + name;
    item.fileName = name;
    item.supported = true;
    item.loaded = loaded;
    return item;
}

// A row that has not loaded yet: it is keyed by its full path, with the loading text in the
// dimensions and size columns and the estimating text in the estimate column.
FileRow LoadingRow(const std::wstring& key) {
    return {key, kRowLoadingText, kRowLoadingText, kRowEstimatingText, 0};
}
// A loaded row with fixed texts, which the first test reads back as "1960*1180" and "1.20 MB".
FileRow LoadedRow(const std::wstring& name) {
    return {name, L"1960*1180", L"1.20 MB", kRowEstimatingText, 1};
}

// The main window's layout on its operation page, with both views attached.
class FileListViewsTest : public ::testing::Test {
protected:
    // Builds the main window from the shipped layout and switches tab_main to page 1 before
    // showing and laying it out, so the list's controls get geometry. It then attaches the views
    // to the fixture's list and listener, and counts every LvSelChanged the host emits.
    void SetUp() override {
        ASSERT_TRUE(StartApp());
        host = std::make_unique<SHostWnd>(QStringLiteral("LAYOUT:XML_MAINWND"));
        ASSERT_TRUE(host->Create());
        host->FindChildByName2<STabCtrl>(QStringLiteral("tab_main"))->SetCurSel(1);
        host->show();
        host->UpdateLayout();
        // The views are built over the fixture's two adapters. The tests then change those
        // adapters directly and notify them themselves.
        views = std::make_unique<CFileListViews>(files, thumbs);
        ASSERT_TRUE(views->Attach(*host, list, &listener));
        host->EventMap().On(sevt::LvSelChanged, [this](EventArgs&) { ++selectionEvents; });
    }
    // The views are released before the host window they were attached to.
    void TearDown() override {
        views.reset();
        host.reset();
    }
    // Rows as AddFile and the load handler leave them: `loaded` of `count`.
    void Fill(int count, int loaded) {
        // Fill appends rows, so calling it again adds to the rows already there. Fill(2, 2)
        // followed by Fill(40, 40) leaves 42 rows.
        for (int i = 0; i < count; ++i) {
            const std::wstring name = L"photo" + std::to_wstring(i) + L".jpg";
            // Entry i counts as loaded when i < loaded. Fill(3, 2) leaves rows 0 and 1 loaded and
            // row 2 still loading.
            list.Add(Entry(name, i < loaded));
            files.AddRow(i < loaded ? LoadedRow(name) : LoadingRow(L"/pictures/" + name));
        }
        // Both adapters are notified, then pending events are processed, so each view has rebuilt
        // its item panels before a test looks up controls in them.
        files.notifyDataSetChanged();
        thumbs.notifyDataSetChanged();
        QApplication::processEvents();
    }
    // Returns the named child of a row's panel in the details list, or null when that row has no
    // panel.
    SWindow* ListRowControl(int row, const char* name) {
        SItemPanel* panel = views->ListView()->GetItemPanel(row);
        return panel ? panel->FindChildByName(QString::fromLatin1(name)) : nullptr;
    }
    SWindow* TileControl(int tile, const char* name) {
        SItemPanel* panel = views->TileView()->GetItemPanel(tile);
        return panel ? panel->FindChildByName(QString::fromLatin1(name)) : nullptr;
    }
    // Each ToggleStyle call switches style, so calling ShowGrid a second time returns to the
    // details list. Laying out and processing events lets the newly shown view create its panels.
    void ShowGrid() {
        views->ToggleStyle();
        host->UpdateLayout();
        QApplication::processEvents();
    }

    CImgItemList list;
    CAdapterFileList files;
    CAdapterThumGrid thumbs;
    RecordingListener listener;
    std::unique_ptr<SHostWnd> host;
    std::unique_ptr<CFileListViews> views;
    // Counts the LvSelChanged events that reached the host since SetUp.
    int selectionEvents = 0;
};

}  // namespace

TEST_F(FileListViewsTest, LoadingRowShowsThePathAndLoadedRowTheName) {
    // Row 0 is loaded and row 1 is still loading. The loaded row shows its name and sizes; the
    // loading row shows its full path and the waiting texts.
    Fill(2, 1);
    EXPECT_EQ(ListRowControl(0, "txt_path")->GetWindowText(), QStringLiteral("photo0.jpg"));
    EXPECT_EQ(ListRowControl(0, "txt_dimensions")->GetWindowText(), QStringLiteral("1960*1180"));
    EXPECT_EQ(ListRowControl(0, "txt_size")->GetWindowText(), QStringLiteral("1.20 MB"));
    EXPECT_EQ(ListRowControl(1, "txt_path")->GetWindowText(),
              QStringLiteral("/pictures/photo1.jpg"));
    EXPECT_EQ(ListRowControl(1, "txt_dimensions")->GetWindowText(), QStringLiteral("加载中..."));
    EXPECT_EQ(ListRowControl(1, "txt_zip")->GetWindowText(), QStringLiteral("计算中..."));

    // The loaded tile shows its thumbnail, the loading one none.
    const QString thumbFile =
        QDir(qEnvironmentVariable("HOME")).filePath(QStringLiteral("tile-thumb.png"));
    // A real 30×20 image is saved under HOME and passed through the thumb loader, and tile 0 must
    // report exactly that size.
    QImage thumb(30, 20, QImage::Format_RGB32);
    thumb.fill(Qt::darkGreen);
    ASSERT_TRUE(thumb.save(thumbFile));
    // first is a copy of the entry; it gets the thumbnail and is written back with SetAt.
    ImgItem first = list.At(0);
    first.thumb = MakeThumbLoader()(thumbFile.toStdWString());
    list.SetAt(0, first);
    ShowGrid();
    auto* picture = dynamic_cast<SImageWnd*>(TileControl(0, "img_tv_thumb"));
    ASSERT_NE(picture->GetImage(), nullptr);
    EXPECT_EQ(picture->GetImage()->Size(), QSize(30, 20));
    EXPECT_EQ(dynamic_cast<SImageWnd*>(TileControl(1, "img_tv_thumb"))->GetImage(), nullptr);
    QFile::remove(thumbFile);
    EXPECT_EQ(TileControl(0, "text_tv_thumb")->GetWindowText(), QStringLiteral("photo0.jpg"));
    EXPECT_EQ(TileControl(1, "text_tv_thumb")->GetWindowText(), QStringLiteral("加载中..."));
    // The loading tile's label shows the loading text, but its tooltip already carries the file
    // name.
    EXPECT_EQ(views->TileView()->GetItemPanel(1)->GetToolTipText(), QStringLiteral("photo1.jpg"));
}

TEST_F(FileListViewsTest, NoRowButtonWorksUntilTheLastRowHasLoaded) {
    // Two of the three rows are loaded. Every button in both views stays disabled, and clicks on
    // them, even after hovering to reveal a tile's buttons, reach no listener method.
    Fill(3, 2);
    for (int row = 0; row < 3; ++row) {
        EXPECT_TRUE(ListRowControl(row, "btn_remove")->IsDisabled()) << row;
        EXPECT_TRUE(ListRowControl(row, "btn_out")->IsDisabled()) << row;
    }
    stest::Click(ListRowControl(0, "btn_remove"));
    stest::Click(ListRowControl(1, "btn_out"));
    ShowGrid();
    EXPECT_TRUE(TileControl(0, "btn_thumb_close")->IsDisabled());
    EXPECT_TRUE(TileControl(0, "btn_thumb_out")->IsDisabled());
    stest::Hover(TileControl(0, "win_name"));
    stest::Click(TileControl(0, "btn_thumb_close"));
    EXPECT_TRUE(listener.removed.empty());
    EXPECT_TRUE(listener.exported.empty());

    // Entry 2 is marked loaded in the list and the adapter, then RowChanged(2) is called.
    // Afterwards tile 0 and tile 2 are enabled in the grid, and row 0 is enabled after switching
    // back.
    ImgItem last = list.At(2);
    last.loaded = true;
    list.SetAt(2, last);
    // Only the loaded row changed, but as the last one it enables every row.
    files.ReplaceAt(2, LoadedRow(L"photo2.jpg"));
    views->RowChanged(2);
    EXPECT_FALSE(TileControl(0, "btn_thumb_close")->IsDisabled());
    EXPECT_FALSE(TileControl(2, "btn_thumb_out")->IsDisabled());
    ShowGrid();  // back to the details list
    EXPECT_FALSE(ListRowControl(0, "btn_remove")->IsDisabled());
    EXPECT_EQ(ListRowControl(2, "txt_path")->GetWindowText(), QStringLiteral("photo2.jpg"));
}

TEST_F(FileListViewsTest, RowButtonsReportTheirRowAndRefreshOnlyAfterARemoval) {
    Fill(3, 3);
    // With every row loaded, export on row 1 reports index 1.
    ASSERT_TRUE(stest::Click(ListRowControl(1, "btn_out")));
    EXPECT_EQ(listener.exported, std::vector<int>{1});

    // Answered "取消": the row stays as it was.
    listener.removeAnswer = false;
    // The remove is reported with index 2, but with a false answer the adapter still holds all
    // three rows.
    ASSERT_TRUE(stest::Click(ListRowControl(2, "btn_remove")));
    EXPECT_EQ(listener.removed, std::vector<int>{2});
    EXPECT_EQ(files.getCount(), 3);

    // Answered "确定": the window removed the entry; the grid refreshes at once.
    // The tile's buttons show once the pointer is over its name area.
    ShowGrid();
    listener.removeAnswer = true;
    // Only the list loses entry 0 here. After the confirmed removal the grid shows two tiles with
    // photo1 first, so the grid refreshes from the list.
    list.RemoveAt(0);
    // Hovering at (10, 10) inside tile 0's name area reveals its buttons, so the click lands.
    stest::Hover(TileControl(0, "win_name"), QPoint(10, 10));
    ASSERT_TRUE(stest::Click(TileControl(0, "btn_thumb_close")));
    EXPECT_EQ(listener.removed, (std::vector<int>{2, 0}));
    EXPECT_EQ(views->TileView()->GetCount(), 2);
    EXPECT_EQ(TileControl(0, "text_tv_thumb")->GetWindowText(), QStringLiteral("photo1.jpg"));
    stest::Hover(TileControl(1, "win_name"), QPoint(10, 10));
    ASSERT_TRUE(stest::Click(TileControl(1, "btn_thumb_out")));
    // The second export also reports index 1: after the removal, tile 1 holds photo2.
    EXPECT_EQ(listener.exported, (std::vector<int>{1, 1}));
}

TEST_F(FileListViewsTest, EstimateColumnShowsAndHidesInRowsAndHeader) {
    Fill(1, 1);
    SWindow* header = host->FindChildByName(QStringLiteral("header_lv"));
    // Mode 1 gives the estimate text weight 3 and a 1-pixel divider. Mode 0 sets both to zero, so
    // the column takes no width, in the row and the header alike. The header stays visible in both
    // modes.
    for (const int mode : {1, 0}) {
        files.SetShowEstimate(mode);
        host->UpdateLayout();
        QApplication::processEvents();
        EXPECT_TRUE(header->IsVisible());
        SWindow* headerText = header->FindChildByName(QStringLiteral("txt_titleZip"));
        SWindow* headerLine = header->FindChildByName(QStringLiteral("line_titleZip"));
        EXPECT_EQ(ListRowControl(0, "txt_zip")->LayoutParam().weight, mode == 1 ? 3 : 0);
        EXPECT_EQ(headerText->LayoutParam().weight, mode == 1 ? 3 : 0);
        EXPECT_EQ(ListRowControl(0, "line_zip")->width(), mode == 1 ? 1 : 0) << mode;
        EXPECT_EQ(headerLine->width(), mode == 1 ? 1 : 0) << mode;
        EXPECT_EQ(ListRowControl(0, "txt_zip")->width() > 0, mode == 1);
        EXPECT_EQ(headerText->width() > 0, mode == 1);
    }
}

TEST_F(FileListViewsTest, EstimatesFollowSizesAndResetToCalculating) {
    Fill(2, 2);
    // 1536 bytes are 1536 / 1024 = 1.5 KB, shown as "1.50 KB". An estimate of -1 leaves the cell
    // empty, and indices 2 and -1 are outside the two rows and change nothing.
    files.SetEstimate(0, 1536);
    files.SetEstimate(1, -1);
    files.SetEstimate(2, 99);   // no such row
    files.SetEstimate(-1, 99);  // nor this
    EXPECT_EQ(ListRowControl(0, "txt_zip")->GetWindowText(), QStringLiteral("1.50 KB"));
    EXPECT_EQ(ListRowControl(1, "txt_zip")->GetWindowText(), QString());
    // ResetEstimates puts every row back to the estimating text.
    files.ResetEstimates();
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(ListRowControl(row, "txt_zip")->GetWindowText(), QStringLiteral("计算中..."));
}

// The total beside the count follows the rows as the window's handlers
// change them: rows added and loaded, estimates arriving, failures, a level
// change, removal. Each step's text is read from the title, as a user sees it.
TEST_F(FileListViewsTest, TotalBesideTheCountFollowsTheRows) {
    // 1024 * 1024 = 1,048,576 bytes.
    constexpr uint64_t MB = 1024 * 1024;
    SWindow* total = host->FindChildByName(QStringLiteral("text_batchTotal"));
    ASSERT_NE(total, nullptr);
    // A loaded row whose source size is the given number of bytes.
    const auto loaded = [](int i, uint64_t bytes) {
        FileRow row = LoadedRow(L"photo" + std::to_wstring(i) + L".jpg");
        row.sourceBytes = bytes;
        return row;
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        QString text;  // empty: the total is hidden
    };
    // Trace of the loaded step: the rows hold 2, 3 and 4 MB. Rows 0 and 1 have estimates of 1 MB
    // each, so the total reads 5 MB → 2 MB, which is −60%, and the ellipsis stays while row 2 is
    // pending. Row 2 at -1 is dropped from the total and ends the ellipsis. After the reset, 0.5 +
    // 0.5 + 2 MB against 9 MB gives −67%. Failing row 0 takes away 2 MB and 0.5 MB, giving 7 MB →
    // 2.5 MB (−64%).
    const Step steps[] = {
        {"empty list", [] {}, QString()},
        {"three rows loading",
         [&] {
             for (int i = 0; i < 3; ++i) files.AddRow(LoadingRow(L"/p/" + std::to_wstring(i)));
         },
         QStringLiteral("≈ …")},
        {"an estimate before its row has loaded", [&] { files.SetEstimate(0, 1 * MB); },
         QStringLiteral("≈ …")},
        {"loaded, estimates arriving",
         [&] {
             for (int i = 0; i < 3; ++i) files.ReplaceAt(i, loaded(i, (i + 2) * MB));
             files.SetEstimate(0, 1 * MB);
             files.SetEstimate(1, 1 * MB);
         },
         QStringLiteral("≈ 5.0 MB → 2.0 MB（−60%）…")},
        {"the last one cannot be compressed", [&] { files.SetEstimate(2, -1); },
         QStringLiteral("≈ 5.0 MB → 2.0 MB（−60%）")},
        {"another level: every estimate is stale", [&] { files.ResetEstimates(); },
         QStringLiteral("≈ …")},
        {"the new level's first size", [&] { files.SetEstimate(1, MB / 2); },
         QStringLiteral("≈ 3.0 MB → 512.0 KB（−83%）…")},
        {"the rest",
         [&] {
             files.SetEstimate(0, MB / 2);
             files.SetEstimate(2, 2 * MB);
         },
         QStringLiteral("≈ 9.0 MB → 3.0 MB（−67%）")},
        {"a run fails the first image", [&] { files.MarkFailed(0); },
         QStringLiteral("≈ 7.0 MB → 2.5 MB（−64%）")},
        {"a row removed", [&] { files.RemoveRow(2); },
         QStringLiteral("≈ 3.0 MB → 512.0 KB（−83%）")},
        {"only the failed row left", [&] { files.RemoveRow(1); }, QString()},
        {"cleared", [&] { files.RemoveAll(); }, QString()},
    };
    // Each step acts on the adapter, then UpdateTotal recomputes the text. The total must match
    // that text and be visible exactly when the text is non-empty.
    for (const Step& step : steps) {
        step.act();
        views->UpdateTotal();
        EXPECT_EQ(total->GetWindowText(), step.text) << step.what;
        EXPECT_EQ(total->IsVisible(), !step.text.isEmpty()) << step.what;
    }
}

TEST_F(FileListViewsTest, RowsAreRemovedByIndexKeyOrAllAtOnce) {
    Fill(3, 0);
    // Keys are full source paths: the existing key removes photo1, and the unknown key is ignored.
    files.RemoveRowByKey(L"/pictures/photo1.jpg");
    files.RemoveRowByKey(L"/pictures/none.jpg");
    ASSERT_EQ(files.getCount(), 2);
    EXPECT_EQ(files.Rows()[1].key, L"/pictures/photo2.jpg");
    // Index 5 is out of range and ignored. Removing row 0 leaves photo2, which is still loading
    // and so shows its path.
    files.RemoveRow(5);
    files.RemoveRow(0);
    ASSERT_EQ(files.getCount(), 1);
    EXPECT_EQ(ListRowControl(0, "txt_path")->GetWindowText(),
              QStringLiteral("/pictures/photo2.jpg"));
    files.RemoveAll();
    EXPECT_EQ(views->ListView()->GetCount(), 0);
}

TEST_F(FileListViewsTest, SelectionIsKeptInStepWithoutSelectionEvents) {
    Fill(4, 4);
    // SyncSelection moves both views and SelectedRow to row 2, yet no LvSelChanged reaches the
    // host, so selectionEvents stays 0.
    views->SyncSelection(2);
    EXPECT_EQ(views->ListView()->GetSel(), 2);
    EXPECT_EQ(views->TileView()->GetSel(), 2);
    EXPECT_EQ(views->SelectedRow(), 2);
    EXPECT_EQ(selectionEvents, 0);
}

TEST_F(FileListViewsTest, StyleToggleSwitchesPageAndButtonSkin) {
    auto* tab = host->FindChildByName2<STabCtrl>(QStringLiteral("tab_listStyle"));
    SWindow* button = host->FindChildByName(QStringLiteral("btn_listStyleChange"));
    // Page 1 is the details list and page 0 the grid. The button carries the skin named after the
    // other style.
    ASSERT_EQ(tab->GetCurSel(), 1);
    views->ToggleStyle();
    EXPECT_EQ(tab->GetCurSel(), 0);
    EXPECT_EQ(button->GetSkin()->GetName(), QStringLiteral("_skin.btn.list"));
    views->ToggleStyle();
    EXPECT_EQ(tab->GetCurSel(), 1);
    EXPECT_EQ(button->GetSkin()->GetName(), QStringLiteral("_skin.btn.thumbnail"));
}

TEST_F(FileListViewsTest, HeaderCountsEntriesAndShiftsWhenTheListScrolls) {
    SWindow* header = host->FindChildByName(QStringLiteral("header_lv"));
    // With two rows, the count reads 2 and the header's right padding is -2.
    Fill(2, 2);
    views->UpdateHeader();
    EXPECT_EQ(host->FindChildByName(QStringLiteral("text_filenum1"))->GetWindowText(),
              QStringLiteral("源图片文件（2个）"));
    EXPECT_EQ(header->Padding().right(), -2);
    const int fullWidth = header->width();

    // Fill appends, so there are 42 rows now. The header's right padding becomes -1 and its width
    // drops by 15 pixels.
    Fill(40, 40);
    views->UpdateHeader();
    host->UpdateLayout();
    EXPECT_EQ(host->FindChildByName(QStringLiteral("text_filenum1"))->GetWindowText(),
              QStringLiteral("源图片文件（42个）"));
    EXPECT_EQ(header->Padding().right(), -1);
    EXPECT_EQ(header->width(), fullWidth - 15);
}

// The pointer's own moves: onto the name area, along the overlay, and away
// from the tile by a way that never crosses the overlay (above it, to the
// next tile): the buttons must not stay drawn.
TEST_F(FileListViewsTest, TileOverlayShowsOnHoverAndHidesWhenLeft) {
    // All three tiles are loaded, so their overlays hold enabled buttons.
    Fill(3, 3);
    ShowGrid();
    SWindow* nameArea = TileControl(0, "win_name");
    SWindow* overlay = TileControl(0, "win_tv_thumb");
    ASSERT_FALSE(overlay->IsVisible());
    stest::Hover(nameArea, QPoint(20, 10));
    EXPECT_TRUE(overlay->IsVisible());
    stest::Hover(overlay);  // onto the buttons: still shown
    EXPECT_TRUE(overlay->IsVisible());
    stest::Hover(nameArea, QPoint(20, 10));  // off the buttons: they hide themselves
    EXPECT_FALSE(overlay->IsVisible());
    // Moving to tile 1 and back to tile 0's name area shows tile 0's overlay again.
    stest::Hover(TileControl(1, "win_name"), QPoint(20, 10));
    stest::Hover(nameArea, QPoint(20, 10));
    EXPECT_TRUE(overlay->IsVisible());
    stest::Hover(TileControl(1, "win_name"), QPoint(20, 10));  // the next tile, above the overlays
    EXPECT_FALSE(overlay->IsVisible());
    EXPECT_TRUE(TileControl(1, "win_tv_thumb")->IsVisible());
    // This moves 30 pixels above tile 1's name area, off the tiles.
    stest::MoveTo(TileControl(1, "win_name"), QPoint(20, -30));  // off the tiles
    EXPECT_FALSE(TileControl(1, "win_tv_thumb")->IsVisible());
}
