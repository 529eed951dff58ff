// The compare window in the real main window, with its own workers and a
// real picture, driven by a user's input: a double-click on a row or on the
// preview opens it with the row's name, both sizes and, once its worker has
// scored it, the score of exactly what a run writes; the zoom buttons, a drag
// in one pane, Space held and released; closing while its worker runs.

#include <Magick++.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "MainWndTestSupport.h"
#include "app/controls/SCompareView.h"
#include "app/main/CCompareDlg.h"
#include "app/main/CCompareOpener.h"
#include "app/main/CFilePickers.h"
#include "app/main/CListWorkers.h"
#include "batch/CBatchRun.h"
#include "engine/CImgProcessor.h"
#include "engine/ImageSimilarity.h"
#include "engine/MagickSetup.h"
#include "engine/ThumbLoader.h"
#include "model/Naming.h"
#include "platform/CAppPath.h"
#include "ui/SHostDialog.h"
#include "ui/SItemPanel.h"
#include "ui/SListView.h"
#include "ui/STestHooks.h"
#include "ui/SThumbLoader.h"
#include "ui/testing/STestInput.h"

using namespace mainwndtest;
namespace fs = std::filesystem;

namespace {

// A photo larger than a pane at 100 %: soft colour bands with sensor-like
// noise, saved as a high-quality JPEG, so that the run's JPEG at the default
// level visibly loses some fine structure but none of the shapes.
void MakePhoto(const fs::path& path) {
    Magick::Image image(Magick::Geometry(1200, 900), Magick::Color("steelblue"));
    image.fillColor(Magick::Color("khaki"));
    image.draw(Magick::DrawableRectangle(0, 450, 1200, 900));
    image.fillColor(Magick::Color("firebrick"));
    image.draw(Magick::DrawableCircle(600, 450, 600, 250));
    image.addNoise(Magick::GaussianNoise);
    image.quality(97);
    image.write(path.string());
}

bool WaitUntil(const std::function<bool()>& done, int ms = 60000) {
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

QString TextOf(SHostWnd& host, const char* name) {
    SWindow* control = host.FindChildByName(QString::fromLatin1(name));
    return control ? control->GetWindowText() : QString();
}

int CompareFoldersIn(const std::wstring& folder) {
    int n = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(folder), ec))
        if (e.path().filename().string().rfind("compare", 0) == 0) ++n;
    return n;
}

class CompareWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(StartApp());
        static const bool started = [] {
            PrepareProcessForImages();
            StartImageLibrary();
            SetThumbLoader(MakeThumbLoader());
            return true;
        }();
        ASSERT_TRUE(started);
        for (const std::wstring& dir : {CAppPath::GetDataDir(), CAppPath::GetTempDir(),
                                        CAppPath::GetZipDir(), CAppPath::GetDngDir()})
            ASSERT_TRUE(CAppPath::EnsureDir(dir));
        char pattern[] = "/tmp/kestrune-compare-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        photo = root / "harbour.jpg";
        MakePhoto(photo);
        previousFiles = SetFilesPicker(
            [this](SHostWnd*) { return std::vector<std::wstring>{photo.wstring()}; });
        stest::SetModalResponder([](SHostDialog& dialog) { dialog.EndDialog(swm::IdCancel); });

        // A main window destroyed earlier asked the application to end: a
        // short application loop clears that.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        dlg = std::make_unique<CMainDlg>(service);
        ASSERT_TRUE(dlg->Create());
        dlg->SendMessage(swm::InitDialog);
        dlg->ShowWindow(swm::SwShowNormal);
        QApplication::processEvents();
        ASSERT_TRUE(stest::Click(*dlg, QStringLiteral("btn_addFile")));
        ASSERT_TRUE(WaitUntil([this] { return dlg->List().At(0).loaded; }));
    }
    void TearDown() override {
        if (dlg && dlg->IsWindow()) {
            dlg->SendMessage(swm::Close);
            WaitUntil([this] { return !dlg->IsWindow(); });
        }
        dlg.reset();
        stest::SetModalResponder(nullptr);
        SetFilesPicker(previousFiles);
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    bool DoubleClickRow(int row) {
        SItemPanel* panel =
            dlg->FindChildByName2<SListView>(QStringLiteral("lv_test1"))->GetItemPanel(row);
        return panel && stest::DoubleClick(panel);
    }
    CCompareDlg* Compare() { return dlg->Compare().Window(); }
    bool Scored() { return Compare() && !TextOf(*Compare(), "txt_ssim").endsWith(u'…'); }

    fs::path root, photo;
    FakeService service;
    std::unique_ptr<CMainDlg> dlg;
    PathsPicker previousFiles;
};

