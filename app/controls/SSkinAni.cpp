/*
 * Keeps an animation's frames and the current index; subclasses fill it through SetFrames, which
 * resets the index to 0.
 */
#include "app/controls/SSkinAni.h"

bool SSkinAni::IsClass(const QString& name) const {
    return name.compare("skinani", Qt::CaseInsensitive) == 0;
}

QSize SSkinAni::GetSkinSize() const {
    if (m_frames.empty() || !m_frames[0].bitmap) return {0, 0};
    return m_frames[0].bitmap->Size();
}

void SSkinAni::SelectActiveFrame(int index) {
    // A single-frame skin keeps m_current at 0, and out-of-range indices are ignored rather than
    // clamped.
    if (GetStates() > 1 && index >= 0 && index < GetStates()) m_current = index;
}

int SSkinAni::GetFrameDelay(int index) const {
    if (index == -1) index = m_current;
    if (GetStates() < 2 || index < 0 || index >= GetStates()) return -1;
    return m_frames[index].delay;
}

void SSkinAni::Draw(QPainter& painter, const QRect& rect, int state, int alpha) {
    if (m_frames.empty()) return;
    if (state != -1) SelectActiveFrame(state);
    const IBitmapPtr& bitmap = m_frames[m_current].bitmap;
    if (!bitmap) return;
    painter.save();
    // alpha scales the painter's existing opacity: 128 on a fully opaque painter gives about 0.5.
    painter.setOpacity(painter.opacity() * alpha / 255.0);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The source rect is always frame 0's size, whichever frame is drawn.
    painter.drawImage(rect, bitmap->Image(), QRect(QPoint(0, 0), GetSkinSize()));
    painter.restore();
}

int SSkinAni::LoadFromFile(const std::wstring&) { return 0; }
int SSkinAni::LoadFromMemory(const QByteArray&) { return 0; }

void SSkinAni::SetFrames(std::vector<Frame> frames) {
    m_frames = std::move(frames);
    m_current = 0;
}
