#pragma once
// One web view on Qt WebEngine: a QWebEngineView child widget with a page of
// the engine's profile, refusing new windows, tracking document readiness and
// carrying the view's script bridge over a web channel. Window thread only.

#include <QPointer>
#include <memory>

#include "net/web/IWebEngine.h"

class CScriptBridge;
class QWebChannel;
class QWebEngineProfile;
class QWebEngineView;
class CRefusingPage;

class CQtWebView final : public IWebView {
public:
    CQtWebView(QWebEngineProfile& profile, QWidget* parent);
    ~CQtWebView() override;

    QWidget* Widget() override;
    void Load(const QUrl& url) override;
    QUrl Url() const override;
    bool IsDocumentReady() const override { return m_ready; }
    void SetLoadFinished(std::function<void(bool ok)> handler) override {
        m_loadFinished = std::move(handler);
    }
    void RunScript(const QString& script, std::function<void(const QVariant&)> done) override;
    void BindFunction(const QString& name, WebFunction function) override;
    void ShowDevTools(const QUrl& inspector) override;
    int RefusedNewWindows() const override;

private:
    void UpdatePageScript();

    // Qt objects: the view widget belongs to the parent widget, the page,
    // channel and bridge to the view widget; guarded in case the parent or a
    // page deletes them first.
    QPointer<QWebEngineView> m_view;
    QPointer<CRefusingPage> m_page;
    QPointer<QWebChannel> m_channel;
    QPointer<CScriptBridge> m_bridge;
    QPointer<QWebEngineView> m_devTools;  // a top-level window while shown
    bool m_ready = false;
    std::function<void(bool ok)> m_loadFinished;
    // Lets late script results know whether the view still exists.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
