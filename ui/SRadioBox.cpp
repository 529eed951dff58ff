/*
 * A click clears every sibling SRadioBox under the same parent, checks this one, then runs the
 * base window's click handling.
 */
#include "ui/SRadioBox.h"

SRadioBox::SRadioBox(QWidget* parent) : SCheckBox(parent) {}

const SWindowClass& SRadioBox::Class() {
    static const SWindowClass cls("radio", &SCheckBox::Class(), [] { return new SRadioBox; }, {});
    return cls;
}

void SRadioBox::OnClick() {
    if (SWindow* parent = GetParentWnd())
        for (SWindow* sibling : parent->Children())
            if (sibling != this && dynamic_cast<SRadioBox*>(sibling)) sibling->SetCheck(false);
    SetCheck(true);
    SWindow::OnClick();
}
