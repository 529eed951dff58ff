/*
 * Connects the advertising module with the main window and the advertising view. The constructor
 * loads the module and hands the manager this object; from then on the manager can push status
 * texts, which go to the main window as a script request, and the page's adClick calls come back
 * through OnAdClick to the click listener and the manager. The destructor detaches this object
 * from the manager, and a weak flag keeps page calls that arrive after destruction from reaching
 * it.
 */
#include "net/web/CBLLAdvertiseUI.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>

#include "base/IMessageTarget.h"
#include "base/ScriptRequest.h"
#include "net/web/SWkeWebkit.h"
#include "ui/SCopyData.h"
#include "ui/SMessages.h"

CBLLAdvertiseUI::CBLLAdvertiseUI(const std::wstring& moduleName, FatalHandler onFatal) {
    const CBLLAdvertiseMgrLoader::Result result = m_loader.Load(moduleName);
    if (result != CBLLAdvertiseMgrLoader::Result::Ok) {
        (onFatal ? onFatal : EndWithMessage)(CBLLAdvertiseMgrLoader::Message(result));
        return;
    }
    m_manager = m_loader.Manager();
    m_manager->setUI(this);
}

CBLLAdvertiseUI::~CBLLAdvertiseUI() {
    // The module must not call back into an object that is going.
    if (m_manager) m_manager->setUI(nullptr);
}

void CBLLAdvertiseUI::EndWithMessage(const std::wstring& message) {
    QMessageBox::warning(nullptr, QCoreApplication::translate("window", "提示"),
                         QString::fromStdWString(message));
    // std::_Exit does not flush stdio buffers, so pending output is written out first.
    std::fflush(nullptr);
    // Nothing has been written yet that needs saving; the window layer and
    // the libraries are left to the end of the process rather than torn down
    // half-way through start-up.
    std::_Exit(0);
}

std::wstring CBLLAdvertiseUI::AdStatusScript(const std::wstring& text) {
    std::wstring literal;
    // Room for a few escapes. For example, it's becomes adStatus('it\'s').
    literal.reserve(text.size() + 8);
    for (const wchar_t c : text) {
        switch (c) {
            case L'\\':
                literal += L"\\\\";
                break;
            case L'\'':
                literal += L"\\'";
                break;
            case L'\n':
                literal += L"\\n";
                break;
            case L'\r':
                literal += L"\\r";
                break;
            default:
                literal += c;
                break;
        }
    }
    return L"adStatus('" + literal + L"')";
}

void CBLLAdvertiseUI::adStatus(const wchar_t* text) {
    if (!m_mainWnd) return;
    // A null text sends adStatus('').
    const std::wstring script = AdStatusScript(text ? text : L"");
    ScriptRequest request;
    request.type = kScriptInAdvertising;
    // request.script points into the local string, which lives only until this function returns.
    request.script = script.c_str();
    SCopyData copy;
    copy.id = 0;
    copy.size = sizeof request;
    copy.data = &request;
    m_mainWnd->SendMessage(swm::CopyData, 0, reinterpret_cast<std::intptr_t>(&copy));
}

void CBLLAdvertiseUI::bindAdClick() {
    if (!m_adView) return;
    // The lambda holds only a weak reference. When this object goes, m_alive is destroyed, lock()
    // fails and the page's call is ignored.
    std::weak_ptr<bool> alive = m_alive;
    m_adView->BindFunction(L"adClick", [this, alive](const std::vector<std::wstring>& args) {
        if (alive.lock()) OnAdClick(args);
    });
}

void CBLLAdvertiseUI::OnAdClick(const std::vector<std::wstring>& args) {
    // The listener is told first, before the manager hears of the click.
    if (m_listener) m_listener->onAdClicked(this);
    // Missing arguments become empty texts, so the manager always gets three valid strings.
    const auto arg = [&args](size_t i) { return i < args.size() ? args[i] : std::wstring(); };
    const std::wstring first = arg(0), second = arg(1), third = arg(2);
    // A click without a first argument reaches only the listener.
    if (!first.empty() && m_manager)
        m_manager->onAdClick(first.c_str(), second.c_str(), third.c_str());
}
