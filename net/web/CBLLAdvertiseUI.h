#pragma once
// The object the advertising module talks back to. Made once with the main
// window: it loads the module (CBLLAdvertiseMgrLoader), keeps its manager and
// gives it this object. A module that cannot be loaded, or lacks an export,
// is reported with its message and ends the program (the handler; tests
// replace it). The main window then gives it the advertising view, its own
// message handle and a click listener, and calls bindAdClick.
//
// adStatus turns the text into a script string literal and sends it to the
// main window as a script request of type 5 (the 528-byte rule), which runs
// adStatus('...') in the advertising view. Window thread only.

#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/web/CBLLAdvertiseMgrLoader.h"
#include "net/web/IBLLAdvertise.h"
#include "net/web/SWkeWebkit.h"

class IMessageTarget;

class CBLLAdvertiseUI final : public IBLLAdvertiseUI {
public:
    using FatalHandler = std::function<void(const std::wstring& message)>;

    // moduleName: empty for the built-in module. onFatal: empty for the
    // message box captioned "提示" and the end of the process with code 0.
    explicit CBLLAdvertiseUI(const std::wstring& moduleName, FatalHandler onFatal = {});
    ~CBLLAdvertiseUI() override;

    void adStatus(const wchar_t* text) override;
    void bindAdClick() override;

    void SetAdView(SWkeWebkit* view) { m_adView = view; }
    void SetMainWnd(std::shared_ptr<IMessageTarget> mainWnd) { m_mainWnd = std::move(mainWnd); }
    void SetClickListener(IAdClickListener* listener) { m_listener = listener; }
    // Null when the module could not be loaded (and the handler returned).
    IBLLAdvertiseMgrInterface* Manager() const { return m_manager; }

    // "adStatus('...')" with the text as a script string literal: a backslash
    // before each backslash and single quote, line breaks as \n and \r.
    static std::wstring AdStatusScript(const std::wstring& text);
    // The default fatal handler.
    static void EndWithMessage(const std::wstring& message);

private:
    void OnAdClick(const std::vector<std::wstring>& args);

    CBLLAdvertiseMgrLoader m_loader;
    QPointer<SWkeWebkit> m_adView;
    std::shared_ptr<IMessageTarget> m_mainWnd;
    IAdClickListener* m_listener = nullptr;
    IBLLAdvertiseMgrInterface* m_manager = nullptr;
    // Lets the page's calls know whether this object still exists.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
