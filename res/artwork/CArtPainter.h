#pragma once
// Draws the skins' pictures from the recipes named in res/art/pictures.txt,
// plus the logo, the cursor and the loading animation's frames. Build-time
// artwork program only; single-threaded.

#include <QHash>
#include <QImage>
#include <QList>
#include <QString>

#include "res/artwork/Picture.h"

class QPainter;
class QRectF;

class CArtPainter {
public:
    explicit CArtPainter(QString glyphFolder);

    // The whole strip of the picture at the given scale (1 or 2); a null image
    // and `error` set when its style or glyph is unknown.
    QImage Paint(const Picture& picture, int scale, QString* error);

    // The program's logo; `inverse` draws it light for the accent title bar.
    QImage Logo(int size, int scale, bool inverse = false);
    // The logo drawn into a size × size box at the painter's origin (any
    // device: a picture, or a vector document for the scalable icon).
    static void PaintLogo(QPainter& painter, int size, bool inverse = false);
    QImage TargetCursor(int scale);
    // The frames of the loading animation, drawn on the dialogs' white.
    QList<QImage> LoadingFrames(int size, int frameCount);

private:
    bool PaintCell(QPainter& painter, const Picture& picture, const QRectF& cell, int state,
                   QString* error);
    void PaintScrollbar(QPainter& painter, int cell);
    // Renders glyphs/NAME.svg into `target` in one colour; false when missing.
    bool Glyph(QPainter& painter, const QString& name, const QRectF& target, const QColor& color);
    bool GlyphCentred(QPainter& painter, const Picture& picture, const QRectF& cell,
                      const QColor& color, QString* error);

    QString m_glyphFolder;
    QHash<QString, QByteArray> m_glyphs;
};
