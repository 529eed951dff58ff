// kestrune-gallery [--english] [OUT_FOLDER]: renders every window and dialog
// of the program from its shipped layout, in each of its modes, into PNG
// files (default: <build>/gallery) for people to look at. With --english the
// window speaks English and the files are named <scene>_en.png (the web
// pages, which are the server's, are left out).

#include <QDir>
#include <cstdio>
#include <cstring>

#include "engine/MagickSetup.h"
#include "tools/gallery/CGalleryScenes.h"
#ifdef KESTRUNE_HAVE_MAINWND
#include "tools/gallery/CGalleryMainWindow.h"
#endif
#ifdef KESTRUNE_HAVE_WEBPAGES
#include "tools/gallery/CGalleryWebPages.h"
#endif
#include "tools/gallery/CGallerySamples.h"
#include "ui/SApplication.h"
#include "ui/SLanguage.h"

#ifdef KESTRUNE_HAVE_CONTROLS
#include "app/controls/RegisterControls.h"
#include "net/web/CWebEngine.h"
#endif

int main(int argc, char** argv) {
    // The one process-wide tuning, before any thread (README, "Process settings").
    PrepareProcessForImages();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef KESTRUNE_HAVE_CONTROLS
    CWebEngine::ShareContextsWithWindows();  // the web scenes draw as the program does
#endif
    const bool english = argc > 1 && std::strcmp(argv[1], "--english") == 0;
    if (english) {
        --argc;
        ++argv;
    }
    SApplication app(argc, argv);
#ifdef KESTRUNE_HAVE_CONTROLS
    RegisterControls(app);
#endif
    // Before the UI definitions and layouts load: they are read in it.
    const QString language = slang::Install(
        QStringLiteral(KESTRUNE_QM_DIR), english ? QStringLiteral("en") : QStringLiteral("zh_CN"));
    if (english && language != "en") {
        std::fprintf(stderr, "kestrune-gallery: no English translation in %s\n", KESTRUNE_QM_DIR);
        return 1;
    }
    SetGalleryEnglish(english);
    if (!app.LoadUIDef()) {
        std::fprintf(stderr, "kestrune-gallery: cannot load the UI definitions\n");
        return 1;
    }
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1])
                            : QStringLiteral(KESTRUNE_GALLERY_DIR));
    if (!out.mkpath(".")) {
        std::fprintf(stderr, "kestrune-gallery: cannot create %s\n", qPrintable(out.path()));
        return 1;
    }
    int failures = 0;
    std::vector<CGalleryScene> scenes = GalleryScenes();
#ifdef KESTRUNE_HAVE_MAINWND
    for (CGalleryScene& scene : MainWindowScenes()) scenes.push_back(std::move(scene));
#endif
#ifdef KESTRUNE_HAVE_WEBPAGES
    if (!english)
        for (CGalleryScene& scene : WebPageScenes()) scenes.push_back(std::move(scene));
#endif
    for (const CGalleryScene& scene : scenes) {
        const QString path = out.filePath(scene.fileName + (english ? "_en.png" : ".png"));
        const QImage picture = scene.render();
        if (picture.isNull() || !picture.save(path)) {
            std::fprintf(stderr, "kestrune-gallery: %s failed\n", qPrintable(scene.fileName));
            ++failures;
            continue;
        }
        std::printf("%s\n", qPrintable(path));
    }
    return failures == 0 ? 0 : 1;
}
