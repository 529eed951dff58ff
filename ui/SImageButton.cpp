#include "ui/SImageButton.h"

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
