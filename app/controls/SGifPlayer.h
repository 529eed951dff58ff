#pragma once
// "gifplayer": plays an animated skin ("skinani" or derived) on a 10 ms
// timeline. A frame shows for its delay × 10 ms (a delay of 0 shows 90 ms).
// It animates only while visible and when the skin has at least two frames.
// Window thread only.

#include <QTimer>

#include "app/controls/SSkinAni.h"
#include "ui/SWindow.h"

class SGifPlayer : public SWindow {
    Q_OBJECT
public:
    explicit SGifPlayer(QWidget* parent = nullptr);
    static const SWindowClass& Class();
    const SWindowClass& GetClass() const override { return Class(); }

    std::shared_ptr<SSkinAni> GetAniSkin() const { return m_ani; }
    int GetCurrentFrame() const { return m_frame; }
    int GetRemaining() const { return m_remaining; }
    bool IsAnimating() const { return m_timer.isActive(); }
    // One timeline tick of 10 ms (the timer calls it; tests may too).
    void OnTimelineTick();
    QSize GetDesiredSize(int availWidth, int availHeight) override;

protected:
    void OnPaint(QPainter& painter) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool SetSkinAttr(const QString& value, bool loading);
    void ResetFrameTimer();
    void UpdateTimeline();

    std::shared_ptr<SSkinAni> m_ani;
    int m_frame = 0;
    int m_remaining = 0;
    QTimer m_timer;
};
