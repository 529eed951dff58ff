/*
 * Draws either a bitmap set from code or, when there is none, the skin's cell at m_iconIndex, and
 * falls back to SWindow when neither exists. The iconindex, tile and keepaspect attributes and the
 * two setters only store state and repaint. Layout asks GetDesiredSize, which reports the
 * picture's own size; OnPaint then places it inside the margins according to the draw mode.
 */
#include "ui/SImageWnd.h"

#include <QPainter>

#include "ui/SAttrParse.h"

SImageWnd::SImageWnd(QWidget* parent) : SWindow(parent) {
    SetClickable(false);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

const SWindowClass& SImageWnd::Class() {
    static const SWindowClass cls(
        "img", &SWindow::Class(), [] { return new SImageWnd; },
        {
            {"iconindex", SAttrEffect::Repaint, SAttrInt(&SImageWnd::m_iconIndex)},
            {"tile", SAttrEffect::Repaint, SAttrInt(&SImageWnd::m_tile, 0, 0, 2)},
            {"keepaspect", SAttrEffect::Repaint, SAttrBool(&SImageWnd::m_keepAspect)},
        });
    return cls;
}

void SImageWnd::SetImage(IBitmapPtr bitmap, int filterLevel) {
    m_bitmap = std::move(bitmap);
    m_filterLevel = filterLevel;
    update();
}

void SImageWnd::SetIcon(int index) {
    m_iconIndex = index;
    update();
}

// Priority is bitmap, then skin cell, then SWindow's answer; for example a 16x16 bitmap with
// margins of 2 on each side and no padding asks for 20x20.
QSize SImageWnd::GetDesiredSize(int availWidth, int availHeight) {
    const QMargins m = Margin() + Padding();
    QSize natural;
    if (m_bitmap)
        natural = m_bitmap->Size();
    else if (GetSkin())
        natural = GetSkin()->GetSkinSize();
    else
        return SWindow::GetDesiredSize(availWidth, availHeight);
    return natural + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void SImageWnd::OnPaint(QPainter& painter) {
    const QRect client = rect().marginsRemoved(Margin());
    if (!m_bitmap) {
        if (!GetSkin()) {
            SWindow::OnPaint(painter);
            return;
        }
        const QSize natural = GetSkin()->GetSkinSize();
        // With a skin only, mode 1 draws the cell once at its natural size at the top-left; modes
        // 0 and 2 both stretch it over the client rect.
        const QRect target = m_tile == 1 ? QRect(client.topLeft(), natural) : client;
        GetSkin()->Draw(painter, target, m_iconIndex);
        return;
    }
    // Any filterLevel above 0 turns on the same smooth scaling; levels 1 to 3 are not told apart
    // here.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, m_filterLevel > 0);
    const QImage& image = m_bitmap->Image();
    if (m_tile == 2) {
        painter.fillRect(client, QBrush(image));
        return;
    }
    if (m_tile == 1) {
        painter.drawImage(client.topLeft(), image);
        return;
    }
    QRect target = client;
    if (m_keepAspect && !image.isNull()) {
        // A 200x100 image in a 100x100 client rect is fitted to 100x50 and centred vertically.
        const QSize fitted = image.size().scaled(client.size(), Qt::KeepAspectRatio);
        target = QRect(client.center() - QPoint(fitted.width() / 2, fitted.height() / 2), fitted);
    }
    painter.drawImage(target, image);
}
