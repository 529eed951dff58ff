/*
 * Implements the main window as a hub that builds its helpers and routes every control event and
 * window message to one of them. The constructor makes the helpers that need no controls and fills
 * the event map. OnInitDialog then makes those that need the laid-out controls, including the list
 * controller and, when none were given, the list's own workers, and finally sets m_initialised.
 * Until then m_listController is null, so many handlers check it and do nothing. UseListWorkers
 * and SetWorkflow take effect at initialisation when called before it, and directly on the
 * controller after it.
 */
#include "app/CMainDlg.h"

#include <QCursor>

#include "app/controls/SImageWndEx.h"
#include "app/main/CAccountArea.h"
#include "app/main/CCompareOpener.h"
#include "app/main/CFileListController.h"
#include "app/main/CListWorkers.h"
#include "app/main/CListWorkflow.h"
#include "app/main/CLoadingOverlay.h"
#include "app/main/CMenuCommands.h"
#include "app/main/COutputFolder.h"
#include "app/main/COutputOptions.h"
#include "app/main/CPreviewPanel.h"
#include "app/main/CScriptHandOver.h"
#include "app/main/CWindowState.h"
#include "app/main/IListWorkflow.h"
#include "app/main/MainWndPorts.h"
#include "base/IMessageTarget.h"
#include "batch/ui/CFileListViews.h"
#include "batch/ui/SDlgAbout.h"
#include "platform/IServiceExport.h"
#include "ui/STabCtrl.h"

CMainDlg::CMainDlg(IServiceExport& service)
    : SHostWnd(QStringLiteral("LAYOUT:XML_MAINWND")),
      m_service(service),
      m_views(std::make_unique<CFileListViews>(m_files, m_thumbs)),
      m_windowState(std::make_unique<CWindowState>(*this)),
      m_menus(std::make_unique<CMenuCommands>(*this, service)),
      m_account(std::make_unique<CAccountArea>(*this, service)),
      m_scripts(std::make_unique<CScriptHandOver>()),
      m_compare(std::make_unique<CCompareOpener>(*this)),
      m_ownWorkflow(std::make_unique<CListWorkflow>(*this, service)) {
    // The owned workflow is the default; SetWorkflow may replace it, and the owned one stays alive
    // either way.
    m_workflow = m_ownWorkflow.get();
    // The four actions the menus run; the personal-centre action does nothing while no account
    // port is set.
    m_menus->SetActions({[this] { SignOut(); },
                         [this] {
                             if (m_accountPort) m_accountPort->ShowPersonalCentre(*this);
                         },
                         [this] { CheckForUpdate(true); }, [this] { ShowAbout(); }});

    // The event map, in order; the first match handles the event.
    auto& map = EventMap();
    // Reads m_listController when an event fires, not when the map is built, because the
    // controller only exists after OnInitDialog; until then each list handler does nothing.
    auto list = [this] { return m_listController.get(); };
    // The close button takes the same path as a Close message once the list controller exists.
    map.OnCommand("btn_close", [list] {
        if (list()) list()->CloseGesture();
    });
    map.OnCommand("btn_min", [this] { SendMessage(swm::SysCommand, swm::ScMinimize); });
    map.OnCommand("btn_max", [this] { SendMessage(swm::SysCommand, swm::ScMaximize); });
    map.OnCommand("btn_restore", [this] { SendMessage(swm::SysCommand, swm::ScRestore); });
    map.OnCommand("btn_addFile", [this] {
        if (m_workflow) m_workflow->PickFiles();
    });
    // A click on the empty canvas picks files, just like the add button.
    map.OnCommand("imgcanvas_add", [this] {
        if (m_workflow) m_workflow->PickFiles();
    });
    map.OnCommand("btn_addFolder", [this] {
        if (m_workflow) m_workflow->PickFolders();
    });
    map.OnCommand("btn_empty", [list] {
        if (list()) list()->ClearGesture();
    });
    map.OnCommand("btn_start", [this] {
        if (m_workflow) m_workflow->StartRequested();
    });
    map.OnCommand("btn_sign", [this] { OnAccountButton(); });
    map.OnCommand("btn_menu", [this] { m_menus->ShowMainMenu(QCursor::pos()); });
    map.OnCommand("btn_listStyleChange", [this] { m_views->ToggleStyle(); });
    map.OnCommand("img_web", [this] { m_menus->OpenWebsite(); });
    map.OnCommand("btn_server", [this] { m_menus->OpenCustomerService(); });
    map.OnCommand("btn_openOutpath", [this] {
        if (m_output) m_output->Open();
    });
    map.OnCommand("btn_selectOutpath", [this] {
        if (m_output) m_output->Choose();
    });
    map.OnCommand("btn_update", [this] { CheckForUpdate(true); });
    // The three check boxes share one handler; COutputOptions is made in OnInitDialog, so toggles
    // before that are ignored.
    for (const char* box : {"chk_neverLarger", "chk_keepStructure", "chk_stripLocation"})
        map.OnCommand(QString::fromLatin1(box), [this] {
            if (m_options) m_options->OnToggled();
        });
    map.OnName(sevt::CbSelChange, "com1_preview", [this](EventArgs&) { OnPreviewChoiceChanged(); });
    // Both views report a selection the same way, with newSel passed on as the row.
    map.OnName(sevt::LvSelChanged, "lv_test1", [list](EventArgs& args) {
        if (list()) list()->OnSelectionChanged(args.newSel);
    });
    map.OnName(sevt::LvSelChanged, "tv_thumb", [list](EventArgs& args) {
        if (list()) list()->OnSelectionChanged(args.newSel);
    });
    // Keys go to the views whether or not the window is initialised, since m_views exists from
    // construction.
    for (const char* view : {"lv_test1", "tv_thumb"})
        map.OnName(sevt::KeyDown, QString::fromLatin1(view),
                   [this](EventArgs& args) { m_views->OnKey(args.value); });
    // A double-click on a row or on the preview compares that picture.
    for (const char* view : {"lv_test1", "tv_thumb"})
        map.OnName(sevt::LvItemDblClick, QString::fromLatin1(view),
                   [this](EventArgs& args) { m_compare->Open(args.newSel); });
    // The preview has no row of its own, so it compares whichever row the views have selected.
    map.OnName(sevt::DoubleClick, "bg1_preview",
               [this](EventArgs&) { m_compare->Open(m_views->SelectedRow()); });
    // The slider position arrives in newSel and is passed on as the effect level.
    map.OnName(sevt::SliderPos, "sb_quarlity", [list](EventArgs& args) {
        if (list()) list()->OnEffectLevelChanged(args.newSel);
    });
}

