/*
 * Shows one picture at a zoom, kept centred on a picture point that Clamped holds inside the
 * picture's edges. Scale turns the zoom into logical pixels per picture pixel, and PictureRect
 * places the picture so the centre point lands in the view's middle. Every change to the picture,
 * zoom, size or centre clamps again. A left-button drag moves the centre and reports it through
 * onPanned.
 */
#include "app/controls/SCompareView.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

SCompareView::SCompareView(QWidget* parent) : SWindow(parent) { setCursor(Qt::OpenHandCursor); }

const SWindowClass& SCompareView::Class() {
    // The "zoom" attribute accepts "fit", "100" or "200", trimmed and in any case; any other value
    // returns false and leaves the zoom unchanged.
    static const SWindowClass cls(
        "compareview", &SWindow::Class(), [] { return new SCompareView; },
        {
            {"zoom", SAttrEffect::Repaint,
             SAttr<SCompareView>([](SCompareView& w, const QString& v, bool) {
                 const QString zoom = v.trimmed().toLower();
                 if (zoom == "fit")
                     w.SetZoom(Zoom::Fit);
                 else if (zoom == "100")
                     w.SetZoom(Zoom::Actual);
                 else if (zoom == "200")
                     w.SetZoom(Zoom::Double);
                 else
                     return false;
                 return true;
             })},
        });
    return cls;
}

void SCompareView::SetPicture(IBitmapPtr picture) {
    // The size counts as the same only when both the old and the new picture exist.
    const bool sameSize = picture && m_picture && picture->Size() == m_picture->Size();
    m_picture = std::move(picture);
    if (!sameSize && m_picture)
        m_centre = QPointF(m_picture->Width() / 2.0, m_picture->Height() / 2.0);
    // Clamped even when the centre is kept, because the view's size or zoom may differ. Without a
    // picture the centre becomes (0, 0).
    m_centre = Clamped(m_centre);
    update();
}

void SCompareView::SetZoom(Zoom zoom) {
    m_zoom = zoom;
    m_centre = Clamped(m_centre);
    update();
}

double SCompareView::Scale() const {
    // 100 % is one picture pixel on one pixel of the screen, also where the
    // desktop scales logical pixels up.
    const double actual = 1.0 / devicePixelRatioF();
    if (m_zoom == Zoom::Double) return 2.0 * actual;
    if (m_zoom == Zoom::Actual || !m_picture || m_picture->Width() <= 0 || m_picture->Height() <= 0)
        return actual;
    const QRect box = ContentRect();
    // Fitted: the whole picture in view, never enlarged beyond its pixels.
    return std::min({actual, box.width() / double(m_picture->Width()),
                     box.height() / double(m_picture->Height())});
}

void SCompareView::SetCentre(QPointF centre) {
    m_centre = Clamped(centre);
    update();
}

QPointF SCompareView::Clamped(QPointF centre) const {
    if (!m_picture) return {};
    const QRect box = ContentRect();
    const double scale = Scale();
    // Along an axis where the picture is smaller than the view it stays
    // centred; otherwise the view never shows beyond its edges.
    auto clamp = [scale](double value, int extent, int view) {
        const double half = view / (2.0 * scale);
        if (extent <= 2 * half) return extent / 2.0;
        return std::clamp(value, half, extent - half);
    };
    return {clamp(centre.x(), m_picture->Width(), box.width()),
            clamp(centre.y(), m_picture->Height(), box.height())};
}

QRectF SCompareView::PictureRect() const {
    if (!m_picture) return {};
    const QRect box = ContentRect();
    const double scale = Scale();
    // Offsetting by the scaled centre puts m_centre exactly at the box's middle.
    const QPointF middle = QRectF(box).center();
    return QRectF(middle.x() - m_centre.x() * scale, middle.y() - m_centre.y() * scale,
                  m_picture->Width() * scale, m_picture->Height() * scale);
}

void SCompareView::OnPaint(QPainter& painter) {
    DrawBackground(painter);
    if (!m_picture) return;
    painter.save();
    painter.setClipRect(ContentRect());
    // Smoothing is on only when one picture pixel covers less than one device pixel.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, Scale() * devicePixelRatioF() < 1.0);
    painter.drawImage(PictureRect(), m_picture->Image());
    painter.restore();
}

// Re-clamps only; no repaint is requested here.
void SCompareView::OnSize() { m_centre = Clamped(m_centre); }

void SCompareView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_picture) {
        SWindow::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    m_dragStart = event->position();
    m_centreAtStart = m_centre;
    setCursor(Qt::ClosedHandCursor);
    event->accept();
}

void SCompareView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging) {
        SWindow::mouseMoveEvent(event);
        return;
    }
    // The pointer movement is converted to picture pixels. Dragging right moves the centre left,
    // so the picture follows the hand.
    const QPointF moved = (event->position() - m_dragStart) / Scale();
    const QPointF centre = Clamped(m_centreAtStart - moved);
    // When clamping stops the movement, nothing is repainted and onPanned is not called.
    if (centre == m_centre) return;
    m_centre = centre;
    update();
    if (onPanned) onPanned(m_centre);
}

void SCompareView::mouseReleaseEvent(QMouseEvent* event) {
    // Only the end of a left-button drag is taken; any other release goes to the base window.
    if (!m_dragging || event->button() != Qt::LeftButton) {
        SWindow::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    setCursor(Qt::OpenHandCursor);
    event->accept();
}
