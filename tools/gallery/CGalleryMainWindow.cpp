#include "tools/gallery/CGalleryMainWindow.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QTimer>
#include <algorithm>

#include "app/CMainDlg.h"
#include "app/main/CCompareDlg.h"
#include "app/main/CCompareOpener.h"
#include "app/main/CListWorkers.h"
#include "app/main/CListWorkflow.h"
#include "app/service/CBuiltinService.h"
#include "batch/ui/SDlgOutPut.h"
#include "batch/ui/SDlgProgress.h"
#include "engine/MagickSetup.h"
#include "engine/ThumbLoader.h"
#include "platform/CAppPath.h"
#include "ui/SComboBox.h"
#include "ui/SHostDialog.h"
#include "ui/SImageWnd.h"
#include "ui/SItemPanel.h"
#include "ui/SListView.h"
#include "ui/SSliderBar.h"
#include "ui/STestHooks.h"
#include "ui/SThumbLoader.h"
#include "ui/STileView.h"
#include "ui/testing/STestInput.h"

namespace {

const QColor kDesktop(0xdf, 0xe3, 0xe8);

struct ScenePicture {
    const char* name;
    int width, height;
    QColor sky, ground;
};

// A landscape: a sky gradient, a sun and two hills.
QImage Landscape(const ScenePicture& p) {
    QImage image(p.width, p.height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, p.height);
    sky.setColorAt(0, p.sky.lighter(150));
    sky.setColorAt(1, p.sky);
    painter.fillRect(image.rect(), sky);
    QRadialGradient sun(p.width * 0.7, p.height * 0.3, p.height * 0.15);
    sun.setColorAt(0, QColor(255, 244, 200));
    sun.setColorAt(1, QColor(255, 200, 120, 0));
    painter.setBrush(sun);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(p.width * 0.7, p.height * 0.3), p.height * 0.15, p.height * 0.15);
    painter.setBrush(p.ground.lighter(120));
    painter.drawEllipse(QPointF(p.width * 0.25, p.height * 1.05), p.width * 0.6, p.height * 0.45);
    painter.setBrush(p.ground);
    painter.drawEllipse(QPointF(p.width * 0.85, p.height * 1.1), p.width * 0.5, p.height * 0.4);
    return image;
}

// Writes the scene's pictures into `folder` and answers their paths.
std::vector<std::wstring> MakePictures(const QString& folder) {
    const std::vector<ScenePicture> pictures = {
        {"湖边日落.jpg", 1960, 1180, QColor(236, 140, 90), QColor(60, 90, 70)},
        {"mountain-dawn.png", 1200, 800, QColor(120, 150, 210), QColor(70, 100, 80)},
        {"海岸.bmp", 800, 600, QColor(90, 170, 220), QColor(200, 180, 120)},
        {"meadow.jpg", 3000, 2000, QColor(140, 200, 240), QColor(90, 150, 60)},
        {"portrait-hill.png", 900, 1200, QColor(250, 200, 150), QColor(120, 90, 60)},
        {"夜色.jpg", 1600, 900, QColor(30, 40, 90), QColor(20, 30, 40)},
    };
    QDir().mkpath(folder);
    std::vector<std::wstring> paths;
    for (const ScenePicture& picture : pictures) {
        const QString path = folder + "/" + QString::fromUtf8(picture.name);
        if (!Landscape(picture).save(path)) qFatal("gallery: cannot write %s", qPrintable(path));
        paths.push_back(path.toStdWString());
    }
    return paths;
}