CMainDlg::~CMainDlg() {
    // The workers stop once the window no longer serves their sends (a
    // destroyed window's handle answers 0), so none waits on this thread.
    if (m_workers) {
        // Own workers only: the window is destroyed first so their sends get no answer, then they
        // are released. Workers given through UseListWorkers are left alone.
        if (IsWindow()) DestroyWindow();
        m_workers.reset();
    }
    // The views let go of the adapters before the controls and adapters go.
    if (m_views) m_views->Detach();
}

// Before initialisation this only stores the pointers. OnInitDialog skips the own workers if
// either one is non-null, and the other then stays null. After initialisation both pointers go
// straight to the controller.
void CMainDlg::UseListWorkers(IImgEvtQueue* queue, IListOps* ops) {
    m_queue = queue;
    m_listOps = ops;
    if (!m_listController) return;
    m_listController->SetQueue(queue);
    m_listController->SetListOps(ops);
}

// Null until OnInitDialog has made the controller.
IListWindow* CMainDlg::ListWindow() const { return m_listController.get(); }

void CMainDlg::SetWorkflow(IListWorkflow* workflow) {
    m_workflow = workflow;
    if (m_listController) m_listController->SetWorkflow(workflow);
}

// Both port setters pass the current pair, so the script hand-over holds the latest of each,
// whichever is set first.
void CMainDlg::SetAccountPort(IAccountPort* port) {
    m_accountPort = port;
    m_scripts->SetPorts(m_advert, m_accountPort);
}

void CMainDlg::SetAdvertPort(IAdvertPort* port) {
    m_advert = port;
    m_scripts->SetPorts(m_advert, m_accountPort);
}

