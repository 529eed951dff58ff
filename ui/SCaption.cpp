/*
 * A caption area that drags the top-level window with the left button and toggles maximize on a
 * left double click when its host allows resizing.
 */
#include "ui/SCaption.h"

#include <QMouseEvent>
#include <QWindow>

#include "ui/SHostWnd.h"

SCaption::SCaption(QWidget* parent) : SWindow(parent) { SetClickable(false); }

const SWindowClass& SCaption::Class() {
    static const SWindowClass cls("caption", &SWindow::Class(), [] { return new SCaption; }, {});
    return cls;
}

void SCaption::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    QWidget* top = window();
    // A maximized window is not moved by dragging.
    if (top->isMaximized()) return;
    if (QWindow* handle = top->windowHandle()) handle->startSystemMove();
}

void SCaption::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (SHostWnd* host = GetContainer(); host && host->IsResizable()) host->ToggleMaximize();
}
