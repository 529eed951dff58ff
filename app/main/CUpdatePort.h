#pragma once
// The main window's update check: the service module's facts, the tip dialog
// for what the check shows, and the updater started beside the program.
//
// A module that reads its online facts on request (IOnlineFactsRefresh) is
// asked first, and the check runs when they are in; until then nothing shows.
// The automatic check reads them once and, when it then starts the updater,
// closes the window (WM_CLOSE: the close gesture) as the window itself does
// for a check that answers at once. A check the user asked for always reads
// them afresh. Window thread only.

#include <QPointer>
#include <memory>

#include "app/main/MainWndPorts.h"
#include "net/CheckForUpdate.h"

class IOnlineFactsRefresh;
class IServiceExport;

class CUpdatePort final : public IUpdatePort {
public:
    // refresh may be null (the module knows its facts up front); both
    // outlive the port.
    CUpdatePort(IServiceExport& service, IOnlineFactsRefresh* refresh,
                UpdateProcess process = DefaultUpdateProcess());

    bool CheckForUpdate(SHostWnd& owner, bool userAsked) override;

private:
    bool CheckNow(SHostWnd& owner, bool userAsked);

    IServiceExport& m_service;
    IOnlineFactsRefresh* m_refresh;
    UpdateProcess m_process;
    bool m_factsRead = false;     // a read for the automatic check has ended
    bool m_autoWaiting = false;   // the automatic check waits for a read
    bool m_askedWaiting = false;  // a check the user asked for waits for a read
    QPointer<SHostWnd> m_owner;   // the window of the waiting check
    // Dropped with the port: a read that ends later finds it gone.
    std::shared_ptr<CUpdatePort*> m_self;
};

// IUpdateUi on the tip dialog, owned by a window.
class CTipUpdateUi final : public IUpdateUi {
public:
    explicit CTipUpdateUi(SHostWnd* owner) : m_owner(owner) {}
    int ShowTip(const UpdateTip& tip) override;

private:
    SHostWnd* m_owner;
};
