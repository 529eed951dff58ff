#include "ui/SHostWnd.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "ui/SAccessible.h"
#include "ui/SAttrParse.h"
#include "ui/SCompositor.h"
#include "ui/SFallbackLook.h"
#include "ui/SFocusChain.h"
#include "ui/SResProvider.h"
#include "ui/SSkinPool.h"
#include "ui/SThreadCheck.h"
#include "ui/SUIDef.h"

// The shared part of a window that senders hold: it outlives the window and
// knows whether it is still there. host is written on the window thread only,
// under m_mutex so that waiting senders see the window go.
struct SHostWnd::Handle : IMessageTarget, std::enable_shared_from_this<SHostWnd::Handle> {
    std::atomic<SHostWnd*> host{nullptr};
    std::mutex m_mutex;
    std::condition_variable m_cv;

    // One cross-thread send. Guarded by m_mutex.
    struct Pending {
        bool started = false;
        bool done = false;
        std::intptr_t result = 0;
    };

    void SetHost(SHostWnd* h) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            host = h;
        }
        m_cv.notify_all();  // senders waiting for a window that is gone return 0
    }

    std::intptr_t SendMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) override {
        QCoreApplication* app = QCoreApplication::instance();
        if (!host.load() || !app) return 0;
        if (QThread::currentThread() == app->thread()) {
            SHostWnd* h = host.load();
            return h ? h->DispatchMessage(msg, wParam, lParam) : 0;
        }
        // Queue the call to the window thread (nested loops of modal dialogs
        // serve it too) and wait until it ran, or until the window is
        // destroyed before it started: a sender never waits for a window that
        // is gone, so shutdown cannot deadlock on a blocked worker.
        auto pending = std::make_shared<Pending>();
        auto self = shared_from_this();
        QMetaObject::invokeMethod(
            app,
            [self, pending, msg, wParam, lParam] {
                SHostWnd* h = nullptr;
                {
                    std::lock_guard<std::mutex> lock(self->m_mutex);
                    h = self->host.load();
                    pending->started = h != nullptr;
                }
                const std::intptr_t result = h ? h->DispatchMessage(msg, wParam, lParam) : 0;
                {
                    std::lock_guard<std::mutex> lock(self->m_mutex);
                    pending->done = true;
                    pending->result = result;
                }
                self->m_cv.notify_all();
            },
            Qt::QueuedConnection);
        std::unique_lock<std::mutex> lock(m_mutex);
        // Once the handler started it runs to the end: what wParam and lParam
        // point to must outlive it, so the sender waits for it.
        m_cv.wait(lock, [&] { return pending->done || (!pending->started && !host.load()); });
        return pending->done ? pending->result : 0;
    }

    void Post(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!host.load() || !app) return;
        auto self = shared_from_this();
        QMetaObject::invokeMethod(
            app,
            [self, msg, wParam, lParam] {
                if (SHostWnd* h = self->host.load()) h->DispatchMessage(msg, wParam, lParam);
            },
            Qt::QueuedConnection);
    }
};

namespace {

// An invisible band along an edge of a resizable window; pressing it starts
// the system's resize in that direction.
class ResizeBand : public QWidget {
public:
    ResizeBand(QWidget* parent, Qt::Edges edges) : QWidget(parent), m_edges(edges) {
        const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
        const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
        if (horizontal && vertical)
            setCursor(edges == (Qt::LeftEdge | Qt::TopEdge) ||
                              edges == (Qt::RightEdge | Qt::BottomEdge)
                          ? Qt::SizeFDiagCursor
                          : Qt::SizeBDiagCursor);
        else
            setCursor(horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    }
    Qt::Edges Edges() const { return m_edges; }

protected:
    void mousePressEvent(QMouseEvent*) override {
        QWidget* top = window();
        if (top->isMaximized()) return;
        if (QWindow* handle = top->windowHandle()) handle->startSystemResize(m_edges);
    }

private:
    Qt::Edges m_edges;
};

// The edge of a window whose shadow band is cut off: the band's own border
// line went with it, and an edge-less white dialog would melt into a white
// window behind it. Drawn above the controls, it takes no input.
class CutEdge : public QWidget {
public:
    explicit CutEdge(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QMargins band;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(QColor(0xc1, 0xc1, 0xc1));
        painter.drawRect(rect().marginsRemoved(band).adjusted(0, 0, -1, -1));
    }
};

}  // namespace

SHostWnd::SHostWnd(const QString& layoutName)
    : QWidget(nullptr), m_layoutName(layoutName), m_handle(std::make_shared<Handle>()) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    m_handle->SetHost(this);
    saccess::Install();
}

