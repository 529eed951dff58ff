/*
 * Implements the wkeWebkit control. Layout attributes feed SetUrl and the alpha. LoadUrl turns the
 * stored text into a QUrl and, through EnsureView, makes the engine's view the first time it is
 * needed. Bindings and the load handler are kept in the control so that a view made later still
 * receives them.
 */
#include "net/web/SWkeWebkit.h"

#include <QGraphicsOpacityEffect>
#include <QShortcut>

#include "net/web/CWebEngine.h"
#include "platform/ProductSettings.h"
#include "platform/SettingKeys.h"

const SWindowClass& SWkeWebkit::Class() {
    static const SWindowClass cls(
        "wkeWebkit", &SWindow::Class(), [] { return new SWkeWebkit; },
        {
            {"url", SAttrEffect::Repaint,
             SAttr<SWkeWebkit>([](SWkeWebkit& w, const QString& v, bool loading) {
                 // While the layout is still loading the address is only stored; OnInitFinished
                 // loads it once the control is complete.
                 w.SetUrl(v, loading);
                 return true;
             })},
            // The window's own alpha, and the view painted at it.
            {"alpha", SAttrEffect::Repaint,
             SAttr<SWkeWebkit>([](SWkeWebkit& w, const QString& v, bool loading) {
                 // The base class's alpha handler runs first so the window keeps its own alpha,
                 // and a rejected value returns before m_alpha changes. Numbers out of range are
                 // clamped, so 300 becomes 255 and -5 becomes 0.
                 const SAttrEntry* base = SWindow::Class().Find(QStringLiteral("alpha"));
                 if (base && !base->set(w, v, loading)) return false;
                 w.m_alpha = std::clamp(sattr::ParseInt(v, 255), 0, 255);
                 w.ApplyAlpha();
                 return true;
             })},
        });
    return cls;
}

SWkeWebkit::SWkeWebkit(QWidget* parent) : SWindow(parent) {
    auto* devTools = new QShortcut(QKeySequence(Qt::Key_F12), this);
    // The shortcut fires while focus is anywhere in the control, and that includes the view widget
    // once it becomes the focus proxy.
    devTools->setContext(Qt::WidgetWithChildrenShortcut);
    connect(devTools, &QShortcut::activated, this, [this] { ShowDevTools(); });
}

// The view (and its page) goes before the control's other children.
SWkeWebkit::~SWkeWebkit() { m_view.reset(); }

QUrl SWkeWebkit::ToUrl(const std::wstring& text) {
    const QString address = QString::fromStdWString(text).trimmed();
    if (address.isEmpty()) return {};
    if (address.startsWith('/')) return QUrl::fromLocalFile(address);
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty()) return {};
    return url;
}

void SWkeWebkit::SetUrl(const QString& url, bool loading) {
    m_url = url.toStdWString();
    if (!loading) LoadUrl();
}

void SWkeWebkit::OnInitFinished() {
    SWindow::OnInitFinished();
    LoadUrl();
}

void SWkeWebkit::LoadUrl() {
    const QUrl url = ToUrl(m_url);
    // No view is made for an empty or rejected address, so a control without a url never starts
    // the engine.
    if (url.isEmpty() || !EnsureView()) return;
    m_view->Load(url);
}

bool SWkeWebkit::EnsureView() {
    if (m_view) return true;
    IWebEngine* engine = CWebEngine::ForPage();
    if (!engine) return false;
    m_view = engine->CreateView(this);
    if (!m_view) return false;
    QWidget* widget = m_view->Widget();
    // Shifting the client rect by the window's top-left gives the widget's position relative to
    // this control.
    widget->setGeometry(GetClientRect().translated(-GetWindowRect().topLeft()));
    widget->show();
    SetAttribute(QStringLiteral("focusable"), QStringLiteral("1"));
    setFocusProxy(widget);
    // Bindings and a handler set before the view existed are passed on here.
    for (const auto& [name, function] : m_functions) m_view->BindFunction(name, function);
    if (m_loadFinished) m_view->SetLoadFinished(m_loadFinished);
    ApplyAlpha();
    return true;
}

void SWkeWebkit::OnSize() {
    SWindow::OnSize();
    if (m_view)
        m_view->Widget()->setGeometry(GetClientRect().translated(-GetWindowRect().topLeft()));
}

void SWkeWebkit::ApplyAlpha() {
    if (!m_view) return;
    QWidget* widget = m_view->Widget();
    if (m_alpha >= 255) {
        widget->setGraphicsEffect(nullptr);
        return;
    }
    // setGraphicsEffect deletes any effect installed earlier, so repeated alpha changes leave only
    // one effect; an alpha of 51 gives opacity 0.2.
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(m_alpha / 255.0);
    widget->setGraphicsEffect(effect);
}

bool SWkeWebkit::RunScript(const std::wstring& script, std::function<void(const QVariant&)> done) {
    if (!m_view) return false;
    m_view->RunScript(QString::fromStdWString(script), std::move(done));
    return true;
}

void SWkeWebkit::BindFunction(const std::wstring& name, WebFunction function) {
    const QString key = QString::fromStdWString(name);
    m_functions[key] = function;
    if (m_view) m_view->BindFunction(key, std::move(function));
}

void SWkeWebkit::SetLoadFinished(std::function<void(bool ok)> handler) {
    m_loadFinished = handler;
    if (m_view) m_view->SetLoadFinished(std::move(handler));
}

void SWkeWebkit::ShowDevTools() {
    if (m_view) m_view->ShowDevTools(ToUrl(ProductSetting(settingkey::kWebInspector)));
}
