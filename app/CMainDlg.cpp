#include "app/CMainDlg.h"

#include <QEvent>

CMainDlg::CMainDlg(IServiceExport& service)
    : SHostWnd(QStringLiteral("LAYOUT:XML_MAINWND")), m_service(service) {
    EventMap().OnCommand("btn_close", [this] { DestroyWindow(); });
    EventMap().OnCommand("btn_min", [this] { ShowWindow(swm::SwShowMinimized); });
    EventMap().OnCommand("btn_max", [this] { OnMaximizeOrRestore(); });
    EventMap().OnCommand("btn_restore", [this] { OnMaximizeOrRestore(); });
}

void CMainDlg::OnMaximizeOrRestore() {
    ToggleMaximize();
    SyncMaxRestoreButtons();
}

void CMainDlg::SyncMaxRestoreButtons() {
    const bool maximized = isMaximized();
    if (SWindow* max = FindChildByName(QStringLiteral("btn_max"))) max->SetVisible(!maximized);
    if (SWindow* restore = FindChildByName(QStringLiteral("btn_restore")))
        restore->SetVisible(maximized);
}

void CMainDlg::changeEvent(QEvent* event) {
    SHostWnd::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) SyncMaxRestoreButtons();
}