void SHostWnd::showEvent(QShowEvent* event) {
    // The window itself holds the keyboard until Tab picks a control: Qt
    // would otherwise give the first Tab-reachable control an unmarked focus
    // on activation, and Space or Enter would press it unseen.
    if (!focusWidget()) setFocus(Qt::OtherFocusReason);
    QWidget::showEvent(event);
}

bool SHostWnd::focusNextPrevChild(bool next) {
    // Qt also asks when the control holding the focus is being hidden or
    // disabled: the focus moves on then, marked only if it was marked; with
    // nowhere to go (the whole window disabled under a modal dialog) it stays
    // where it is, so that it is there again when the dialog ends.
    QWidget* focus = QApplication::focusWidget();
    const bool ours = focus && focus->window() == this;
    const bool leaving = ours && (!focus->isVisible() || !focus->isEnabled());
    const bool marked = m_focusMark && m_focusMark->Target() && m_focusMark->Target()->hasFocus();
    SWindow* target = sfocus::Neighbour(*this, next);
    if (!target) return ours;
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    if (leaving && !marked) return true;
    if (!m_focusMark) m_focusMark = new sfocus::SFocusMark(this);
    m_focusMark->SetTarget(target);
    return true;
}

SHostWnd::~SHostWnd() {
    m_handle->SetHost(nullptr);
    for (auto& [control, target] : m_dropTargets)
        disconnect(control, &QObject::destroyed, this, nullptr);
    for (auto& [id, timer] : m_timers) timer->stop();
}

bool SHostWnd::Create(SHostWnd* owner) {
    S_ASSERT_WINDOW_THREAD(this);
    const QByteArray bytes = SResProvider::Instance().Load(m_layoutName);
    if (bytes.isEmpty()) {
        qWarning() << "window: layout not found:" << m_layoutName;
        return false;
    }
    return CreateFromXml(bytes, owner);
}

bool SHostWnd::CreateFromXml(const QByteArray& xml, SHostWnd* owner) {
    S_ASSERT_WINDOW_THREAD(this);
    QString error;
    SXmlNodePtr soui = SXmlNode::Parse(xml, &error);
    if (!soui) {
        qWarning() << "window: layout does not parse:" << m_layoutName << error;
        return false;
    }
    m_owner = owner;
    return BuildFromNode(*soui);
}

void SHostWnd::ApplyHostAttributes(const SXmlNode& soui) {
    m_resizable = sattr::ParseBool(soui.Attr("resizable", "0"));
    m_translucent = sattr::ParseBool(soui.Attr("translucent", "0"));
    if (auto m = sattr::ParseMargins(soui.Attr("margin"))) m_resizeBands = *m;
    const QString type = soui.Attr("wndType").trimmed().toLower();
    m_wndType = type == "appmain" ? 1 : type == "normal" ? 2 : 0;
    if (soui.HasAttr("title")) setWindowTitle(sattr::ResolveString(soui.Attr("title")));
    // Transparent pixels show black where nothing composites the desktop:
    // such a window is opaque, its shadow band cut off (see UpdateLayout).
    m_composited = scompositor::Active();
    if (m_translucent && m_composited) setAttribute(Qt::WA_TranslucentBackground);
    if (sattr::ParseBool(soui.Attr("toolWindow", "0"))) setWindowFlag(Qt::Tool);
    const int alpha = sattr::ParseInt(soui.Attr("alpha", "255"), 255);
    if (alpha < 255) setWindowOpacity(std::clamp(alpha, 0, 255) / 255.0);
    for (const char* key : {"bigIcon", "smallIcon"}) {
        const QImage icon = QImage::fromData(SResProvider::Instance().Load(soui.Attr(key)));
        if (icon.isNull()) continue;
        setWindowIcon(QIcon(QPixmap::fromImage(icon)));
        break;
    }
    const QStringList minSize = soui.Attr("minsize").split(',');
    if (minSize.size() == 2)
        setMinimumSize(sattr::ParseInt(minSize[0]), sattr::ParseInt(minSize[1]));
}

