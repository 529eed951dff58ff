#pragma once
// "page": one page of a tab control, with its title. Placed by the tab
// control, not by the anchor layout.
#include "ui/SWindow.h"

class STabPage : public SWindow {
    Q_OBJECT
public:
    explicit STabPage(QWidget* parent = nullptr);
    static const SWindowClass& Class();
    const SWindowClass& GetClass() const override { return Class(); }
    QString GetTitle() const { return m_title; }

private:
    QString m_title;
};
