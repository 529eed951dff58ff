#pragma once
// Colour-drawn skins: "colorrect" (per-state colours normal/hover/pushed/
// disabled, optional corner radius and border) — also registered as "button"
// and "shape" for layouts that use those — and "gradation" (colorFrom to
// colorTo, vertical="1" for top to bottom).
#include <QColor>
#include <optional>

#include "ui/ISkinObj.h"

class SSkinColorRect : public ISkinObj {
public:
    explicit SSkinColorRect(QString className = QStringLiteral("colorrect"))
        : m_class(std::move(className)) {}
    static QString SkinClassName() { return QStringLiteral("colorrect"); }
    QString ClassName() const override { return m_class; }
    QSize GetSkinSize() const override { return {0, 0}; }
    int GetStates() const override { return 4; }
    void Draw(QPainter& painter, const QRect& rect, int state, int alpha = 255) override;
    bool SetAttribute(const QString& name, const QString& value) override;

private:
    QString m_class;
    std::optional<QColor> m_colors[4];
    std::optional<QColor> m_border;
    std::optional<QColor> m_from, m_to;
    bool m_vertical = false;
    int m_radius = 0;
};