bool SHostWnd::BuildFromNode(const SXmlNode& soui) {
    ApplyHostAttributes(soui);

    m_localSkins = std::make_unique<SSkinPool>();
    QHash<QString, SXmlNodePtr> localStyles;
    SXmlNodePtr rootNode;
    for (const auto& child : soui.children) {
        const QString tag = child->tag.toLower();
        if (tag == "skin")
            m_localSkins->LoadFromXml(*child);
        else if (tag == "style")
            for (const auto& cls : child->children) localStyles.insert(cls->Attr("name"), cls);
        else if (tag == "root")
            rootNode = child;
    }
    if (!rootNode) {
        qWarning() << "window: layout has no <root>:" << m_layoutName;
        return false;
    }

    SSkinPool::PushLocal(m_localSkins.get());
    SUIDef::PushLocalStyles(&localStyles);
    delete m_root;
    m_root = new SWindow(this);
    m_root->InitFromXml(*rootNode);
    SUIDef::PopLocalStyles();
    SSkinPool::PopLocal();
    m_root->show();
    // A translucent window's root padding is the soft shadow around it.
    m_shadow = m_translucent ? m_root->Padding() : QMargins();

    int width = sattr::ParseInt(soui.Attr("width", "0"));
    int height = sattr::ParseInt(soui.Attr("height", "0"));
    if (width <= 0 || height <= 0) {
        const QSize desired = m_root->GetDesiredSize(1920, 1080);
        if (width <= 0) width = desired.width();
        if (height <= 0) height = desired.height();
    }
    resize(std::max(width, 1), std::max(height, 1));

    if (m_resizable && !m_resizeBands.isNull()) {
        const Qt::Edges edges[] = {Qt::LeftEdge,
                                   Qt::TopEdge,
                                   Qt::RightEdge,
                                   Qt::BottomEdge,
                                   Qt::LeftEdge | Qt::TopEdge,
                                   Qt::RightEdge | Qt::TopEdge,
                                   Qt::LeftEdge | Qt::BottomEdge,
                                   Qt::RightEdge | Qt::BottomEdge};
        for (Qt::Edges e : edges) new ResizeBand(this, e);
    }
    m_created = true;
    m_destroyed = false;
    m_handle->SetHost(this);
    UpdateLayout();
    OnLayoutLoaded();
    SendMessage(swm::Create);
    return true;
}

void SHostWnd::UpdateLayout() {
    S_ASSERT_WINDOW_THREAD(this);
    if (!m_root) return;
    // The shadow band shows only where a compositor blends it with the
    // desktop, and never around a maximised window: there the root reaches
    // past the screen's edges by the band. Without a compositor the band of
    // a normal window is cut off by the window's shape, so that neither a
    // black frame is drawn nor clicks are taken there.
    const bool maximized = isMaximized();
    m_root->setGeometry(maximized ? rect().marginsAdded(m_shadow) : rect());
    m_root->UpdateChildrenPosition();
    if (!m_shadow.isNull() && !m_composited) {
        if (maximized)
            clearMask();
        else
            setMask(QRegion(rect().marginsRemoved(m_shadow)));
        if (!m_cutEdge) m_cutEdge = new CutEdge(this);
        auto* edge = static_cast<CutEdge*>(m_cutEdge);
        edge->band = m_shadow;
        edge->setGeometry(rect());
        edge->setVisible(!maximized);
        edge->raise();
    }
    // The bands reach a few pixels into the visible window, so that its own
    // border resizes it and not only the invisible shadow margin around it;
    // corner grips are twice as long as the bands are thick.
    constexpr int kGripInside = 6;
    const QMargins b = m_resizeBands + QMargins(kGripInside, kGripInside, kGripInside, kGripInside);
    const int w = width(), h = height();
    const QObjectList kids = children();  // raise() below reorders the list
    for (QObject* child : kids) {
        auto* band = dynamic_cast<ResizeBand*>(child);
        if (!band) continue;
        const Qt::Edges e = band->Edges();
        const bool corner =
            (e & (Qt::LeftEdge | Qt::RightEdge)) && (e & (Qt::TopEdge | Qt::BottomEdge));
        const int grow = corner ? 2 : 1;
        const int bw = (e & Qt::RightEdge)  ? b.right() * grow
                       : (e & Qt::LeftEdge) ? b.left() * grow
                                            : w - b.left() - b.right();
        const int bh = (e & Qt::BottomEdge) ? b.bottom() * grow
                       : (e & Qt::TopEdge)  ? b.top() * grow
                                            : h - b.top() - b.bottom();
        const int x = (e & Qt::RightEdge) ? w - bw : (e & Qt::LeftEdge) ? 0 : b.left();
        const int y = (e & Qt::BottomEdge) ? h - bh : (e & Qt::TopEdge) ? 0 : b.top();
        band->setGeometry(x, y, bw, bh);
        band->setVisible(!isMaximized());
        band->raise();
    }
}

