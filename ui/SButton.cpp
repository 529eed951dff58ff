#include "ui/SButton.h"

#include <QKeyEvent>
#include <QPainter>

#include "ui/SAttrParse.h"

SButton::SButton(QWidget* parent) : SWindow(parent) { setFocusPolicy(Qt::StrongFocus); }

const SWindowClass& SButton::Class() {
    static const SWindowClass cls(
        "button", &SWindow::Class(), [] { return new SButton; },
        {
            // FIXME: the normal-to-hover cross-fade of animate="1" is not drawn;
            // the state changes at once.
            {"animate", SAttrEffect::Repaint, [](SWindow&, const QString&, bool) { return true; }},
            {"accel", SAttrEffect::Repaint, [](SWindow&, const QString&, bool) { return true; }},
        });
    return cls;
}

void SButton::OnPaint(QPainter& painter) {
    if (!GetSkin()) {
        // Built-in look for a button without a skin.
        static const QColor fills[4] = {QColor(0xf0, 0xf0, 0xf0), QColor(0xe5, 0xf1, 0xfb),
                                        QColor(0xcc, 0xe4, 0xf7), QColor(0xf4, 0xf4, 0xf4)};
        const QRect r = rect().marginsRemoved(Margin()).adjusted(0, 0, -1, -1);
        painter.setPen(QColor(0xad, 0xad, 0xad));
        painter.setBrush(fills[GetState()]);
        painter.drawRect(r);
    }
    SWindow::OnPaint(painter);
}

void SButton::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        OnClick();
        return;
    }
    SWindow::keyPressEvent(event);
}
