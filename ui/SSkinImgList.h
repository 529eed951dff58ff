#pragma once
// "imglist": src cut into `states` equal cells, side by side or stacked
// (vertical="1"); a cell is stretched into the target (tile="1" tiles,
// autoFit="0" draws it at natural size). When the resources also hold the
// picture drawn at twice the size (src + "@2x"), painting on a screen with a
// device pixel ratio above 1 takes its cells from that one, so skins stay
// sharp on HiDPI screens; sizes stay those of the normal picture.
#include <QImage>

#include "ui/ISkinObj.h"

class SSkinImgList : public ISkinObj {
public:
    static QString SkinClassName() { return QStringLiteral("imglist"); }
    QString ClassName() const override { return SkinClassName(); }
    QSize GetSkinSize() const override;
    int GetStates() const override { return m_states; }
    void Draw(QPainter& painter, const QRect& rect, int state, int alpha = 255) override;
    bool SetAttribute(const QString& name, const QString& value) override;
    // A picture given from code has no twice-sized companion.
    void SetImage(const QImage& image) {
        m_image = image;
        m_source.clear();
        m_image2x = QImage();
        m_image2xTried = true;
    }
    const QImage& Image() const { return m_image; }

protected:
    QRect CellRect(int state) const;
    // The picture to paint from on this painter's device, and its scale
    // against m_image (1 or 2).
    const QImage& SourceFor(const QPainter& painter, int& scale) const;
    QImage m_image;
    QString m_source;  // the resource name of src
    // src + "@2x", read on the first paint on a HiDPI device (never on other
    // screens); null when absent or not twice the size.
    mutable QImage m_image2x;
    mutable bool m_image2xTried = false;
    int m_states = 1;
    bool m_vertical = false;
    bool m_tile = false;
    bool m_autoFit = true;
    int m_alpha = 255;
};
