#pragma once
// "scrollbar": one picture of 9 square columns (cell = width/9), rows are the
// states normal, hover, pushed, disabled (and inactive with hasInactive="1").
// Columns 0-3: vertical up arrow, down arrow, thumb, track; 4-7 the same for
// horizontal bars; column 8 the corner and grippers.
#include <QImage>

#include "ui/ISkinObj.h"

class SSkinScrollbar : public ISkinObj {
public:
    enum Part {
        UpArrow = 0,
        DownArrow = 1,
        VThumb = 2,
        VTrack = 3,
        LeftArrow = 4,
        RightArrow = 5,
        HThumb = 6,
        HTrack = 7
    };
    static QString SkinClassName() { return QStringLiteral("scrollbar"); }
    QString ClassName() const override { return SkinClassName(); }
    QSize GetSkinSize() const override;
    int GetStates() const override { return m_hasInactive ? 5 : 4; }
    // Draws the vertical track (state) into rect.
    void Draw(QPainter& painter, const QRect& rect, int state, int alpha = 255) override;
    void DrawPart(QPainter& painter, const QRect& rect, int part, int state, int alpha = 255) const;
    bool SetAttribute(const QString& name, const QString& value) override;
    // Source rectangle of one part in one state.
    QRect PartRect(int part, int state) const;

private:
    QImage m_image;
    int m_margin = 0;
    bool m_hasGripper = false;
    bool m_hasInactive = false;
};
