#include "ui/SImageButton.h"

// Reached by Tab (keyboard users need every button); a click leaves the
// focus where it was, and only keyboard focus is marked.
SImageButton::SImageButton(QWidget* parent) : SButton(parent) { setFocusPolicy(Qt::TabFocus); }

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
