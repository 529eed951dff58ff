#include "app/startup/CAppStartup.h"

#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

#include "app/controls/RegisterControls.h"
#include "app/startup/CInstallCheck.h"
#include "app/startup/CInstanceGuard.h"
#include "app/startup/CleanPreviousRun.h"
#include "app/startup/CommandLinePaths.h"
#include "app/startup/DesktopIdentity.h"
#include "app/startup/DisplayCheck.h"
#include "app/startup/InfoOptions.h"
#include "app/startup/MainWindowStart.h"
#include "app/startup/UserDataFolder.h"
#include "base/CDebugStr.h"
#include "base/Text.h"
#include "base/Tr.h"
#include "engine/MagickSetup.h"
#include "engine/ThumbLoader.h"
#include "net/ServiceFacts.h"
#include "net/web/CWebEngine.h"
#include "platform/CAppPath.h"
#include "platform/ProductSettings.h"
#include "platform/SettingKeys.h"
#include "ui/SApplication.h"
#include "ui/SHostWnd.h"
#include "ui/SLanguage.h"
#include "ui/SThumbLoader.h"

// kFirstCopyNotAnswering's source text, for the translation tools.
[[maybe_unused]] static const char* const kStartupTexts[] = {QT_TRANSLATE_NOOP(
    "window",
    "Kestrune 已在运行，但它在几秒内没有响应。\n请关闭或结束正在运行的 Kestrune 后再启动。")};

void ShowStartupMessage(const std::wstring& text) {
    // Before the application object exists (the single-instance step) a
    // short-lived one carries the box.
    std::unique_ptr<QApplication> carrier;
    if (!QApplication::instance()) {
        static int argc = 1;
        static char name[] = "kestrune";
        static char* argv[] = {name, nullptr};
        carrier = std::make_unique<QApplication>(argc, argv);
        // Nor is the window's language yet.
        slang::Install(slang::DefaultFolder());
    }
    QMessageBox::warning(nullptr, QCoreApplication::translate("window", "提示"),
                         QString::fromStdWString(TrTextOf("window", text)));
}

CAppStartup::CAppStartup(CStartupOptions options) : m_options(std::move(options)) {
    if (!m_options.messageBox) m_options.messageBox = ShowStartupMessage;
}

CAppStartup::~CAppStartup() { Teardown(); }

int CAppStartup::Run(int& argc, char** argv) {
    if (const std::optional<int> answered = AnswerInfoOption(argc, argv)) return *answered;
    if (!CheckDisplay()) return 1;

    // Relative names are the caller's: taken before anything changes folder.
    m_startPaths = PathsFromArguments(argc, argv);
    switch (m_instance.Acquire()) {
        case CSingleInstance::Result::Running:
            if (m_instance.HandOver(m_startPaths) == CSingleInstance::Handover::Answered) return 0;
            // A copy that holds the lock but does not answer (hung, or stuck
            // in a crash) would otherwise make every start end silently.
            std::fprintf(stderr, "kestrune: already running; its window did not answer\n");
            m_options.messageBox(kFirstCopyNotAnswering);
            return 1;
        case CSingleInstance::Result::First:
            m_instanceHeld = true;
            break;
        case CSingleInstance::Result::Failed:
            break;  // run without the guard rather than not at all
    }

    // Decided before the application object: a run that can show no page
    // does not pay for the web engine's drawing contexts.
    if (CWebEngine::PagesPossible()) CWebEngine::ShareContextsWithWindows();
    BeginDisplayGuard();
    m_app = std::make_unique<SApplication>(argc, argv);
    EndDisplayGuard();
    ApplyDesktopIdentity();
    const QString language = slang::Install(slang::DefaultFolder());
    CDebugStr::DebugPrint(L"startup: window language %ls", language.toStdWString().c_str());
    // Named only: the first web view that gets a page starts it.
    m_web = std::make_unique<CWebEngineRun>();
    RegisterControls(*m_app);
    if (!m_app->LoadUIDef()) {
        std::fprintf(stderr, "kestrune: cannot load the UI definitions\n");
        Teardown();
        return 1;
    }
    const int code = RunWith(*m_app);
    Teardown();
    return code;
}

int CAppStartup::RunWith(SApplication& app) {
    if (m_instanceHeld)
        m_instanceGuard = std::make_unique<CInstanceGuard>(
            m_instance, [this] { return m_mainWnd.get(); }, m_options.openPaths);

    // The working folder stays the one the user started from: helper
    // programs and modules are found by full paths from the program's folder.
    if (!StartImageLibrary())
        std::fprintf(stderr,
                     "kestrune: the image library did not start safely; images will be refused\n");
    SetThumbLoader(MakeThumbLoader());

    // A system-wide installation leaves each user's data folder to the
    // program; only when even the installed defaults are missing does the
    // check below find no config.ini.
    std::string dataError;
    if (!PrepareUserDataFolder(
            m_options.defaultsDir.empty() ? ShippedDefaultsDir() : m_options.defaultsDir,
            dataError))
        std::fprintf(stderr, "kestrune: cannot prepare the data folder: %s\n", dataError.c_str());
    if (!CInstallCheck::Run()) {
        Teardown();
        return 0;
    }

    if (!m_service.Load()) m_options.messageBox(m_service.error());
    IServiceExport& service = m_service.Service();
    service.SetConfigFile(CAppPath::GetConfigFile());
    service.SetProductIdentity(
        ProductSetting(settingkey::kIdentity1), ProductSetting(settingkey::kIdentity2),
        ProductSetting(settingkey::kIdentity3), ProductSetting(settingkey::kAppKey),
        ProductSetting(settingkey::kAppServer));
    // A crash report names the installation and the signed-in user.
    SetCrashIdentityFrom(service);

    m_ini = std::make_unique<CFileIni>();
    m_ini->SetPath(CAppPath::GetConfigFile());
    m_ini->SetSection(appini::kSection);
    CFileIni::SetGlobal(m_ini.get());

    CDiskSpaceCheck(m_options.freeBytes).Run(CAppPath::GetDataDir());
    CleanPreviousRun();
    // Before any batch: a window killed during its batch left reserved
    // output names that were never written; from here on this window's are
    // journalled.
    if (!m_batchJournal.Open(CAppPath::GetTempDir() + L"window/"))
        std::fprintf(stderr, "kestrune: the batch journal cannot be kept in %s\n",
                     Unicode2Utf8(CAppPath::GetTempDir()).c_str());

    if (m_options.makeMainWindow) m_mainWnd = m_options.makeMainWindow(service);
    if (!m_mainWnd || !StartMainWindow(*m_mainWnd, m_ini.get())) {
        std::fprintf(stderr, "kestrune: cannot load the main window\n");
        Teardown();
        return 1;
    }
    if (!m_startPaths.empty() && m_options.openPaths) {
        // Added once the loop runs: the report may be a modal dialog.
        QTimer::singleShot(0, m_mainWnd.get(), [this, paths = m_startPaths] {
            if (m_mainWnd) m_options.openPaths(*m_mainWnd, paths);
        });
    }
    const int code = app.Run(m_mainWnd.get());
    Teardown();
    return code;
}

void CAppStartup::Teardown() {
    m_mainWnd.reset();
    m_service.Release();
    if (m_ini) {
        CFileIni::SetGlobal(nullptr);
        m_ini.reset();
    }
    m_instanceGuard.reset();
    m_web.reset();
    m_app.reset();
    // The single-instance lock goes with the process (m_instance).
}
