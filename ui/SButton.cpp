#include "ui/SButton.h"

#include <QKeyEvent>
#include <QPainter>

#include "ui/SAttrParse.h"

SButton::SButton(QWidget* parent) : SWindow(parent) { setFocusPolicy(Qt::StrongFocus); }

const SWindowClass& SButton::Class() {
    static const SWindowClass cls(
        "button", &SWindow::Class(), [] { return new SButton; },
        {
            {"animate", SAttrEffect::Repaint, SAttr<SButton>([](SButton& w, const QString& v, bool) {
                 w.m_animate = sattr::ParseBool(v);
                 return true;
             })},
            {"accel", SAttrEffect::Repaint, [](SWindow&, const QString&, bool) { return true; }},
        });
    return cls;
}

void SButton::OnPaint(QPainter& painter) {
    if (!GetSkin()) {
        // Built-in look for a button without a skin.
        static const QColor fills[4] = {QColor(0xf0, 0xf0, 0xf0), QColor(0xe5, 0xf1, 0xfb), QColor(0xcc, 0xe4, 0xf7),
                                        QColor(0xf4, 0xf4, 0xf4)};
        const QRect r = rect().marginsRemoved(Margin()).adjusted(0, 0, -1, -1);
        painter.setPen(QColor(0xad, 0xad, 0xad));
        painter.setBrush(fills[GetState()]);
        painter.drawRect(r);
    }
    SWindow::OnPaint(painter);
}

void SButton::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OnClick();
        return;
    }
    SWindow::keyPressEvent(event);
}

SImageButton::SImageButton(QWidget* parent) : SButton(parent) { setFocusPolicy(Qt::NoFocus); }

const SWindowClass& SImageButton::Class() {
    static const SWindowClass cls("imgbtn", &SButton::Class(), [] { return new SImageButton; }, {});
    return cls;
}

QSize SImageButton::GetDesiredSize(int availWidth, int availHeight) {
    if (!GetSkin()) return SButton::GetDesiredSize(availWidth, availHeight);
    const QMargins m = Margin();
    const QSize cell = GetSkin()->GetSkinSize();
    const QSize text = SButton::GetDesiredSize(availWidth, availHeight);
    return QSize(std::max(cell.width() + m.left() + m.right(), text.width()),
                 std::max(cell.height() + m.top() + m.bottom(), text.height()));
}
