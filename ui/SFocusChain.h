#pragma once
// Keyboard focus across a host window's controls: Tab and Shift+Tab visit
// the interactive controls (visible, enabled, reachable by Tab) in tree
// order, which the layouts keep in reading order, and wrap around; list rows
// are not visited (the list is, and its arrow keys move inside it). The
// control reached by the keyboard gets a visible focus mark drawn over the
// window; a click elsewhere in the window removes it.
//
// Window thread only. The mark widget is a child of its host (Qt ownership).

#include <QPointer>
#include <QWidget>
#include <vector>

class SHostWnd;
class SWindow;

namespace sfocus {

// The controls Tab visits in host, in order.
std::vector<SWindow*> TabOrder(const SHostWnd& host);

// The control after (next) or before the one holding the focus, wrapping;
// the first (or last) when none holds it. Null when no control takes focus.
SWindow* Neighbour(const SHostWnd& host, bool next);

// Colours of the mark: a 1-pixel light band round the control and a 2-pixel
// band outside it, so that it shows on the control's own colour (a blue
// button) and on light backgrounds alike.
inline constexpr QRgb kMarkColour = 0xff1e78d5;
inline constexpr QRgb kMarkHalo = 0xffffffff;

// The focus mark of one host window: transparent to the mouse, on top of the
// controls, drawn round its target while the target holds the focus.
class SFocusMark : public QWidget {
    Q_OBJECT
public:
    explicit SFocusMark(SHostWnd* host);
    // The control the keyboard moved the focus to (null clears the mark).
    void SetTarget(SWindow* target);
    SWindow* Target() const;
    // Whether the mark shows now.
    bool Shown() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Follow();
    SHostWnd* m_host;
    QPointer<SWindow> m_target;
};

}  // namespace sfocus
