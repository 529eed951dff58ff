#include "ui/SButton.h"

#include <QKeyEvent>
#include <QPainter>

#include "ui/SAttrParse.h"
#include "ui/SFallbackLook.h"

SButton::SButton(QWidget* parent) : SWindow(parent) { setFocusPolicy(Qt::StrongFocus); }

const SWindowClass& SButton::Class() {
    static const SWindowClass cls("button", &SWindow::Class(), [] { return new SButton; },
                                  {
                                      // FIXME: the normal-to-hover cross-fade of animate="1" is not
                                      // drawn; the state changes at once.
                                      {"animate", SAttrEffect::Repaint, SAttrIgnored()},
                                      {"accel", SAttrEffect::Repaint, SAttrIgnored()},
                                  });
    return cls;
}

void SButton::OnPaint(QPainter& painter) {
    if (!GetSkin()) {
        // Built-in look for a button without a skin.
        const QRect r = rect().marginsRemoved(Margin()).adjusted(0, 0, -1, -1);
        painter.setPen(sfallback::kButtonBorder);
        painter.setBrush(sfallback::kButtonFace[GetState()]);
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
