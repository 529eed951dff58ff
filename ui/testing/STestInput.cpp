#include "ui/testing/STestInput.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "ui/SHostWnd.h"
#include "ui/SPopupList.h"
#include "ui/SWindow.h"

namespace stest {
namespace {

QWindow* HandleOf(QWidget* window) {
    if (!window) return nullptr;
    if (!window->windowHandle()) window->winId();  // makes the platform window
    return window->windowHandle();
}

void ActivateWindow(QWidget* window) {
    if (!window || QApplication::activeWindow() == window) return;
    window->activateWindow();
    QApplication::processEvents();
}

}  // namespace

namespace {

// The pointer moves onto the point as a hand would, then `press` acts there.
bool Press(QWidget* control, QPoint at, const std::function<void(QWindow*, QPoint)>& press) {
    const Aim aim = AimAt(control, at);
    QWindow* handle = HandleOf(aim.window);
    if (!handle) return false;
    ActivateWindow(aim.window);
    QTest::mouseMove(handle, aim.point);
    press(handle, aim.point);
    return aim.onTarget;
}

}  // namespace

Aim AimAt(QWidget* control, QPoint at) {
    Aim aim;
    if (!control) return aim;
    aim.window = control->window();
    const QPoint local = at.isNull() ? control->rect().center() : at;
    aim.point = control->mapTo(aim.window, local);
    if (!control->isVisible() || !aim.window->rect().contains(aim.point)) return aim;
    QWidget* hit = aim.window->childAt(aim.point);
    if (!hit) hit = aim.window;
    // A control that lets the pointer through (a text, a picture) is met by
    // the first ancestor that takes it: that one must be what is hit.
    QWidget* taker = control;
    while (taker != aim.window && taker->testAttribute(Qt::WA_TransparentForMouseEvents))
        taker = taker->parentWidget();
    aim.onTarget = hit == taker || taker->isAncestorOf(hit);
    return aim;
}

void MoveTo(QWidget* control, QPoint at) {
    const Aim aim = AimAt(control, at);
    QWindow* handle = HandleOf(aim.window);
    if (!handle) return;
    if (aim.window->rect().contains(aim.point)) {
        QTest::mouseMove(handle, aim.point);
        return;
    }
    // Off the window: the desktop tells the window that the pointer left it,
    // as the platform does, and the window hands the leave to its controls.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(handle, &leave);
    QApplication::processEvents();
}

bool Hover(QWidget* control, QPoint at) {
    const Aim aim = AimAt(control, at);
    if (QWindow* handle = HandleOf(aim.window)) QTest::mouseMove(handle, aim.point);
    return aim.onTarget;
}

bool Click(QWidget* control, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    return Press(control, at, [&](QWindow* handle, QPoint point) {
        QTest::mouseClick(handle, button, modifiers, point);
    });
}

bool Click(SHostWnd& host, const QString& name) {
    SWindow* control = host.FindChildByName(name);
    return control && Click(control);
}

bool DoubleClick(QWidget* control, QPoint at) {
    return Press(control, at, [](QWindow* handle, QPoint point) {
        QTest::mouseDClick(handle, Qt::LeftButton, {}, point);
    });
}

bool Drag(QWidget* control, QPoint from, QPoint to) {
    const QPoint end = control ? control->mapTo(control->window(), to) : QPoint();
    return Press(control, from, [&end](QWindow* handle, QPoint start) {
        QTest::mousePress(handle, Qt::LeftButton, {}, start);
        constexpr int kSteps = 8;
        for (int i = 1; i <= kSteps; ++i) {
            // A move with the button held: QTest's move carries the pressed buttons.
            QTest::mouseMove(handle, start + (end - start) * i / kSteps);
        }
        QTest::mouseRelease(handle, Qt::LeftButton, {}, end);
    });
}

void KeyClick(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWidget* top = window ? window->window() : nullptr;
    QWindow* handle = HandleOf(top);
    if (!handle) return;
    ActivateWindow(top);
    QTest::keyClick(handle, key, modifiers);
}

void KeyDown(QWidget* window, Qt::Key key) {
    QWidget* top = window ? window->window() : nullptr;
    QWindow* handle = HandleOf(top);
    if (!handle) return;
    ActivateWindow(top);
    QTest::keyPress(handle, key);
}

void KeyUp(QWidget* window, Qt::Key key) {
    QWidget* top = window ? window->window() : nullptr;
    if (QWindow* handle = HandleOf(top)) QTest::keyRelease(handle, key);
}

bool ClickPopupItem(int index) {
    auto* popup = dynamic_cast<SPopupList*>(QApplication::activePopupWidget());
    if (!popup || index < 0 || index >= popup->Count()) return false;
    const QRect item = popup->ItemRect(index);
    if (!popup->rect().intersects(item)) return false;
    // Not activated first: a popup takes the pointer while it is open.
    QWindow* handle = HandleOf(popup);
    if (!handle) return false;
    const QPoint at = item.center();
    QTest::mouseMove(handle, at);
    QTest::mouseClick(handle, Qt::LeftButton, {}, at);
    return true;
}

namespace {

// Waits for the Show of a popup list, then lets its loop start before acting.
class PopupWatch : public QObject {
public:
    explicit PopupWatch(std::function<void()> then) : m_then(std::move(then)) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && dynamic_cast<SPopupList*>(watched)) {
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, qApp, [then = std::move(m_then)] { then(); });
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_then;
};

}  // namespace

void WhenPopupShows(std::function<void()> then) { new PopupWatch(std::move(then)); }

}  // namespace stest
