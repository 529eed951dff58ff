#pragma once
// "caption": pressing drags the host window; a double-click toggles maximise
// when the host is resizable.
#include "ui/SWindow.h"

class SCaption : public SWindow {
    Q_OBJECT
public:
    explicit SCaption(QWidget* parent = nullptr);
    static const SWindowClass& Class();
    const SWindowClass& GetClass() const override { return Class(); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
