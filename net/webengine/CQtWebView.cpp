/*
 * Builds one view's Qt objects: a QWebEngineView that owns a CRefusingPage on the shared profile,
 * and the page owns the script bridge and the web channel that publishes it. Loads clear m_ready,
 * and loadFinished sets it to the result and forwards to the stored handler. UpdatePageScript
 * keeps a single named script that runs at each document creation. BindFunction also runs that
 * script in a page that is already loaded.
 */
#include "net/webengine/CQtWebView.h"

#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include "net/webengine/CScriptBridge.h"

namespace {
const QString kBridgeScriptName = QStringLiteral("kestrune-bridge");
}

// Pages never get a new window: window.open answers null and links aimed at
// another window go nowhere.
class CRefusingPage final : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;
    int refused = 0;

protected:
    // Each attempt is counted for RefusedNewWindows.
    QWebEnginePage* createWindow(WebWindowType) override {
        ++refused;
        return nullptr;
    }
};

CQtWebView::CQtWebView(QWebEngineProfile& profile, QWidget* parent)
    : m_view(new QWebEngineView(parent)) {
    m_page = new CRefusingPage(&profile, m_view);
    m_bridge = new CScriptBridge(m_page);
    m_channel = new QWebChannel(m_page);
    m_channel->registerObject(CScriptBridge::ChannelName(), m_bridge);
    m_page->setWebChannel(m_channel);
    m_view->setPage(m_page);
    // With the view widget as context, these lambdas stop firing once that widget is deleted.
    QObject::connect(m_page, &QWebEnginePage::loadStarted, m_view, [this] { m_ready = false; });
    QObject::connect(m_page, &QWebEnginePage::loadFinished, m_view, [this](bool ok) {
        m_ready = ok;
        if (m_loadFinished) m_loadFinished(ok);
    });
    UpdatePageScript();
}

CQtWebView::~CQtWebView() {
    *m_alive = false;
    // The dev tools window has no parent, so deleting the view would not remove it.
    delete m_devTools;
    // The page must go before the profile; it is the view's child.
    delete m_view;
}

QWidget* CQtWebView::Widget() { return m_view; }

void CQtWebView::Load(const QUrl& url) {
    if (!m_page) return;
    m_ready = false;
    m_page->load(url);
}

QUrl CQtWebView::Url() const { return m_page ? m_page->url() : QUrl(); }

void CQtWebView::RunScript(const QString& script, std::function<void(const QVariant&)> done) {
    if (!m_page) return;
    if (!done) {
        m_page->runJavaScript(script);
        return;
    }
    // Only a weak copy goes into the callback, and it expires when this object's m_alive member is
    // destroyed. A result that arrives after the view is gone is therefore dropped.
    std::weak_ptr<bool> alive = m_alive;
    m_page->runJavaScript(script, [alive, done = std::move(done)](const QVariant& result) {
        if (alive.lock()) done(result);
    });
}

void CQtWebView::BindFunction(const QString& name, WebFunction function) {
    if (!m_bridge || name.isEmpty()) return;
    m_bridge->Bind(name, std::move(function));
    UpdatePageScript();
    // The page already shown gets the name at once.
    if (m_page && m_ready) m_page->runJavaScript(m_bridge->PageScript());
}

void CQtWebView::UpdatePageScript() {
    if (!m_page || !m_bridge) return;
    QWebEngineScriptCollection& scripts = m_page->scripts();
    // Earlier copies are removed first, so each page gets one script that carries the full current
    // name list.
    for (const QWebEngineScript& old : scripts.find(kBridgeScriptName)) scripts.remove(old);
    if (m_bridge->Names().isEmpty()) return;
    QWebEngineScript script;
    script.setName(kBridgeScriptName);
    script.setSourceCode(m_bridge->PageScript());
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    // The main world lets page scripts see the globals; only the top frame gets them.
    script.setRunsOnSubFrames(false);
    scripts.insert(script);
}

void CQtWebView::ShowDevTools(const QUrl& inspector) {
    if (!m_page) return;
    if (!m_devTools) {
        m_devTools = new QWebEngineView;
        m_devTools->setAttribute(Qt::WA_DeleteOnClose);
        m_devTools->setWindowTitle(QStringLiteral("DevTools"));
        m_devTools->resize(900, 600);
        auto* toolsPage = new QWebEnginePage(m_page->profile(), m_devTools);
        m_devTools->setPage(toolsPage);
        // Without an inspector address the tools page attaches to this page directly; with one, it
        // loads that address.
        if (inspector.isEmpty())
            m_page->setDevToolsPage(toolsPage);
        else
            toolsPage->load(inspector);
    }
    m_devTools->show();
    m_devTools->raise();
}

int CQtWebView::RefusedNewWindows() const { return m_page ? m_page->refused : 0; }
