#pragma once
// "text": a label; mouse-transparent, text left/middle by default.
#include "ui/SWindow.h"

class SStatic : public SWindow {
    Q_OBJECT
public:
    explicit SStatic(QWidget* parent = nullptr);
    static const SWindowClass& Class();
    const SWindowClass& GetClass() const override { return Class(); }

protected:
    int DefaultAlign() const override;
};
