#pragma once
// The picture an SImageWndEx shows after a download: decoded (and cropped to
// an ellipse unless plain) on the download worker, read by the window thread.
// All members are safe to call from any thread.

#include <QByteArray>
#include <atomic>
#include <mutex>

#include "ui/IBitmap.h"

class CASyncBitmap {
public:
    // Stores the flag; disabling drops the kept bitmap.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_enabled; }
    void SetShape(bool plain);
    // When enabled and not empty: decode, crop round unless plain, keep (the
    // newest wins). Undecodable bytes leave the kept bitmap as it was.
    void LoadFromMemory(const QByteArray& bytes);
    // A copy of the kept pointer when enabled, else null.
    IBitmapPtr GetBitmap() const;
    // Set once a download finished (successfully or not).
    void SetLoaded() { m_loaded = true; }
    bool IsLoaded() const { return m_loaded; }

    // The picture cut to the ellipse (0, 0, width, height) with transparent corners.
    static QImage CropRound(const QImage& source);

private:
    mutable std::mutex m_mutex;
    std::atomic<bool> m_enabled{true};
    std::atomic<bool> m_loaded{false};
    bool m_plain = true;  // Guarded by m_mutex
    IBitmapPtr m_bitmap;  // Guarded by m_mutex
};
