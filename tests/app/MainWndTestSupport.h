#pragma once
// Shared set-up of the main-window tests: the application with the program's
// controls and UI definitions, and stand-ins for everything the window talks
// to (service module, event queue, estimator, add/run workflow, ports, the
// desktop opener and the folder picker).

#include <QApplication>
#include <QString>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/CMainDlg.h"
#include "app/main/IListWorkflow.h"
#include "app/main/MainWndPorts.h"
#include "batch/IImgEvtQueue.h"
#include "platform/IServiceExport.h"
#include "tests/app/ProgramTestApp.h"
#include "tests/tools/PrivateDataHome.h"
#include "ui/SApplication.h"

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace mainwndtest {

// Only the uiDefLoaded flag of the start-up result is returned; false means the UI definitions did
// not load.
inline bool StartApp() { return StartProgramTestApp().uiDefLoaded; }

// One object serves as the service and all three info interfaces, because OnlineInfo,
// InstalledInfo and UserInfo each return this, so every query reads the fields below.
class FakeService : public IServiceExport, IOnlineInfo, IInstalledInfo, IUserInfo {
public:
    // Facts the tests set.
    bool offersSignIn = true;
    bool autoUpdate = false;
    // jcurl and squrl are reachable only through value(), looked up by their own names.
    std::wstring website, customerService, jcurl, squrl;
    std::wstring user, nick, avatar;
    int kind = 0;
    // What the window asked.
    std::vector<std::vector<std::wstring>> builtUrls;
    // Counts SignOut calls; each call also clears user, so userId() reads empty afterwards.
    int signOuts = 0;

    std::wstring version() const override { return L"3.4.6"; }
    // Any key other than jcurl or squrl yields an empty string.
    std::wstring value(const std::wstring& key) const override {
        return key == L"jcurl" ? jcurl : key == L"squrl" ? squrl : std::wstring();
    }
    std::wstring websiteUrl() const override { return website; }
    std::wstring customerServiceUrl() const override { return customerService; }
    std::wstring signInUrl() const override { return {}; }
    bool autoUpdateCheck() const override { return autoUpdate; }
    bool signInOffered() const override { return offersSignIn; }
    bool advertisingShown() const override { return false; }
    std::wstring versionInfo() const override { return {}; }
    std::wstring machineCode() const override { return {}; }
    std::wstring userId() const override { return user; }
    std::wstring nickname() const override { return nick; }
    int signInKind() const override { return kind; }
    std::wstring avatarUrl() const override { return avatar; }
    void SignOut() override {
        ++signOuts;
        user.clear();
    }

    void SetConfigFile(const std::wstring&) override {}
    void SetProductIdentity(const std::wstring&, const std::wstring&, const std::wstring&,
                            const std::wstring&, const std::wstring&) override {}
    IOnlineInfo* OnlineInfo() override { return this; }
    IInstalledInfo* InstalledInfo() override { return this; }
    IUserInfo* UserInfo() override { return this; }
    std::wstring BuildUrl(const std::wstring& json, const std::wstring& path,
                          const std::wstring& server) override {
        builtUrls.push_back({json, path, server});
        return L"https://app.example/signed?" + path;
    }
    void Release() override {}
};

// Records what the window asks of the queue; busy and pending are set by tests.
class StubQueue : public IImgEvtQueue {
public:
    bool busy = false;
    int pending = 0;
    // pushedFront and done keep event kinds in call order, duplicates included.
    std::vector<EventKind> pushedFront;
    int processNext = 0;
    std::vector<EventKind> done;

    // PendingCount and IsBusy only echo the fields; pushing or processing never changes them, so
    // each test sets them for its scenario.
    int PendingCount() const override { return pending; }
    bool IsBusy() const override { return busy; }
    void PushFront(EventKind kind) override { pushedFront.push_back(kind); }
    void ProcessNext() override { ++processNext; }
    void OnEventDone(EventKind kind) override { done.push_back(kind); }
};

class StubListOps : public IListOps {
public:
    std::vector<int> removed;
    int clears = 0;
    int settingsRefreshes = 0;
    std::vector<std::pair<std::wstring, bool>> loaded;
    void RemoveItem(int index) override { removed.push_back(index); }
    void ClearList() override { ++clears; }
    void RefreshSettings() override { ++settingsRefreshes; }
    void OnItemLoaded(const std::wstring& path, bool ok) override { loaded.push_back({path, ok}); }
};

class StubWorkflow : public IListWorkflow {
public:
    int dropRegistrations = 0, pickFiles = 0, pickFolders = 0, starts = 0;
    // exports holds every requested index, including ones that failed.
    std::vector<int> exports, imagesDone, runsDone;
    void RegisterDropTargets(SHostWnd&) override { ++dropRegistrations; }
    void PickFiles() override { ++pickFiles; }
    void PickFolders() override { ++pickFolders; }
    void StartRequested() override { ++starts; }
    bool ExportOne(int index) override {
        exports.push_back(index);
        // Only non-negative indexes succeed, so ExportOne(0) returns true and ExportOne(-1)
        // returns false.
        return index >= 0;
    }
    void OnImageDone(int index) override { imagesDone.push_back(index); }
    void OnRunDone(int count) override { runsDone.push_back(count); }
};

// One object serves all three port interfaces, so a test reads update, account and advert calls
// from the same instance.
class StubPorts : public IUpdatePort, public IAccountPort, public IAdvertPort {
public:
    std::vector<bool> updateChecks;  // userAsked of each check
    bool updaterStarts = false;
    int signInShown = 0, personalCentreShown = 0, signOuts = 0;
    std::vector<unsigned> accountMessages;
    std::vector<std::wstring> adScripts, signInScripts;
    SWindow* adView = nullptr;

    bool CheckForUpdate(SHostWnd&, bool userAsked) override {
        updateChecks.push_back(userAsked);
        // The result is whatever the test put in updaterStarts, whether or not the user asked.
        return updaterStarts;
    }
    void ShowSignIn(SHostWnd&) override { ++signInShown; }
    void ShowPersonalCentre(SHostWnd&) override { ++personalCentreShown; }
    void SignOut() override { ++signOuts; }
    void OnAccountMessage(unsigned msg, std::uintptr_t, std::intptr_t) override {
        accountMessages.push_back(msg);
    }
    bool RunScriptInSignIn(const std::wstring& script) override {
        signInScripts.push_back(script);
        // Always reports success, after recording the script.
        return true;
    }
    // Only stores the pointer; adView stays null until the window calls Setup.
    void Setup(SWindow* view) override { adView = view; }
    void RunScript(const std::wstring& script) override { adScripts.push_back(script); }
};

// A main window wired to the stand-ins above, not created yet.
inline std::unique_ptr<CMainDlg> MakeMainWindow(FakeService& service, StubQueue& queue,
                                                StubListOps& ops, StubWorkflow& workflow,
                                                StubPorts& ports) {
    auto dlg = std::make_unique<CMainDlg>(service);
    dlg->UseListWorkers(&queue, &ops);
    dlg->SetWorkflow(&workflow);
    dlg->SetUpdatePort(&ports);
    dlg->SetAccountPort(&ports);
    dlg->SetAdvertPort(&ports);
    return dlg;
}

}  // namespace mainwndtest