// The main window with the scene's pictures added and loaded by the
// program's own list workers; `loadedCount` of them have loaded (-1: all and
// their estimates are known), the rest still show as loading.
std::unique_ptr<CMainDlg> OpenWithPictures(const QString& sceneFolder, int loadedCount = -1) {
    static bool started = [] {
        StartImageLibrary();
        SetThumbLoader(MakeThumbLoader());
        return true;
    }();
    (void)started;
    static CBuiltinService service;
    auto dlg = std::make_unique<CMainDlg>(service);
    if (!dlg->Create()) qFatal("gallery: cannot create the main window");
    dlg->SendMessage(swm::InitDialog);
    dlg->show();
    // A fresh build has no scene folder yet; the program's own folder
    // helper makes one missing level at most.
    for (const std::wstring& dir : {CAppPath::GetTempDir(), CAppPath::GetZipDir()})
        QDir().mkpath(QString::fromStdWString(dir));
    // Nothing may ask a question while the pictures load: a dialog here
    // would wait for a click that never comes.
    stest::SetModalResponder(
        [](SHostDialog&) { qFatal("gallery: a dialog opened while the pictures loaded"); });
    const std::vector<std::wstring> paths = MakePictures(sceneFolder);
    const int wanted = loadedCount < 0 ? static_cast<int>(paths.size()) : loadedCount;
    const auto& rows = dlg->FileAdapter().Rows();
    const auto loadedRows = [&rows] {
        return static_cast<int>(std::count_if(rows.begin(), rows.end(),
                                              [](const FileRow& row) { return row.state == 1; }));
    };
    const auto settled = [&] {
        if (loadedRows() < wanted) return false;
        if (loadedCount >= 0) return true;
        return std::none_of(rows.begin(), rows.end(), [](const FileRow& row) {
            return row.estimateText == kRowEstimatingText;
        });
    };
    // The first ones are added and loaded; the rest are added once those
    // have loaded, and photographed before their turn comes.
    for (int i = 0; i < static_cast<int>(paths.size()); ++i) {
        if (i == wanted) {
            QDeadlineTimer loads(30000);
            while (loadedRows() < wanted && !loads.hasExpired()) QApplication::processEvents();
        }
        dlg->Workers()->Ops().AddFile(paths[i]);
    }
    QDeadlineTimer deadline(60000);
    while (!settled() && !deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    if (!settled()) qFatal("gallery: the pictures did not load in time");
    stest::SetModalResponder(nullptr);
    dlg->ListWindow()->SelectRow(1);
    dlg->ListWindow()->RefreshPreview();
    // The effect picture may be being rewritten right now; its "preview
    // ready" message shows it.
    auto* picture = dlg->FindChildByName2<SImageWnd>(QStringLiteral("img_preview"));
    QDeadlineTimer previewShown(10000);
    while (!picture->GetImage() && !previewShown.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    return dlg;
}

QImage Shoot(CMainDlg& dlg) {
    dlg.UpdateLayout();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    const QImage window = dlg.Capture();
    QImage picture(window.size(), QImage::Format_RGB32);
    picture.fill(kDesktop);
    QPainter painter(&picture);
    painter.drawImage(0, 0, window);
    return picture;
}

QImage RunningWindow(const QString& sceneFolder, bool tiles, int previewChoice,
                     int loadedCount = -1) {
    auto dlg = OpenWithPictures(sceneFolder, loadedCount);
    dlg->FindChildByName2<SComboBox>(QStringLiteral("com1_preview"))->SetCurSel(previewChoice);
    if (tiles) dlg->FindChildByName(QStringLiteral("btn_listStyleChange"))->FireCommand();
    return Shoot(*dlg);
}

// Rows chosen by the user's own hand: a click on a row's cell, then a key;
// the preview follows. In the grid, the pointer has crossed one tile and
// rests on another: only the tile under it shows its buttons.
QImage ClickedWindow(const QString& sceneFolder, bool tiles) {
    auto dlg = OpenWithPictures(sceneFolder);
    Shoot(*dlg);
    if (tiles) {
        stest::Click(dlg->FindChildByName(QStringLiteral("btn_listStyleChange")));
        auto* grid = dlg->FindChildByName2<STileView>(QStringLiteral("tv_thumb"));
        dlg->UpdateLayout();
        QApplication::processEvents();
        stest::Click(grid->GetItemPanel(4)->FindChildByName(QStringLiteral("img_tv_thumb")));
        stest::Hover(grid->GetItemPanel(0)->FindChildByName(QStringLiteral("win_name")),
                     QPoint(30, 10));
        stest::Hover(grid->GetItemPanel(2)->FindChildByName(QStringLiteral("win_name")),
                     QPoint(30, 10));
        return Shoot(*dlg);
    }
    auto* list = dlg->FindChildByName2<SListView>(QStringLiteral("lv_test1"));
    stest::Click(list->GetItemPanel(2)->FindChildByName(QStringLiteral("txt_dimensions")));
    stest::KeyClick(dlg.get(), Qt::Key_Down);
    // The effect picture of the new row is being written; its message shows it.
    auto* picture = dlg->FindChildByName2<SImageWnd>(QStringLiteral("img_preview"));
    QDeadlineTimer previewShown(10000);
    while (!picture->GetImage() && !previewShown.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    stest::MoveTo(list, QPoint(-40, -40));  // the pointer has left the list
    return Shoot(*dlg);
}

// The keyboard's focus on the start button, reached with Tab from the
// window's first control: the focus mark shows round it.
QImage KeyboardFocusWindow(const QString& sceneFolder) {
    auto dlg = OpenWithPictures(sceneFolder);
    SWindow* start = dlg->FindChildByName(QStringLiteral("btn_start"));
    for (int i = 0; i < 40 && !start->hasFocus(); ++i) stest::KeyClick(dlg.get(), Qt::Key_Tab);
    if (!start->hasFocus()) qFatal("gallery: Tab did not reach the start button");
    return Shoot(*dlg);
}

// The level moved with a click on the slider's rail, and the list's total
// beside its title once the new level's estimates are all in.
QImage LevelMovedWindow(const QString& sceneFolder, int level) {
    auto dlg = OpenWithPictures(sceneFolder);
    auto* slider = dlg->FindChildByName2<SSliderBar>(QStringLiteral("sb_quarlity"));
    dlg->UpdateLayout();
    QApplication::processEvents();
    stest::SetModalResponder(
        [](SHostDialog&) { qFatal("gallery: a dialog opened while the level changed"); });
    bool clicked = false;
    for (int x = 0; x < slider->width() && !clicked; ++x) {
        const QPoint at(x, slider->height() / 2);
        if (slider->ValueFromPoint(at) == level && !slider->ThumbRect().contains(at))
            clicked = stest::Click(slider, at);
    }
    if (!clicked) qFatal("gallery: the slider could not be clicked at %d", level);
    const auto& rows = dlg->FileAdapter().Rows();
    SWindow* total = dlg->FindChildByName(QStringLiteral("text_batchTotal"));
    const auto settled = [&] {
        const bool estimated = std::none_of(rows.begin(), rows.end(), [](const FileRow& row) {
            return row.estimateText == kRowEstimatingText;
        });
        return estimated && !total->GetWindowText().endsWith(QStringLiteral("…"));
    };
    QDeadlineTimer deadline(60000);
    while (!settled() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!settled()) qFatal("gallery: the estimates of level %d did not come in time", level);
    stest::SetModalResponder(nullptr);
    stest::MoveTo(slider, QPoint(-40, -40));  // the pointer has left the slider
    return Shoot(*dlg);
}

// The main window with a dialog over it, centred as the dialog centres itself.
QImage ShootWithDialog(CMainDlg& dlg, SHostWnd& dialog) {
    QImage picture = Shoot(dlg);
    dialog.UpdateLayout();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    const QImage over = dialog.Capture();
    QPainter painter(&picture);
    painter.drawImage((picture.width() - over.width()) / 2, (picture.height() - over.height()) / 2,
                      over);
    return picture;
}

// The window's own workflow, photographed while the batch reports its third
// image (the run waits for the window meanwhile) and with the result dialog.
class CPhotographedRun : public IListWorkflow {
public:
    CPhotographedRun(CMainDlg& dlg, IServiceExport& service) : m_dlg(dlg), m_real(dlg, service) {}
    QImage during, after;

    void RegisterDropTargets(SHostWnd& host) override { m_real.RegisterDropTargets(host); }
    void PickFiles() override {}
    void PickFolders() override {}
    void StartRequested() override { m_real.StartRequested(); }
    bool ExportOne(int index) override { return m_real.ExportOne(index); }
    void OnImageDone(int index) override {
        m_real.OnImageDone(index);
        if (index == 2 && m_real.Runner().Progress())
            during = ShootWithDialog(m_dlg, *m_real.Runner().Progress());
    }
    void OnRunDone(int count) override { m_real.OnRunDone(count); }

private:
    CMainDlg& m_dlg;
    CListWorkflow m_real;
};

QImage BatchRun(const QString& sceneFolder, bool resultShown) {
    // An earlier scene's main window asked the application to end when it
    // went, which keeps modal loops from running: a short loop clears that.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    auto dlg = OpenWithPictures(sceneFolder);
    static CBuiltinService service;
    CPhotographedRun run(*dlg, service);
    dlg->SetWorkflow(&run);
    const QString output = QDir::cleanPath(sceneFolder + "/../output");
    QDir(output).removeRecursively();
    QDir().mkpath(output);
    dlg->FindChildByName(QStringLiteral("edit_output1"))->SetWindowText(output);
    stest::SetModalResponder([&](SHostDialog& shown) {
        if (dynamic_cast<SDlgOutPut*>(&shown)) {
            run.after = ShootWithDialog(*dlg, shown);
            shown.EndDialog(swm::IdCancel);
        }
    });
    dlg->FindChildByName(QStringLiteral("btn_start"))->FireCommand();
    stest::SetModalResponder(nullptr);
    dlg->SetWorkflow(nullptr);
    if (run.during.isNull() || run.after.isNull()) qFatal("gallery: the batch run was not seen");
    return resultShown ? run.after : run.during;
}

// The compare window opened by a double-click on a row, once its worker has
// scored the result; shared by the compare scenes, which set its zoom and
// flip by clicks.
struct CompareScenes {
    std::unique_ptr<CMainDlg> dlg;
    CCompareDlg* compare = nullptr;
};

CCompareDlg& OpenCompare(CompareScenes& scenes, const QString& sceneFolder) {
    if (scenes.compare) return *scenes.compare;
    scenes.dlg = OpenWithPictures(sceneFolder);
    scenes.dlg->UpdateLayout();
    QApplication::processEvents();
    auto* list = scenes.dlg->FindChildByName2<SListView>(QStringLiteral("lv_test1"));
    stest::SetModalResponder(
        [](SHostDialog&) { qFatal("gallery: a dialog opened with the compare window"); });
    if (!stest::DoubleClick(
            list->GetItemPanel(0)->FindChildByName(QStringLiteral("txt_dimensions"))))
        qFatal("gallery: the row could not be double-clicked");
    scenes.compare = scenes.dlg->Compare().Window();
    if (!scenes.compare) qFatal("gallery: the compare window did not open");
    SWindow* score = scenes.compare->FindChildByName(QStringLiteral("txt_ssim"));
    QDeadlineTimer deadline(60000);
    while (score->GetWindowText().endsWith(QStringLiteral("…")) && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    if (score->GetWindowText().endsWith(QStringLiteral("…")))
        qFatal("gallery: the compare window was not scored in time");
    stest::SetModalResponder(nullptr);
    return *scenes.compare;
}

QImage CompareWindow(const std::shared_ptr<CompareScenes>& scenes, const QString& sceneFolder,
                     const char* zoomButton, bool flipped) {
    CCompareDlg& compare = OpenCompare(*scenes, sceneFolder);
    stest::Click(compare, QString::fromLatin1(zoomButton));
    if (compare.IsFlipped() != flipped) stest::Click(compare, QStringLiteral("btn_flip"));
    stest::MoveTo(compare.LeftView(), QPoint(-400, -400));  // the pointer has left the window
    compare.UpdateLayout();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    const QImage window = compare.Capture();
    QImage picture(window.size(), QImage::Format_RGB32);
    picture.fill(kDesktop);
    QPainter painter(&picture);
    painter.drawImage(0, 0, window);
    return picture;
}

}  // namespace

std::vector<CGalleryScene> MainWindowScenes() {
    // The scene's own data folder, never the user's.
    const QString root = QDir(QStringLiteral(KESTRUNE_GALLERY_DIR)).absoluteFilePath("scene");
    qputenv("XDG_DATA_HOME", (root + "/data").toUtf8());
    const QString pictures = root + "/pictures";
    const auto compare = std::make_shared<CompareScenes>();
    return {
        {"running_list", [pictures] { return RunningWindow(pictures, false, 0); }},
        {"running_tiles", [pictures] { return RunningWindow(pictures, true, 1); }},
        {"running_list_loading", [pictures] { return RunningWindow(pictures, false, 0, 3); }},
        {"running_tiles_loading", [pictures] { return RunningWindow(pictures, true, 0, 3); }},
        {"running_list_row_clicked", [pictures] { return ClickedWindow(pictures, false); }},
        {"running_tiles_hover_moved", [pictures] { return ClickedWindow(pictures, true); }},
        {"running_keyboard_focus", [pictures] { return KeyboardFocusWindow(pictures); }},
        {"running_list_level_total", [pictures] { return LevelMovedWindow(pictures, 40); }},
        {"running_batch_progress", [pictures] { return BatchRun(pictures, false); }},
        {"running_batch_result", [pictures] { return BatchRun(pictures, true); }},
        {"compare_fit",
         [pictures, c = compare] { return CompareWindow(c, pictures, "btn_zoomFit", false); }},
        {"compare_fit_flipped",
         [pictures, c = compare] { return CompareWindow(c, pictures, "btn_zoomFit", true); }},
        {"compare_100",
         [pictures, c = compare] { return CompareWindow(c, pictures, "btn_zoom100", false); }},
        {"compare_100_flipped",
         [pictures, c = compare] { return CompareWindow(c, pictures, "btn_zoom100", true); }},
    };
}