TEST_F(CompareWindowTest, ARowsDoubleClickShowsBothSizesAndTheScoreOfWhatARunWrites) {
    ASSERT_TRUE(DoubleClickRow(0));
    CCompareDlg* compare = Compare();
    ASSERT_NE(compare, nullptr);
    EXPECT_TRUE(compare->isVisible());
    EXPECT_EQ(TextOf(*compare, "txt_compareName"), QStringLiteral("harbour.jpg"));
    ASSERT_TRUE(WaitUntil([this] { return Scored(); }));
    ASSERT_TRUE(compare->Source() && compare->Result());
    EXPECT_EQ(compare->Result()->Size(), QSize(1200, 900));

    // What a run with the window's settings writes for the row, and its score.
    const ImgItem entry = dlg->List().At(0);
    ImgSettings run = dlg->Settings();
    run.outputDir = (root / "out").wstring();
    fs::create_directories(root / "out");
    CImgItemList list;
    list.Add(entry);
    CImgProcessor processor;
    processor.running = true;
    const BatchImageResult written = RunBatchImage(0, run, list, processor, nullptr);
    ASSERT_TRUE(written.ok) << FilePath::FromWide(written.error).Bytes();
    const std::optional<double> ssim =
        FileSsim(FilePath::FromWide(entry.srcPath), FilePath::FromWide(written.outPath));
    ASSERT_TRUE(ssim);

    EXPECT_EQ(TextOf(*compare, "txt_leftSize"),
              QString::fromStdWString(FormatSize(static_cast<int64_t>(fs::file_size(photo)))));
    EXPECT_EQ(TextOf(*compare, "txt_rightSize"),
              QString::fromStdWString(FormatSize(static_cast<int64_t>(written.outSize))));
    EXPECT_EQ(TextOf(*compare, "txt_ssim"), QStringLiteral("SSIM %1").arg(*ssim, 0, 'f', 3));
    // At the window's level the JPEG loses some of the noise and none of the
    // shapes: close to the source (the score averages 4 x 4 pixels first),
    // yet not the same picture.
    EXPECT_GT(*ssim, 0.95);
    EXPECT_LT(*ssim, 0.999);
    // The scratch result is gone once scored.
    EXPECT_EQ(CompareFoldersIn(CAppPath::GetTempDir()), 0);
}

TEST_F(CompareWindowTest, ZoomButtonsADragAndSpaceMoveAndFlipBothPanesTogether) {
    ASSERT_TRUE(DoubleClickRow(0));
    CCompareDlg* compare = Compare();
    ASSERT_NE(compare, nullptr);
    ASSERT_TRUE(WaitUntil([compare] { return compare->Result() != nullptr; }));
    SCompareView* left = compare->LeftView();
    SCompareView* right = compare->RightView();
    EXPECT_EQ(left->Scale(), 1.0);  // opens at 100 %

    // The zoom buttons, both panes alike.
    struct Case {
        const char* button;
        double scale;  // <0: fitted (below 1, the whole picture in the pane)
    };
    for (const Case& c :
         {Case{"btn_zoom200", 2.0}, Case{"btn_zoomFit", -1}, Case{"btn_zoom100", 1.0}}) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(stest::Click(*compare, QString::fromLatin1(c.button)));
        EXPECT_EQ(right->Scale(), left->Scale());
        if (c.scale > 0) {
            EXPECT_EQ(left->Scale(), c.scale);
            continue;
        }
        EXPECT_LT(left->Scale(), 1.0);
        EXPECT_TRUE(
            QRectF(left->ContentRect()).contains(left->PictureRect().adjusted(1, 1, -1, -1)));
    }

    // A drag in the left pane at 100 %: both show the same place, moved by
    // the drag.
    const QPointF before = left->Centre();
    const QPoint middle = left->rect().center();
    ASSERT_TRUE(stest::Drag(left, middle, middle + QPoint(-80, -50)));
    EXPECT_EQ(left->Centre(), before + QPointF(80, 50));
    EXPECT_EQ(right->Centre(), left->Centre());
    EXPECT_EQ(right->PictureRect(), left->PictureRect());

    // Space held shows the other picture in each pane; released, as before.
    EXPECT_EQ(left->Picture(), compare->Source());
    EXPECT_EQ(right->Picture(), compare->Result());
    stest::KeyDown(compare, Qt::Key_Space);
    EXPECT_EQ(left->Picture(), compare->Result());
    EXPECT_EQ(right->Picture(), compare->Source());
    EXPECT_EQ(TextOf(*compare, "txt_rightTitle"), QStringLiteral("原图"));
    stest::KeyUp(compare, Qt::Key_Space);
    EXPECT_EQ(right->Picture(), compare->Result());
    EXPECT_EQ(TextOf(*compare, "txt_rightTitle"), QStringLiteral("效果图"));
    // The flip button does the same and stays.
    ASSERT_TRUE(stest::Click(*compare, QStringLiteral("btn_flip")));
    EXPECT_EQ(right->Picture(), compare->Source());
    EXPECT_EQ(right->Centre(), left->Centre());  // the place survives the flip
}

TEST_F(CompareWindowTest, ThePreviewsDoubleClickOpensItAndEscapeClosesItWhileItsWorkerRuns) {
    ASSERT_TRUE(stest::DoubleClick(dlg->FindChildByName(QStringLiteral("bg1_preview"))));
    CCompareDlg* compare = Compare();
    ASSERT_NE(compare, nullptr);
    EXPECT_EQ(TextOf(*compare, "txt_compareName"), QStringLiteral("harbour.jpg"));
    // At once, before the worker can have finished: the window goes, the
    // worker has stopped and left nothing behind, and no late message finds
    // the window.
    stest::KeyClick(compare, Qt::Key_Escape);
    EXPECT_EQ(Compare(), nullptr);
    EXPECT_FALSE(compare->isVisible());
    EXPECT_EQ(CompareFoldersIn(CAppPath::GetTempDir()), 0);
    QApplication::processEvents();
    EXPECT_EQ(compare->Result(), nullptr);

    // Opened again, it gets to its score.
    ASSERT_TRUE(DoubleClickRow(0));
    ASSERT_NE(Compare(), nullptr);
    EXPECT_TRUE(WaitUntil([this] { return Scored(); }));
}

}  // namespace
