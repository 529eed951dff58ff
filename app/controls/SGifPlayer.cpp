/*
 * Animates an SSkinAni by counting down a per-frame budget. The 10 ms timer calls OnTimelineTick,
 * which subtracts 10 from m_remaining, steps m_frame when the budget is spent and calls
 * ResetFrameTimer for the new frame's delay. OnPaint passes m_frame to the skin's Draw.
 * UpdateTimeline starts or stops the timer; it runs on show and after a skin change outside
 * loading, and hiding stops the timer directly.
 */
#include "app/controls/SGifPlayer.h"

#include <QPainter>

#include "ui/SSkinPool.h"

const SWindowClass& SGifPlayer::Class() {
    static const SWindowClass cls(
        "gifplayer", &SWindow::Class(), [] { return new SGifPlayer; },
        {
            {"skin", SAttrEffect::Relayout,
             SAttr<SGifPlayer>([](SGifPlayer& g, const QString& v, bool loading) {
                 return g.SetSkinAttr(v, loading);
             })},
        });
    return cls;
}

SGifPlayer::SGifPlayer(QWidget* parent) : SWindow(parent) {
    SetClickable(false);
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &SGifPlayer::OnTimelineTick);
}

bool SGifPlayer::SetSkinAttr(const QString& value, bool loading) {
    ISkinObjPtr skin = SSkinPool::GetSkin(value.trimmed());
    if (!skin) return false;
    auto ani = std::dynamic_pointer_cast<SSkinAni>(skin);
    if (!ani || !skin->IsClass("skinani")) return true;  // another kind of skin is ignored
    m_ani = ani;
    m_frame = 0;
    // During loading only the skin and frame are stored; showEvent later resets the countdown and
    // starts the timeline.
    if (!loading) {
        m_ani->SelectActiveFrame(0);
        ResetFrameTimer();
        UpdateTimeline();
    }
    return true;
}

void SGifPlayer::ResetFrameTimer() {
    if (!m_ani) return;
    const int delay = m_ani->GetFrameDelay(m_frame);
    // Example: a delay of 5 gives 50 ms. A delay of 0, or the -1 that GetFrameDelay returns for a
    // one-frame skin, gives 90 ms.
    m_remaining = delay > 0 ? delay * 10 : 90;
}

void SGifPlayer::UpdateTimeline() {
    const bool animate = m_ani && m_ani->GetStates() > 1 && isVisible();
    // A running timer is not restarted, so its phase is kept.
    if (animate && !m_timer.isActive()) m_timer.start();
    if (!animate) m_timer.stop();
}

void SGifPlayer::OnTimelineTick() {
    m_remaining -= 10;
    if (m_remaining > 0 || !m_ani) return;
    m_frame = (m_frame + 1) % std::max(1, m_ani->GetStates());
    update();
    ResetFrameTimer();
}

QSize SGifPlayer::GetDesiredSize(int, int) {
    const QMargins m = Margin() + Padding();
    const QSize skin = m_ani ? m_ani->GetSkinSize() : QSize(0, 0);
    return skin + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void SGifPlayer::OnPaint(QPainter& painter) {
    SWindow::OnPaint(painter);
    if (m_ani) m_ani->Draw(painter, rect(), m_frame);
}

void SGifPlayer::showEvent(QShowEvent* event) {
    SWindow::showEvent(event);
    ResetFrameTimer();
    UpdateTimeline();
}

void SGifPlayer::hideEvent(QHideEvent* event) {
    SWindow::hideEvent(event);
    m_timer.stop();
}
