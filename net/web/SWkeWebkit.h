#pragma once
// "wkeWebkit": a control that shows a web page. The page lives in a web view
// of the engine plug-in (CWebEngine), a child widget filling the control's
// client area, so mouse, wheel, keys, focus, the input method and the cursor
// reach the engine directly. The view is made when the control first has a
// page to show, and the engine is started then if it is not yet running
// (CWebEngine::ForPage); without an engine the control stays empty.
//
// "url": stored while the layout loads and loaded once the control is made;
// set later, it is loaded at once. F12 opens the developer tools (the
// setting "web.inspector"). Pages cannot open new windows. Window thread only.

#include <map>
#include <memory>

#include "net/web/IWebEngine.h"
#include "ui/SWindow.h"

class SWkeWebkit : public SWindow {
    Q_OBJECT
public:
    explicit SWkeWebkit(QWidget* parent = nullptr);
    ~SWkeWebkit() override;
    static const SWindowClass& Class();
    const SWindowClass& GetClass() const override { return Class(); }

    const std::wstring& GetUrl() const { return m_url; }
    // The engine's view; null until the control has loaded something, and
    // always without an engine.
    IWebView* GetWebView() const { return m_view.get(); }
    bool IsDocumentReady() const { return m_view && m_view->IsDocumentReady(); }

    // Runs script text in the page shown; false when there is none.
    bool RunScript(const std::wstring& script, std::function<void(const QVariant&)> done = nullptr);
    // Binds a global function for the pages of this control (kept until the
    // view exists).
    void BindFunction(const std::wstring& name, WebFunction function);
    // Called when a load of this control ends (ok false: the page could not
    // be had); kept until the view exists.
    void SetLoadFinished(std::function<void(bool ok)> handler);

    void OnInitFinished() override;

    // An address as the layout or the code gives it: a URL with a scheme or
    // an absolute file path; anything else is no address.
    static QUrl ToUrl(const std::wstring& text);

protected:
    void OnSize() override;

private:
    void SetUrl(const QString& url, bool loading);
    void LoadUrl();
    bool EnsureView();
    void ApplyAlpha();
    void ShowDevTools();

    std::wstring m_url;
    int m_alpha = 255;
    std::map<QString, WebFunction> m_functions;
    std::function<void(bool ok)> m_loadFinished;
    std::unique_ptr<IWebView> m_view;
};
