/*
 * A checkbox control that flips its checked state on each click and paints a skin cell chosen from
 * that state at the left of its content box, with the window text to its right. A Space key press
 * is handled here and not passed on to the base handler; every other key goes to the base.
 */
#include "ui/SCheckBox.h"

#include <QKeyEvent>
#include <QPainter>

SCheckBox::SCheckBox(QWidget* parent) : SWindow(parent) { setFocusPolicy(Qt::StrongFocus); }

const SWindowClass& SCheckBox::Class() {
    static const SWindowClass cls("check", &SWindow::Class(), [] { return new SCheckBox; }, {});
    return cls;
}

// The state flips before the base click handling runs, so that handling already sees the new
// checked state.
void SCheckBox::OnClick() {
    SetCheck(!IsChecked());
    SWindow::OnClick();
}

void SCheckBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space) {
        PerformClick();
        return;
    }
    SWindow::keyPressEvent(event);
}

int SCheckBox::DefaultAlign() const { return Qt::AlignLeft; }

void SCheckBox::OnPaint(QPainter& painter) {
    // Box skin on the left: cells 0-3 unchecked states, 4-7 checked states.
    const QRect content = ContentRect();
    int textLeft = content.left();
    if (ISkinObjPtr skin = GetSkin()) {
        const QSize cell = skin->GetSkinSize();
        // For example, checked and hovered gives 4 + 1 = 5. Disabled takes priority over pushed
        // and hover, so checked and disabled is always 7.
        const int state = (IsChecked() ? 4 : 0) + (!isEnabled() ? 3
                                                   : IsPushed() ? 2
                                                   : IsHover()  ? 1
                                                                : 0);
        // The box is centred vertically: with a content height of 20 and a cell height of 14, its
        // top sits at content top + 3.
        const QRect box(content.left(), content.top() + (content.height() - cell.height()) / 2,
                        cell.width(), cell.height());
        skin->Draw(painter, box, state);
        // The text starts 5 pixels past the box. Without a skin it starts at the content's left
        // edge.
        textLeft = box.right() + 5;
    }
    DrawText(painter,
             QRect(textLeft, content.top(), content.right() - textLeft + 1, content.height()),
             GetWindowText());
}
