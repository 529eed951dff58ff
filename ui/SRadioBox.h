#pragma once
// "radio": checked on click; checking it unchecks its sibling radio boxes.
#include "ui/SCheckBox.h"

class SRadioBox : public SCheckBox {
    Q_OBJECT
public:
    explicit SRadioBox(QWidget* parent = nullptr);
    static const SWindowClass& Class();
    const SWindowClass& GetClass() const override { return Class(); }

protected:
    void OnClick() override;
};
