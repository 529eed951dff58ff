// The web engine plug-in on Qt WebEngine: one persistent profile kept in the
// folder the program gives (cookies included, session cookies too), and the
// views made on it. The program loads this library by name and calls its one
// export; it never links Qt WebEngine itself.

#include <unistd.h>

#include <QDir>
#include <QWebEngineProfile>
#include <memory>

#include "net/web/IWebEngine.h"
#include "net/webengine/CQtWebView.h"

// Qt WebEngine's own start, which its widgets library normally runs while the
// application object is made; this library is loaded after that, so the
// export makes up for it. Exported by Qt WebEngine Core (not in its public
// headers).
namespace QtWebEngineCore {
Q_DECL_IMPORT void initialize();
}

namespace {

class CQtWebEngine final : public IWebEngine {
public:
    explicit CQtWebEngine(const QString& storageFolder)
        : m_profile(std::make_unique<QWebEngineProfile>(QStringLiteral("kestrune"))) {
        QDir().mkpath(storageFolder);
        m_profile->setPersistentStoragePath(storageFolder);
        m_profile->setCachePath(QDir(storageFolder).filePath(QStringLiteral("cache")));
        m_profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
    }

    std::unique_ptr<IWebView> CreateView(QWidget* parent) override {
        return std::make_unique<CQtWebView>(*m_profile, parent);
    }

private:
    std::unique_ptr<QWebEngineProfile> m_profile;
};

// Chromium refuses to start as root with its sandbox on. Only then is the
// sandbox turned off, and only when the environment has not decided already.
void AllowRootWithoutSandbox() {
    if (geteuid() != 0) return;
    if (qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) return;
    if (qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QStringLiteral("no-sandbox")))
        return;
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

}  // namespace

extern "C" __attribute__((visibility("default"))) IWebEngine* KestruneCreateWebEngine(
    int interfaceVersion, const QString* storageFolder) {
    if (interfaceVersion != kWebEngineInterfaceVersion || !storageFolder) return nullptr;
    AllowRootWithoutSandbox();
    try {
        QtWebEngineCore::initialize();
        return new CQtWebEngine(*storageFolder);
    } catch (...) {
        return nullptr;
    }
}
