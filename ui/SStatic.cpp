/*
 * Registers the "text" window class: a non-clickable label that lets mouse events pass through and
 * aligns its text left by default.
 */
#include "ui/SStatic.h"

SStatic::SStatic(QWidget* parent) : SWindow(parent) {
    SetClickable(false);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

const SWindowClass& SStatic::Class() {
    static const SWindowClass cls("text", &SWindow::Class(), [] { return new SStatic; }, {});
    return cls;
}

int SStatic::DefaultAlign() const { return Qt::AlignLeft; }
