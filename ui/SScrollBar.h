#pragma once
// The vertical scroll bar of list views, drawn with a "scrollbar" skin
// (arrows, track, thumb by state) or a plain look without one. Click an arrow
// for a line, the track for a page, drag the thumb. Window thread only.

#include <QWidget>
#include <memory>

class SSkinScrollbar;

class SScrollBar : public QWidget {
    Q_OBJECT
public:
    explicit SScrollBar(QWidget* parent = nullptr);

    void setRange(int min, int max);
    int minimum() const { return m_min; }
    int maximum() const { return m_max; }
    void setValue(int value);
    int value() const { return m_value; }
    void setPageStep(int step) { m_page = std::max(1, step); }
    void setSingleStep(int step) { m_single = std::max(1, step); }
    void SetSkin(std::shared_ptr<SSkinScrollbar> skin);
    QRect ThumbRect() const;

signals:
    void valueChanged(int value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int ArrowSize() const;
    QRect TrackRect() const;
    int PartAt(const QPoint& point) const;  // 0 up, 1 down, 2 thumb, 3 track, -1 none

    std::shared_ptr<SSkinScrollbar> m_skin;
    int m_min = 0, m_max = 0, m_value = 0, m_page = 1, m_single = 1;
    int m_hoverPart = -1, m_pressedPart = -1;
    int m_dragOffset = 0;
};
