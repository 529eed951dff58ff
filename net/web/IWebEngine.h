#pragma once
// The seam between the web-view control and the web engine. The engine lives
// in a plug-in library loaded at run time by name (CWebEngine); the program
// only ever sees these two interfaces, so it builds and runs without the
// engine installed. Both sides are built from this tree with the same
// compiler and Qt, so C++ types may cross the boundary.
//
// Window thread only. A view belongs to whoever created it and must be
// destroyed before the engine; the engine belongs to CWebEngine.

#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

// A global script function bound for a view's pages. The page's arguments
// arrive as texts: a string as it is, undefined and null (and missing
// arguments) as empty texts, anything else as the script's own String(value)
// (empty when that throws). The page always gets undefined back.
using WebFunction = std::function<void(const std::vector<std::wstring>& args)>;

class IWebView {
public:
    virtual ~IWebView() = default;
    // The view's widget, a child of the parent given at creation. It takes
    // mouse, wheel, keys, focus, the input method and the cursor itself.
    virtual QWidget* Widget() = 0;
    virtual void Load(const QUrl& url) = 0;
    virtual QUrl Url() const = 0;
    // True from the end of a successful load until the next load starts.
    virtual bool IsDocumentReady() const = 0;
    // Called when a load ends, ok false when the page could not be had (no
    // answer, a refused connection, a missing file); replaces the previous
    // handler. Never called once the view is gone.
    virtual void SetLoadFinished(std::function<void(bool ok)> handler) = 0;
    // Runs script text in the page. done (may be empty) gets the value of the
    // last statement, or an invalid QVariant when the script threw; it never
    // runs once the view is gone.
    virtual void RunScript(const QString& script, std::function<void(const QVariant&)> done) = 0;
    // Binds (or rebinds) a global function for this view's pages, the one
    // shown and every later one.
    virtual void BindFunction(const QString& name, WebFunction function) = 0;
    // Opens the developer tools for the page in a window of their own: the
    // engine's own tools, or the page at inspector when it is not empty.
    virtual void ShowDevTools(const QUrl& inspector) = 0;
    // How many requests for a new window the view refused (pages never open one).
    virtual int RefusedNewWindows() const = 0;
};

class IWebEngine {
public:
    virtual ~IWebEngine() = default;
    virtual std::unique_ptr<IWebView> CreateView(QWidget* parent) = 0;
};

// The plug-in's one export: makes the engine, which keeps cookies and the
// rest of its profile in storageFolder. Null when the interface versions
// differ or the engine cannot start.
inline constexpr int kWebEngineInterfaceVersion = 2;
inline constexpr char kWebEngineCreateExport[] = "KestruneCreateWebEngine";
extern "C" {
typedef IWebEngine* (*CreateWebEngineFn)(int interfaceVersion, const QString* storageFolder);
}