SWindow* SHostWnd::FindChildByName(const QString& name) const {
    S_ASSERT_WINDOW_THREAD(this);
    if (!m_root) return nullptr;
    if (m_root->GetName() == name && !name.isEmpty()) return m_root;
    return m_root->FindChildByName(name);
}

SWindow* SHostWnd::FindChildByID(int id) const {
    S_ASSERT_WINDOW_THREAD(this);
    if (!m_root) return nullptr;
    if (m_root->GetID() == id && id != 0) return m_root;
    return m_root->FindChildByID(id);
}

std::intptr_t SHostWnd::SendMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
    return m_handle->SendMessage(msg, wParam, lParam);
}

void SHostWnd::PostMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
    m_handle->Post(msg, wParam, lParam);
}

std::shared_ptr<IMessageTarget> SHostWnd::GetMessageTarget() const { return m_handle; }

bool SHostWnd::PostMessageTo(const std::shared_ptr<IMessageTarget>& target, unsigned msg,
                             std::uintptr_t wParam, std::intptr_t lParam) {
    auto handle = std::dynamic_pointer_cast<Handle>(target);
    if (!handle) return false;
    handle->Post(msg, wParam, lParam);
    return true;
}

std::intptr_t SHostWnd::ProcessWindowMessage(unsigned, std::uintptr_t, std::intptr_t,
                                             bool& handled) {
    handled = false;
    return 0;
}

std::intptr_t SHostWnd::DispatchMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
    bool handled = false;
    const std::intptr_t result = ProcessWindowMessage(msg, wParam, lParam, handled);
    if (handled) return result;
    return DefaultMessage(msg, wParam, lParam);
}

std::intptr_t SHostWnd::DefaultMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t) {
    switch (msg) {
        case swm::SysCommand:
            switch (wParam & 0xFFF0) {
                case swm::ScMinimize:
                    showMinimized();
                    break;
                case swm::ScMaximize:
                    if (m_resizable) showMaximized();
                    break;
                case swm::ScRestore:
                    showNormal();
                    break;
                case swm::ScClose:
                    SendMessage(swm::Close);
                    break;
                default:
                    break;
            }
            return 0;
        case swm::Close:
            DestroyWindow();
            return 0;
        case swm::Timer:
            return 0;
        default:
            return 0;
    }
}

bool SHostWnd::_HandleEvent(EventArgs& args) { return m_eventMap.Dispatch(args); }

void SHostWnd::ShowWindow(int command) {
    S_ASSERT_WINDOW_THREAD(this);
    switch (command) {
        case swm::SwHide:
            hide();
            break;
        case swm::SwShowMinimized:
        case swm::SwMinimize:
            showMinimized();
            break;
        case swm::SwShowMaximized:
            showMaximized();
            break;
        case swm::SwShowNormal:
        case swm::SwRestore:
            showNormal();
            break;
        default:
            show();
            break;
    }
}

void SHostWnd::CenterWindow(QWidget* on) {
    S_ASSERT_WINDOW_THREAD(this);
    if (!on) on = m_owner;  // the owner, else the screen
    QRect area;
    if (on && on->isVisible())
        area = on->frameGeometry();
    else if (on)
        area = on->geometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isEmpty()) return;
    move(area.center() - QPoint(width() / 2, height() / 2));
}

void SHostWnd::MoveWindow(int x, int y, int w, int h) {
    S_ASSERT_WINDOW_THREAD(this);
    setGeometry(x, y, w, h);
}

