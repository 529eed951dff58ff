/*
 * Turns each Qt frame into a Magick++ image through an in-memory PNG, gives every frame the same
 * delay, endless looping and no disposal, then writes them all as one GIF file.
 */
#include "res/artwork/GifWriter.h"

#include <Magick++.h>

#include <QBuffer>
#include <list>

bool WriteAnimatedGif(const QList<QImage>& frames, int delay, const QString& path, QString* error) {
    try {
        std::list<Magick::Image> images;
        for (const QImage& frame : frames) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            frame.save(&buffer, "PNG");
            Magick::Image image(Magick::Blob(png.constData(), size_t(png.size())));
            image.animationDelay(size_t(delay));
            // Zero iterations means the GIF loops forever.
            image.animationIterations(0);
            image.gifDisposeMethod(Magick::NoneDispose);
            image.magick("GIF");
            images.push_back(image);
        }
        // The "gif:" prefix fixes the format whatever the path's extension.
        Magick::writeImages(images.begin(), images.end(), "gif:" + path.toStdString());
        return true;
    } catch (const Magick::Exception& e) {
        *error = QString::fromStdString(e.what());
        return false;
    }
}
