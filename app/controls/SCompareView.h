#pragma once
// "compareview": one picture of the compare window at a chosen zoom (fitted
// into the view, 100 % or 200 %), dragged with the left button to pan. The
// view keeps the picture point at its centre, so that two views of pictures
// of the same size show the same part when they share that point; a drag
// reports the new centre through onPanned for the other view to follow.
// 100 % is one picture pixel per screen pixel. Pixels are drawn sharp from
// 100 % up and smoothed when fitted smaller.
// Window thread only; the picture is shared, immutable.

#include <QPointF>
#include <functional>

#include "ui/IBitmap.h"
#include "ui/SWindow.h"

class SCompareView : public SWindow {
    Q_OBJECT
public:
    enum class Zoom { Fit, Actual, Double };

    explicit SCompareView(QWidget* parent = nullptr);
    static const SWindowClass& Class();
    const SWindowClass& GetClass() const override { return Class(); }

    // Shows `picture` (null: none); the centre stays where it was when the
    // size is the same, else it moves to the picture's centre.
    void SetPicture(IBitmapPtr picture);
    const IBitmapPtr& Picture() const { return m_picture; }
    void SetZoom(Zoom zoom);
    Zoom GetZoom() const { return m_zoom; }
    // Shown (logical) pixels per picture pixel: 1, 2 or the fitted factor
    // on a screen without scaling, divided by the screen's scale otherwise.
    double Scale() const;
    // The picture point shown at the view's centre; kept so that the picture
    // covers the view's centre.
    QPointF Centre() const { return m_centre; }
    void SetCentre(QPointF centre);
    // Where the picture is drawn, in the view's own coordinates.
    QRectF PictureRect() const;

    // After a drag moved the centre.
    std::function<void(QPointF centre)> onPanned;

protected:
    void OnPaint(QPainter& painter) override;
    void OnSize() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointF Clamped(QPointF centre) const;

    IBitmapPtr m_picture;
    Zoom m_zoom = Zoom::Actual;
    QPointF m_centre;
    bool m_dragging = false;
    QPointF m_dragStart;      // where the press was, view coordinates
    QPointF m_centreAtStart;  // the centre then
};
