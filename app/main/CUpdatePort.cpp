#include "app/main/CUpdatePort.h"

#include "app/service/IOnlineFactsRefresh.h"
#include "batch/ui/SDlgTip.h"
#include "net/ServiceFacts.h"
#include "ui/SHostWnd.h"

int CTipUpdateUi::ShowTip(const UpdateTip& tip) {
    SDlgTip dialog(tip.title, tip.tip, tip.describe, tip.content, L"", tip.ok, tip.cancel);
    return dialog.DoModal(m_owner);
}

CUpdatePort::CUpdatePort(IServiceExport& service, IOnlineFactsRefresh* refresh,
                         UpdateProcess process)
    : m_service(service),
      m_refresh(refresh),
      m_process(std::move(process)),
      m_self(std::make_shared<CUpdatePort*>(this)) {}

bool CUpdatePort::CheckForUpdate(SHostWnd& owner, bool userAsked) {
    if (!m_refresh || (!userAsked && m_factsRead)) return CheckNow(owner, userAsked);
    // Wait for the facts; a second request of the same kind joins the first.
    bool& waiting = userAsked ? m_askedWaiting : m_autoWaiting;
    if (waiting) return false;
    waiting = true;
    m_owner = &owner;
    std::weak_ptr<CUpdatePort*> self = m_self;
    m_refresh->RefreshOnlineFacts([self, userAsked] {
        const auto alive = self.lock();
        if (!alive) return;
        CUpdatePort& port = **alive;
        if (!userAsked) port.m_factsRead = true;
        (userAsked ? port.m_askedWaiting : port.m_autoWaiting) = false;
        SHostWnd* window = port.m_owner.data();
        if (!window) return;
        if (userAsked) {
            port.CheckNow(*window, true);
        } else if (!port.m_askedWaiting && port.CheckNow(*window, false)) {
            // The automatic check started the updater: the window's close
            // gesture, as when the check answers at once. Skipped when the
            // user's own check is about to answer.
            window->PostMessage(swm::Close);
        }
    });
    return false;
}

bool CUpdatePort::CheckNow(SHostWnd& owner, bool userAsked) {
    UpdateFacts facts = UpdateFactsFrom(m_service);
    if (!facts.onlineKnown && m_refresh) facts.onlineError = m_refresh->OnlineFactsError();
    CTipUpdateUi ui(&owner);
    return ::CheckForUpdate(ui, facts, userAsked, m_process);
}
