#pragma once
// "imgbtn": a button without focus rectangle whose wrap size is its skin cell.
#include "ui/SButton.h"

class SImageButton : public SButton {
    Q_OBJECT
public:
    explicit SImageButton(QWidget* parent = nullptr);
    static const SWindowClass& Class();
    const SWindowClass& GetClass() const override { return Class(); }
    QSize GetDesiredSize(int availWidth, int availHeight) override;
};
