#pragma once
// The main window: the product's hub. This first version opens the window from
// its layout and drives its title bar (close, minimise, maximise/restore); the
// list, preview, settings and batch come with the main-window controller.
// Window thread only.

#include "ui/SHostWnd.h"

class IServiceExport;

class CMainDlg : public SHostWnd {
public:
    explicit CMainDlg(IServiceExport& service);

private:
    void OnMaximizeOrRestore();
    void SyncMaxRestoreButtons();
    void changeEvent(QEvent* event) override;

    IServiceExport& m_service;
};
