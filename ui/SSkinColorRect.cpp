/*
 * Implements the colour-drawn skin: SetAttribute fills per-state colours, border, gradient ends,
 * direction and radius from layout attributes, and Draw paints a rect from them. When both
 * gradient ends are set the gradient replaces the state colours.
 */
#include "ui/SSkinColorRect.h"

#include <QLinearGradient>

#include "ui/SAttrParse.h"

bool SSkinColorRect::SetAttribute(const QString& name, const QString& value) {
    // Rows are states 0–3 as Draw indexes them; each takes its bare name or the color-prefixed
    // one, and state 2 also takes "colorpush" and "push".
    static const char* stateKeys[4][2] = {{"normal", "colornormal"},
                                          {"hover", "colorhover"},
                                          {"pushdown", "colorpushdown"},
                                          {"disable", "colordisable"}};
    for (int i = 0; i < 4; ++i) {
        if (name == stateKeys[i][0] || name == stateKeys[i][1] ||
            (i == 2 && (name == "colorpush" || name == "push"))) {
            m_colors[i] = sattr::ParseColor(value);
            // Per-state colours report whether the value parsed; border, gradient, direction and
            // radius always report success.
            return m_colors[i].has_value();
        }
    }
    if (name == "color" || name == "colorbkgnd" || name == "colorup") {
        m_colors[0] = sattr::ParseColor(value);
        return m_colors[0].has_value();
    }
    if (name == "colorborder" || name == "border") {
        m_border = sattr::ParseColor(value);
        return true;
    }
    if (name == "colorfrom") {
        m_from = sattr::ParseColor(value);
        return true;
    }
    if (name == "colorto") {
        m_to = sattr::ParseColor(value);
        return true;
    }
    if (name == "vertical" || name == "dir") {
        // Either a true value for ParseBool or the word "vert", in any case and with spaces
        // trimmed, means top to bottom.
        m_vertical = sattr::ParseBool(value) || value.trimmed().toLower() == "vert";
        return true;
    }
    if (name == "cornersize" || name == "radius" || name == "corner") {
        // Only the first comma-separated number is used, so "4,4,4,4" gives radius 4.
        m_radius = sattr::ParseInt(value.section(',', 0, 0));
        return true;
    }
    return ISkinObj::SetAttribute(name, value);
}

void SSkinColorRect::Draw(QPainter& painter, const QRect& rect, int state, int alpha) {
    if (rect.isEmpty()) return;
    painter.save();
    // Alpha 255 keeps the painter's opacity; 128 roughly halves it.
    painter.setOpacity(painter.opacity() * alpha / 255.0);
    painter.setRenderHint(QPainter::Antialiasing, m_radius > 0);
    QBrush brush;
    if (m_from && m_to) {
        QLinearGradient g(rect.topLeft(), m_vertical ? rect.bottomLeft() : rect.topRight());
        g.setColorAt(0, *m_from);
        g.setColorAt(1, *m_to);
        brush = QBrush(g);
    } else {
        // A state without a colour falls back to normal; with no normal colour either, the brush
        // stays empty.
        const int index = state >= 0 && state < 4 && m_colors[state] ? state : 0;
        if (m_colors[index]) brush = QBrush(*m_colors[index]);
    }
    painter.setPen(m_border ? QPen(*m_border) : Qt::NoPen);
    painter.setBrush(brush);
    // The half-pixel inset centres a one-pixel pen inside the rect; the plain fill below uses the
    // rect unchanged.
    const QRectF r = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_radius > 0)
        painter.drawRoundedRect(r, m_radius, m_radius);
    else if (m_border)
        painter.drawRect(r);
    else
        painter.fillRect(rect, brush);
    painter.restore();
}
