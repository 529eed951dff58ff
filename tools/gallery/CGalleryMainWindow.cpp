#include "tools/gallery/CGalleryMainWindow.h"

#include <QApplication>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include "app/CMainDlg.h"
#include "batch/BuildItem.h"
#include "engine/ItemLoader.h"
#include "engine/MagickSetup.h"
#include "engine/ThumbLoader.h"
#include "platform/CAppPath.h"
#include "ui/SComboBox.h"
#include "ui/SListView.h"
#include "ui/SThumbLoader.h"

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

// The main window with the scene's pictures listed and loaded by the
// program's own loader, as the list's workers leave it.
// `loadedCount` of them have loaded (-1: all); the rest are still loading.
std::unique_ptr<CMainDlg> OpenWithPictures(const QString& sceneFolder, int loadedCount = -1) {
    static bool started = [] {
        StartImageLibrary();
        SetThumbLoader(MakeThumbLoader());
        return true;
    }();
    (void)started;
    auto dlg = std::make_unique<CMainDlg>();
    if (!dlg->Create()) qFatal("gallery: cannot create the main window");
    dlg->SendMessage(swm::InitDialog);
    dlg->show();
    IListWindow* window = dlg->ListWindow();
    const std::wstring tempDir = CAppPath::GetTempDir();
    CAppPath::EnsureDir(CAppPath::GetDataDir());
    CAppPath::EnsureDir(tempDir);
    window->ShowPage(MainPage::Operation);
    int index = 0;
    for (const std::wstring& path : MakePictures(sceneFolder)) {
        ImgItem item = BuildItem(path, tempDir);
        dlg->List().Add(item);
        window->AddRow(path, item);
        if (loadedCount >= 0 && index >= loadedCount) {
            ++index;
            continue;
        }
        if (!LoadItem(item, nullptr)) qFatal("gallery: cannot load %ls", path.c_str());
        dlg->List().SetAt(index, item);
        window->FillRow(index, item);
        ++index;
    }
    // No estimator runs here: the estimates read "计算中...".
    window->SelectRow(1);
    window->RefreshPreview();
    window->UpdateHeader();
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

}  // namespace

std::vector<CGalleryScene> MainWindowScenes() {
    // The scene's own data folder, never the user's.
    const QString root = QDir(QStringLiteral(KESTRUNE_GALLERY_DIR)).absoluteFilePath("scene");
    qputenv("XDG_DATA_HOME", (root + "/data").toUtf8());
    const QString pictures = root + "/pictures";
    return {
        {"running_list", [pictures] { return RunningWindow(pictures, false, 0); }},
        {"running_tiles", [pictures] { return RunningWindow(pictures, true, 1); }},
        {"running_list_loading", [pictures] { return RunningWindow(pictures, false, 1, 3); }},
        {"running_tiles_loading", [pictures] { return RunningWindow(pictures, true, 1, 3); }},
    };
}
