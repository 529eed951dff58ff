#pragma once
// The main window: the product's hub. It owns the list, its adapters and the
// window's settings record, and coordinates: every control event and window
// message is forwarded to the small class of its concern (the file list and
// the workers' messages, the preview, the menus and links, the account area,
// the output folder, the window state, the script hand-over).
//
// Window thread only. The service module outlives the window; so do the
// optional collaborators given with the setters (list workers, add/run
// workflow, update check, account pages, advertising bar).

#include <memory>

#include "app/main/IMainWindowParts.h"
#include "app/main/MainWndPorts.h"
#include "batch/ui/CAdapterFileList.h"
#include "batch/ui/CAdapterThumGrid.h"
#include "batch/ui/IListItemClickListener.h"
#include "model/CImgItemList.h"
#include "model/ImgSettings.h"
#include "ui/SHostWnd.h"

class CAccountArea;
class CCompareOpener;
class CFileListController;
class CFileListViews;
class CListWorkers;
class CLoadingOverlay;
class CMenuCommands;
class COutputFolder;
class COutputOptions;
class CPreviewPanel;
class CScriptHandOver;
class CWindowState;
class IAccountPort;
class IAdvertPort;
class IImgEvtQueue;
class IListWorkflow;
class IListOps;
class IListWindow;
class IServiceExport;
class IUpdatePort;

// Forwarded to the avatar control when its download has finished.
constexpr unsigned kAvatarLoadedMsg = 11025;

class CMainDlg : public SHostWnd, public IListItemClickListener, public IMainWindowParts {
public:
    explicit CMainDlg(IServiceExport& service);
    ~CMainDlg() override;

    // Instead of the list's own workers (made at initialisation): an event
    // queue and list operations that show their work through ListWindow().
    // Before WM_INITDIALOG; not owned.
    void UseListWorkers(IImgEvtQueue* queue, IListOps* ops);
    // What the list operations draw on; exists once the window is initialised.
    IListWindow* ListWindow() const;
    void SetWorkflow(IListWorkflow* workflow);
    IListWorkflow* Workflow() const { return m_workflow; }
    void SetUpdatePort(IUpdatePort* port) { m_update = port; }
    void SetAccountPort(IAccountPort* port);
    void SetAdvertPort(IAdvertPort* port);

    // IListItemClickListener
    bool OnItemClick(int index) override;
    bool OnItemRemove(int index) override;
    bool OnItemExport(int index) override;

    std::intptr_t ProcessWindowMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam,
                                       bool& handled) override;

    SHostWnd& Host() override { return *this; }
    CImgItemList& List() override { return m_list; }
    CAdapterFileList& FileAdapter() { return m_files; }
    const ImgSettings& Settings() const { return m_settings; }
    ImgSettings& Settings() override { return m_settings; }
    bool IsInitialised() const { return m_initialised; }
    CLoadingOverlay* Loading() const override { return m_loading.get(); }
    // The list's own workers; null when others were given.
    CListWorkers* Workers() const override { return m_workers.get(); }
    CFileListController* ListController() const { return m_listController.get(); }
    CCompareOpener& Compare() const { return *m_compare; }

private:
    void OnInitDialog();
    void OnSize(unsigned kind);
    void OnAccountButton();
    void CheckForUpdate(bool userAsked);
    void SignOut();
    void ShowAbout();
    void OnPreviewChoiceChanged();

    IServiceExport& m_service;
    CImgItemList m_list;
    CAdapterFileList m_files;
    CAdapterThumGrid m_thumbs;
    ImgSettings m_settings;
    bool m_initialised = false;
    bool m_autoUpdateCheck = false;  // the service module's start-up flag

    std::unique_ptr<CFileListViews> m_views;
    std::unique_ptr<CPreviewPanel> m_preview;
    std::unique_ptr<CLoadingOverlay> m_loading;
    std::unique_ptr<CFileListController> m_listController;
    std::unique_ptr<CWindowState> m_windowState;
    std::unique_ptr<CMenuCommands> m_menus;
    std::unique_ptr<CAccountArea> m_account;
    std::unique_ptr<COutputFolder> m_output;
    std::unique_ptr<COutputOptions> m_options;
    std::unique_ptr<CScriptHandOver> m_scripts;
    std::unique_ptr<CCompareOpener> m_compare;
    // After the list controller: the workers go first.
    std::unique_ptr<CListWorkers> m_workers;

    // The add and run operations over the list's own workers, unless others
    // are given with SetWorkflow.
    std::unique_ptr<IListWorkflow> m_ownWorkflow;

    IImgEvtQueue* m_queue = nullptr;
    IListOps* m_listOps = nullptr;
    IListWorkflow* m_workflow = nullptr;
    IUpdatePort* m_update = nullptr;
    IAccountPort* m_accountPort = nullptr;
    IAdvertPort* m_advert = nullptr;
};
