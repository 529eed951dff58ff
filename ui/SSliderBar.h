#pragma once
// "sliderbar": a progress bar with a draggable thumb. Horizontal geometry
// (vertical alike): thumb width t, length L; thumb left = (L−t)·(v−min)/(max−min);
// a click on the track jumps to min + (x−t/2)·(max−min+1)/(L−t) and starts a
// drag. 17000 (new value) is raised on user clicks and drags only.
#include "ui/SProgress.h"

class SSliderBar : public SProgress {
    Q_OBJECT
public:
    explicit SSliderBar(QWidget* parent = nullptr);
    static const SWindowClass& Class();
    const SWindowClass& GetClass() const override { return Class(); }
    // The thumb rectangle in this control's coordinates.
    QRect ThumbRect() const;
    // The value a press at this point (own coordinates) selects.
    int ValueFromPoint(const QPoint& point) const;
    // Sets the value as a user's drag would (clamped; raises 17000 when it
    // changes): keyboard and assistive tools.
    void SetValueByUser(int value);

protected:
    void OnPaint(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Left/Down and Right/Up step by one, PgUp/PgDn by a tenth of the range,
    // Home/End go to the ends.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QSize ThumbSize() const;
    ISkinObjPtr m_thumbSkin;
    bool m_thumbInRail = false;
    bool m_dragging = false;
    bool m_thumbHover = false;
    friend struct SSliderBarAttrs;
};