// Runs once, on InitDialog, after Create has already let the workflow register drop targets.
void CMainDlg::OnInitDialog() {
    // The loading overlay (hidden, centred on this window), the views with
    // their adapters and the list's window side come first: the workers
    // made below report to them from their first message on.
    m_loading = std::make_unique<CLoadingOverlay>(*this);
    m_views->Attach(*this, m_list, this);
    m_preview = std::make_unique<CPreviewPanel>(*this, m_list);
    m_output = std::make_unique<COutputFolder>(*this);
    // The controller holds references to these members and objects, so it must not outlive the
    // window.
    m_listController = std::make_unique<CFileListController>(CFileListController::Parts{
        *this, m_list, m_files, *m_views, *m_preview, *m_loading, m_settings});
    // The list's workers over the list, unless others were given.
    if (!m_queue && !m_listOps) {
        m_workers =
            std::make_unique<CListWorkers>(m_list, *m_listController, m_settings,
                                           GetMessageTarget(), [this] { SendMessage(swm::Close); });
        m_queue = &m_workers->Events();
        m_listOps = &m_workers->Ops();
    }
    // Runs after the branch, so own and given workers reach the controller alike, together with
    // any workflow set before initialisation.
    m_listController->SetQueue(m_queue);
    m_listController->SetListOps(m_listOps);
    m_listController->SetWorkflow(m_workflow);
    // The service module's facts decide what the account area and the
    // menus offer, so they are read before those are laid out.
    const IOnlineInfo* online = m_service.OnlineInfo();
    // Without online info there is no automatic check, and the AutoUpdate message is then ignored.
    m_autoUpdateCheck = online && online->autoUpdateCheck();
    // The advertising bar is set up only if its port was given before initialisation.
    if (m_advert) m_advert->Setup(FindChildByName(QStringLiteral("ui_ad")));
    m_account->Layout();
    m_menus->ShowConfiguredLinks();
    // The drop targets are registered when the window is created. The
    // compress page, the operation and the estimate column:
    if (auto* operations = FindChildByName2<STabCtrl>(QStringLiteral("tab_operation")))
        operations->SetCurSel(0);
    m_settings.operation = Operation::Zip;
    m_files.SetShowEstimate(1);
    // Downloads is the default output folder.
    m_output->InitDefault();
    // Made after the operation and the default output folder are set, and before m_initialised, so
    // Load works on those settings.
    m_options = std::make_unique<COutputOptions>(*this, m_settings, m_files);
    m_options->Load();
    // Size and preview-choice changes are followed from now on.
    m_initialised = true;
}

// Size changes before initialisation are ignored, since the window state and the header need the
// controls.
void CMainDlg::OnSize(unsigned kind) {
    if (!m_initialised) return;
    m_windowState->OnSize(kind);
    m_views->UpdateHeader();
}

void CMainDlg::OnPreviewChoiceChanged() {
    if (m_initialised && m_listController) m_listController->RefreshPreview();
}

// Signed in: the account menu opens at the cursor. Signed out: the sign-in page opens through the
// port, or nothing happens without one.
void CMainDlg::OnAccountButton() {
    if (m_account->IsSignedIn()) {
        m_menus->ShowAccountMenu(QCursor::pos());
        return;
    }
    if (m_accountPort) m_accountPort->ShowSignIn(*this);
}

// The account port takes precedence over the service module's user info. The account area is laid
// out again in every case, even when neither was there.
void CMainDlg::SignOut() {
    if (m_accountPort) {
        m_accountPort->SignOut();
    } else if (IUserInfo* user = m_service.UserInfo()) {
        user->SignOut();
    }
    m_account->Layout();
}

// Without an update port no check happens.
void CMainDlg::CheckForUpdate(bool userAsked) {
    if (!m_update) return;
    const bool updaterStarted = m_update->CheckForUpdate(*this, userAsked);
    // Only an automatic check that started the updater closes the window, through the same close
    // gesture as the close button. A check the user asked for never closes it.
    if (!userAsked && updaterStarted && m_listController) m_listController->CloseGesture();
}

void CMainDlg::ShowAbout() {
    SDlgAbout about(&m_service);
    about.DoModal(this);
}

// Every click is accepted and nothing else is done.
bool CMainDlg::OnItemClick(int) { return true; }