void SHostWnd::ToggleMaximize() {
    S_ASSERT_WINDOW_THREAD(this);
    if (!m_resizable) return;
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

void SHostWnd::DestroyWindow() {
    S_ASSERT_WINDOW_THREAD(this);
    if (m_destroyed) return;
    m_destroyed = true;
    bool handled = false;
    ProcessWindowMessage(swm::Destroy, 0, 0, handled);
    m_handle->SetHost(nullptr);
    for (auto& [id, timer] : m_timers) timer->stop();
    hide();
    const bool quits = m_wndType == 1 || (m_wndType == 0 && !m_owner && !m_isDialog);
    if (quits && QCoreApplication::instance()) QCoreApplication::exit(0);
}

QImage SHostWnd::Capture() {
    S_ASSERT_WINDOW_THREAD(this);
    if (!isVisible()) UpdateLayout();
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(m_translucent && m_composited ? QColor(Qt::transparent) : sfallback::kWindow);
    {
        QPainter painter(&image);
        render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    // What the desktop shows of a window cut to its shape: rendering a
    // masked widget draws its masked part from the picture's corner.
    if (!mask().isEmpty()) return image.copy(QRect(QPoint(0, 0), mask().boundingRect().size()));
    return image;
}

void SHostWnd::SetTimer(int id, int milliseconds) {
    S_ASSERT_WINDOW_THREAD(this);
    QTimer*& timer = m_timers[id];
    if (!timer) {
        timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, id] { OnTimer(id); });
    }
    timer->start(milliseconds);
}

void SHostWnd::KillTimer(int id) {
    S_ASSERT_WINDOW_THREAD(this);
    auto it = m_timers.find(id);
    if (it != m_timers.end()) it->second->stop();
}

void SHostWnd::OnTimer(int id) {
    if (!m_destroyed) DispatchMessage(swm::Timer, static_cast<std::uintptr_t>(id), 0);
}

bool SHostWnd::RegisterDragDrop(SWindow* control, std::shared_ptr<IDropTarget> target) {
    S_ASSERT_WINDOW_THREAD(this);
    if (!control || !target) return false;
    control->setAcceptDrops(true);
    control->installEventFilter(this);
    m_dropTargets[control] = std::move(target);
    connect(control, &QObject::destroyed, this, [this, control] { m_dropTargets.erase(control); });
    return true;
}

void SHostWnd::RevokeDragDrop(SWindow* control) {
    S_ASSERT_WINDOW_THREAD(this);
    if (!control) return;
    control->setAcceptDrops(false);
    control->removeEventFilter(this);
    m_dropTargets.erase(control);
}

bool SHostWnd::eventFilter(QObject* watched, QEvent* event) {
    auto it = m_dropTargets.find(watched);
    if (it == m_dropTargets.end()) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // Anything may be dragged over (the link cursor shows); only local
            // files and folders are taken at the drop.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            drag->setDropAction(Qt::LinkAction);
            drag->accept();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            std::vector<std::wstring> paths;
            if (const QMimeData* mime = drop->mimeData(); mime && mime->hasUrls())
                for (const QUrl& url : mime->urls())
                    if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdWString());
            if (paths.empty()) {
                drop->ignore();
                return true;
            }
            drop->setDropAction(Qt::LinkAction);
            drop->accept();
            auto target = it->second;  // the handler may revoke the registration
            target->OnDropPaths(paths);
            return true;
        }
        default:
            return QWidget::eventFilter(watched, event);
    }
}

void SHostWnd::closeEvent(QCloseEvent* event) {
    if (m_destroyed) {
        event->accept();
        return;
    }
    event->ignore();
    SendMessage(swm::Close);
}

void SHostWnd::resizeEvent(QResizeEvent*) {
    UpdateLayout();
    if (!m_created || m_destroyed) return;
    const unsigned kind = isMinimized()   ? swm::SizeMinimized
                          : isMaximized() ? swm::SizeMaximized
                                          : swm::SizeRestored;
    SendMessage(swm::Size, kind, (height() << 16) | (width() & 0xFFFF));
}

void SHostWnd::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !m_created || m_destroyed) return;
    UpdateLayout();
    const unsigned kind = isMinimized()   ? swm::SizeMinimized
                          : isMaximized() ? swm::SizeMaximized
                                          : swm::SizeRestored;
    if (static_cast<int>(kind) == m_lastSizeKind && kind != swm::SizeRestored) return;
    m_lastSizeKind = static_cast<int>(kind);
    SendMessage(swm::Size, kind, (height() << 16) | (width() & 0xFFFF));
}

void SHostWnd::paintEvent(QPaintEvent*) {
    if (m_translucent && m_composited) return;
    QPainter painter(this);
    painter.fillRect(rect(), sfallback::kWindow);
}
