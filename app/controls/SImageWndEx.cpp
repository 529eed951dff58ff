/*
 * Adds a downloaded picture to the inherited image control. SetImageUrl queues a CLoadFile task on
 * the control's pool and hands it the host's message target and m_async, the bitmap it shares with
 * the download. OnPaint draws whatever m_async holds over the base painting. The filter and shape
 * attributes only store values: shape reaches the bitmap at the next SetImageUrl, and filter turns
 * smooth scaling on for any level above 0.
 */
#include "app/controls/SImageWndEx.h"

#include <QPainter>
#include <atomic>

#include "app/controls/CLoadFile.h"
#include "ui/SHostWnd.h"

namespace {
std::atomic<int> g_requestCounter{0};  // names the pool's tasks uniquely
}

const SWindowClass& SImageWndEx::Class() {
    static const SWindowClass cls(
        "imgex", &SImageWnd::Class(), [] { return new SImageWndEx; },
        {
            {"filter", SAttrEffect::Repaint,
             SAttr<SImageWndEx>([](SImageWndEx& w, const QString& v, bool) {
                 // Text outside this list rejects the attribute and keeps the previous level; case
                 // and surrounding spaces do not matter.
                 static const QStringList levels = {"none", "low", "medium", "high"};
                 const int level = levels.indexOf(v.trimmed().toLower());
                 if (level < 0) return false;
                 w.m_filter = level;
                 return true;
             })},
            {"shape", SAttrEffect::Repaint,
             SAttr<SImageWndEx>([](SImageWndEx& w, const QString& v, bool) {
                 const QString shape = v.trimmed().toLower();
                 if (shape != "none" && shape != "circle") return false;
                 w.m_plain = shape == "none";
                 return true;
             })},
        });
    return cls;
}

SImageWndEx::SImageWndEx(QWidget* parent)
    : SImageWnd(parent),
      m_async(std::make_shared<CASyncBitmap>()),
      m_pool(std::make_unique<CTaskPool>(1)) {}

// The pool's destructor cancels a running download and waits for it.
SImageWndEx::~SImageWndEx() = default;

void SImageWndEx::SetImageUrl(const std::wstring& url) {
    m_async->SetEnabled(!url.empty());
    m_async->SetShape(m_plain);
    m_url = url;
    SHostWnd* host = GetContainer();
    auto task =
        std::make_shared<CLoadFile>(url, host ? host->GetMessageTarget() : nullptr, m_async);
    // A new counter value per request keeps the task names distinct.
    m_pool->addTask(std::to_wstring(g_requestCounter++), task);
    update();
}

bool SImageWndEx::OnMessage(unsigned msg) {
    if (msg != CLoadFile::kLoadedMessage) return false;
    SetAttribute(QString("skin"), QString());
    update();
    return true;
}

void SImageWndEx::OnPaint(QPainter& painter) {
    SImageWnd::OnPaint(painter);
    IBitmapPtr bitmap = m_async->GetBitmap();
    if (!bitmap) return;
    const QRect target = rect();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, m_filter > 0);
    // Mode 1 draws at natural size from the top-left, mode 2 tiles the picture as a brush, and any
    // other mode stretches it over the whole rect.
    switch (DrawMode()) {
        case 1:
            painter.drawImage(target.topLeft(), bitmap->Image());
            break;
        case 2:
            painter.fillRect(target, QBrush(bitmap->Image()));
            break;
        default:
            painter.drawImage(target, bitmap->Image());
            break;
    }
}
