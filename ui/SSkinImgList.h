#pragma once
// "imglist": src cut into `states` equal cells, side by side or stacked
// (vertical="1"); a cell is stretched into the target (tile="1" tiles,
// autoFit="0" draws it at natural size).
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
    void SetImage(const QImage& image) { m_image = image; }
    const QImage& Image() const { return m_image; }

protected:
    QRect CellRect(int state) const;
    QImage m_image;
    int m_states = 1;
    bool m_vertical = false;
    bool m_tile = false;
    bool m_autoFit = true;
    int m_alpha = 255;
};
