// The artwork program: draws every picture of the skins from
// res/art/pictures.txt, the logo, the cursor and the loading animation into
// the build tree, where the resource compiler picks them up.
//   kestrune-artwork ART_FOLDER OUT_FOLDER

#include <Magick++.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgGenerator>
#include <QTextStream>
#include <cstdio>

#include "res/artwork/CArtPainter.h"
#include "res/artwork/GifWriter.h"
#include "res/artwork/Picture.h"

namespace {

int Fail(const QString& message) {
    std::fprintf(stderr, "kestrune-artwork: %s\n", qPrintable(message));
    return 1;
}

// A null image from the painter counts as a failure without any write being tried.
bool Save(const QImage& image, const QString& path) {
    return !image.isNull() && image.save(path, "PNG");
}

// The desktop's icon set: hicolor/<n>x<n>/apps/kestrune.png for the usual
// sizes and hicolor/scalable/apps/kestrune.svg, each drawn at its own size.
bool WriteIconTheme(CArtPainter& painter, const QDir& out) {
    // Each size is drawn by Logo at scale 1 at its own pixel size rather than scaled down from a
    // larger one.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const QString folder = QStringLiteral("hicolor/%1x%1/apps").arg(size);
        if (!out.mkpath(folder) ||
            !Save(painter.Logo(size, 1), out.filePath(folder + QStringLiteral("/kestrune.png"))))
            return false;
    }
    const QString folder = QStringLiteral("hicolor/scalable/apps");
    if (!out.mkpath(folder)) return false;
    QSvgGenerator svg;
    svg.setFileName(out.filePath(folder + QStringLiteral("/kestrune.svg")));
    // Size and view box match, so PaintLogo's 256 box fills the document at one unit per pixel.
    svg.setSize(QSize(256, 256));
    svg.setViewBox(QRect(0, 0, 256, 256));
    svg.setTitle(QStringLiteral("Kestrune"));
    QPainter vector;
    if (!vector.begin(&svg)) return false;
    vector.setRenderHint(QPainter::Antialiasing);
    CArtPainter::PaintLogo(vector, 256);
    // The result of end() reports whether the SVG document was finished.
    return vector.end();
}

}  // namespace

int main(int argc, char** argv) {
    // Set before QGuiApplication is built, so the platform plugin it loads needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Magick::InitializeMagick(argv[0]);
    if (argc != 3) return Fail(QStringLiteral("usage: kestrune-artwork ART_FOLDER OUT_FOLDER"));
    const QString artFolder = QString::fromLocal8Bit(argv[1]);
    const QDir out(QString::fromLocal8Bit(argv[2]));
    // The mkpath results are not checked here; a missing folder shows up later as a failed Save.
    for (const char* sub : {"png", "gif", "ICON", "CURSOR"}) out.mkpath(QLatin1String(sub));

    QFile manifest(artFolder + QStringLiteral("/pictures.txt"));
    if (!manifest.open(QIODevice::ReadOnly | QIODevice::Text))
        return Fail(QStringLiteral("cannot read ") + manifest.fileName());
    CArtPainter painter(artFolder + QStringLiteral("/glyphs"));
    QTextStream lines(&manifest);
    int count = 0;
    while (!lines.atEnd()) {
        QString error;
        const auto picture = ParsePictureLine(lines.readLine(), &error);
        // Only a malformed line sets error; blank and comment lines leave it empty and yield
        // nullopt, which the continue below skips.
        if (!error.isEmpty()) return Fail(error);
        if (!picture) continue;
        for (int scale : {1, 2}) {
            const QImage image = painter.Paint(*picture, scale, &error);
            const QString suffix = scale == 1 ? QString() : QStringLiteral("@2x");
            // Paint returns a null image with error set for an unknown style or glyph; the first
            // failure ends the whole run with status 1.
            if (image.isNull()) return Fail(error);
            if (!Save(image,
                      out.filePath(QStringLiteral("png/%1%2.png").arg(picture->name, suffix))))
                return Fail(QStringLiteral("cannot write ") + picture->name);
        }
        // Counts pictures, not files; each picture wrote two.
        ++count;
    }

    // The short-circuit stops at the first image that fails to save.
    if (!Save(painter.Logo(256, 1), out.filePath(QStringLiteral("ICON/ICON_LOGO.png"))) ||
        !Save(painter.TargetCursor(1), out.filePath(QStringLiteral("CURSOR/target.png"))) ||
        !Save(painter.TargetCursor(2), out.filePath(QStringLiteral("CURSOR/target@2x.png"))))
        return Fail(QStringLiteral("cannot write the icon or the cursor"));
    if (!WriteIconTheme(painter, out)) return Fail(QStringLiteral("cannot write the icon set"));
    QString error;
    // Twelve 48-pixel frames at 8 hundredths of a second each make one loop last 0.96 seconds.
    if (!WriteAnimatedGif(painter.LoadingFrames(48, 12), 8,
                          out.filePath(QStringLiteral("gif/loading_gif.gif")), &error))
        return Fail(QStringLiteral("loading animation: ") + error);
    // Reached only when every picture, icon, cursor and the animation were written.
    std::printf("kestrune-artwork: %d pictures\n", count);
    return 0;
}
