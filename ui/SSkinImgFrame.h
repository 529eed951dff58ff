#pragma once
// "imgframe": an imglist cell drawn as nine parts with margin="l,t,r,b":
// corners unscaled, edges stretched along their long axis, centre stretched
// (tile="1": tiled).
#include "ui/SSkinImgList.h"

class SSkinImgFrame : public SSkinImgList {
public:
    static QString SkinClassName() { return QStringLiteral("imgframe"); }
    QString ClassName() const override { return SkinClassName(); }
    bool IsClass(const QString& name) const override;
    void Draw(QPainter& painter, const QRect& rect, int state, int alpha = 255) override;
    bool SetAttribute(const QString& name, const QString& value) override;
    QMargins Margins() const { return m_margin; }

private:
    QMargins m_margin;
};
