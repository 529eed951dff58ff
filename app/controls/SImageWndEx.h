#pragma once
// "imgex": an image control that can show a picture downloaded from an
// address, optionally cropped round. "filter" none/low/medium/high (0-3),
// "shape" none/circle. SetImageUrl queues a download on the control's own
// one-thread task pool; when it finishes the host receives 11025 and forwards
// it here (OnMessage), which drops the default skin and repaints.
// Window thread only (the download itself runs on the pool).

#include <memory>
#include <string>

#include "app/controls/CASyncBitmap.h"
#include "base/CTaskPool.h"
#include "ui/SImageWnd.h"

class SImageWndEx : public SImageWnd {
    Q_OBJECT
public:
    explicit SImageWndEx(QWidget* parent = nullptr);
    ~SImageWndEx() override;
    static const SWindowClass& Class();
    const SWindowClass& GetClass() const override { return Class(); }

    void SetImageUrl(const std::wstring& url);
    const std::wstring& GetImageUrl() const { return m_url; }
    int GetFilterLevel() const { return m_filter; }
    bool IsPlain() const { return m_plain; }
    std::shared_ptr<CASyncBitmap> GetAsyncBitmap() const { return m_async; }
    // Message 11025 (download finished), forwarded by the host; true when taken.
    bool OnMessage(unsigned msg);

protected:
    void OnPaint(QPainter& painter) override;

private:
    int m_filter = 0;
    bool m_plain = true;
    std::wstring m_url;
    std::shared_ptr<CASyncBitmap> m_async;
    std::unique_ptr<CTaskPool> m_pool;
};
