#include "ui/SFocusChain.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include "ui/SHostWnd.h"
#include "ui/SItemPanel.h"
#include "ui/SWindow.h"

namespace sfocus {
namespace {

bool TakesTab(const SWindow* control) {
    if (!control->isEnabled() || control->width() <= 0 || control->height() <= 0) return false;
    const QWidget* target = control->focusProxy() ? control->focusProxy() : control;
    return target->isEnabled() && (target->focusPolicy() & Qt::TabFocus) != 0;
}

// The control that holds the focus in host (a text field's inner line edit
// counts as the field), null when none does.
const SWindow* FocusedControl(const SHostWnd& host) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus->window() != &host) return nullptr;
    for (QWidget* w = focus; w && w != &host; w = w->parentWidget())
        if (auto* control = qobject_cast<SWindow*>(w)) return control;
    return nullptr;
}

struct Walk {
    const SWindow* current = nullptr;
    std::vector<SWindow*> order;
    // Where the current control sits in the order (or would sit, when Tab
    // does not reach it, say because it was just hidden); -1 when absent.
    int currentAt = -1;
    bool currentListed = false;

    void Visit(SWindow* control) {
        // A control being hidden with the focus (or inside it) hands it to
        // the control after it.
        if (control == current ||
            (control->isHidden() && current && control->isAncestorOf(current)))
            currentAt = static_cast<int>(order.size());
        if (control->isHidden()) return;
        if (TakesTab(control)) {
            if (control == current) currentListed = true;
            order.push_back(control);
        }
        // A list's rows are reached with its arrow keys, not with Tab.
        if (qobject_cast<SItemPanel*>(control)) return;
        for (SWindow* child : control->Children()) Visit(child);
    }
};

Walk WalkHost(const SHostWnd& host) {
    Walk walk;
    walk.current = FocusedControl(host);
    if (SWindow* root = host.GetRoot()) walk.Visit(root);
    return walk;
}

}  // namespace

std::vector<SWindow*> TabOrder(const SHostWnd& host) { return WalkHost(host).order; }

SWindow* Neighbour(const SHostWnd& host, bool next) {
    const Walk walk = WalkHost(host);
    const int n = static_cast<int>(walk.order.size());
    if (n == 0) return nullptr;
    if (walk.currentAt < 0) return walk.order[static_cast<size_t>(next ? 0 : n - 1)];
    int index = next ? walk.currentAt + (walk.currentListed ? 1 : 0) : walk.currentAt - 1;
    index = (index % n + n) % n;
    return walk.order[static_cast<size_t>(index)];
}

SFocusMark::SFocusMark(SHostWnd* host) : QWidget(host), m_host(host) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    host->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Focus that moved elsewhere in this window by other means (a click)
        // ends the mark; focus leaving for another window (a dialog) keeps it
        // for when it comes back.
        if (m_target && now && now->window() == m_host && !m_target->hasFocus()) m_target = nullptr;
        Follow();
    });
}

void SFocusMark::SetTarget(SWindow* target) {
    if (m_target) m_target->removeEventFilter(this);
    m_target = target;
    if (m_target) m_target->installEventFilter(this);
    Follow();
}

SWindow* SFocusMark::Target() const { return m_target; }

bool SFocusMark::Shown() const { return isVisible(); }

void SFocusMark::Follow() {
    const bool show = m_target && m_target->hasFocus() && m_target->isVisible();
    if (show) {
        setGeometry(m_host->rect());
        raise();
    }
    setVisible(show);
    update();
}

bool SFocusMark::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            if (watched == m_host || watched == m_target) Follow();
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void SFocusMark::paintEvent(QPaintEvent*) {
    if (!m_target) return;
    const QRect r(m_target->mapTo(m_host, QPoint(0, 0)), m_target->size());
    QPainter painter(this);
    auto band = [&painter](const QRect& outer, const QRect& inner, QRgb colour) {
        QPainterPath path;
        path.addRect(outer);
        path.addRect(inner);
        painter.fillPath(path, QColor::fromRgba(colour));
    };
    band(r.adjusted(-1, -1, 1, 1), r, kMarkHalo);
    band(r.adjusted(-3, -3, 3, 3), r.adjusted(-1, -1, 1, 1), kMarkColour);
}

}  // namespace sfocus