// False before initialisation; otherwise the controller decides whether the row is removed.
bool CMainDlg::OnItemRemove(int index) {
    return m_listController && m_listController->AskRemoveItem(index);
}

// False when no workflow is set.
bool CMainDlg::OnItemExport(int index) { return m_workflow && m_workflow->ExportOne(index); }

// handled starts true and is cleared for Size and for messages no branch takes.
std::intptr_t CMainDlg::ProcessWindowMessage(unsigned msg, std::uintptr_t wParam,
                                             std::intptr_t lParam, bool& handled) {
    handled = true;
    auto* list = m_listController.get();
    switch (msg) {
        case swm::Create:
            // Drop targets are registered by whichever workflow is set at creation; SetWorkflow
            // afterwards does not register them again.
            if (m_workflow) m_workflow->RegisterDropTargets(*this);
            return 0;
        case swm::InitDialog:
            OnInitDialog();
            return 0;
        // Before initialisation there is no controller, so the window is destroyed directly; after
        // it, the list's close gesture decides.
        case swm::Close:
            if (list)
                list->CloseGesture();
            else
                DestroyWindow();
            return 0;
        case swm::Size:
            OnSize(static_cast<unsigned>(wParam));
            handled = false;  // the window's own size handling follows
            return 0;
        // Every Command message goes to the menus.
        case swm::Command:
            m_menus->OnCommand(wParam);
            return 0;
        case swm::CopyData:
            // The hand-over's answer becomes the message result.
            return m_scripts->OnCopyData(lParam);
        default:
            break;
    }
    // Account results are handled even before initialisation: the port sees the message first,
    // then the account area is laid out again.
    if (msg == accountmsg::SignInResult || msg == accountmsg::SignOutResult) {
        if (m_accountPort) m_accountPort->OnAccountMessage(msg, wParam, lParam);
        m_account->Layout();
        return 0;
    }
    // CLoadFile posts its kLoadedMessage, which holds the same value as kAvatarLoadedMsg, once an
    // avatar download ends.
    if (msg == kAvatarLoadedMsg) {
        if (auto* avatar = FindChildByName2<SImageWndEx>(QStringLiteral("img_head")))
            avatar->OnMessage(msg);
        return 0;
    }
    // The automatic check runs only when the service module's start-up flag was set.
    if (msg == kmsg::AutoUpdate) {
        if (m_autoUpdateCheck) CheckForUpdate(false);
        return 0;
    }
    // The workers' messages need the initialised window.
    if (!list || msg < kmsg::ItemLoaded || msg > kmsg::ItemFailed) {
        // Messages outside the workers' range, and worker messages that arrive before
        // initialisation, go to the window's own handling. This relies on the worker message
        // values running without gaps from ItemLoaded to ItemFailed.
        handled = false;
        return 0;
    }
    switch (msg) {
        case kmsg::ItemLoaded: {
            // Straight to the list operations: they keep entry, task and row
            // together and tell the list's window side what to show.
            const auto* path = reinterpret_cast<const std::wstring*>(wParam);
            // A null path becomes an empty string, and only an lParam of exactly 1 counts as true.
            if (m_listOps) m_listOps->OnItemLoaded(path ? *path : std::wstring(), lParam == 1);
            return 0;
        }
        case kmsg::EventDone:
            list->OnEventDone(static_cast<int>(wParam), static_cast<int>(lParam));
            return 0;
        case kmsg::ImageDone:
            list->OnImageDone(static_cast<int>(wParam));
            return 0;
        case kmsg::PreviewReady:
            list->OnPreviewReady();
            return 0;
        case kmsg::SizeKnown:
            // Any negative size is passed on as -1; for example -5 becomes -1.
            list->OnSizeKnown(static_cast<int>(wParam), lParam < 0 ? -1 : lParam);
            return 0;
        case kmsg::ErrorText: {
            // A null text becomes an empty string.
            const auto* text = reinterpret_cast<const wchar_t*>(wParam);
            list->OnErrorText(text ? text : L"");
            return 0;
        }
        case kmsg::ItemFailed:
            list->OnItemFailed(static_cast<int>(wParam));
            return 0;
        // Values inside the range that no case names are left unhandled.
        default:
            handled = false;
            return 0;
    }
}
