/*
 * Holds one downloaded picture, written by LoadFromMemory on a worker thread and read by GetBitmap
 * on the window thread. The mutex guards the shape flag and the bitmap, while the enabled and
 * loaded flags are atomics read without it.
 */
#include "app/controls/CASyncBitmap.h"

#include <QPainter>

void CASyncBitmap::SetEnabled(bool enabled) {
    m_enabled = enabled;
    // Enabling needs no other step; only disabling drops the kept picture.
    if (enabled) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bitmap.reset();
}

void CASyncBitmap::SetShape(bool plain) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_plain = plain;
}

QImage CASyncBitmap::CropRound(const QImage& source) {
    // Premultiplied ARGB is used so the antialiased rim and the transparent corners blend
    // correctly when drawn.
    const QImage picture = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage out(picture.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(picture));  // a texture brush anchored at (0, 0)
    painter.drawEllipse(QRectF(0, 0, picture.width(), picture.height()));
    painter.end();
    return out;
}

void CASyncBitmap::LoadFromMemory(const QByteArray& bytes) {
    if (!m_enabled || bytes.isEmpty()) return;
    IBitmapPtr decoded = SResLoadFromMemory(bytes);
    if (!decoded) return;
    bool plain;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The shape is copied under the lock. A SetShape call made during the decode applies only
        // to the next load.
        plain = m_plain;
    }
    // Decode and crop without the lock; take it only to swap the result in.
    IBitmapPtr result = plain ? decoded : std::make_shared<IBitmap>(CropRound(decoded->Image()));
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bitmap = std::move(result);
}

IBitmapPtr CASyncBitmap::GetBitmap() const {
    // Checked without the lock, so a disabled bitmap returns null even while a picture is still
    // kept.
    if (!m_enabled) return nullptr;
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bitmap;
}
