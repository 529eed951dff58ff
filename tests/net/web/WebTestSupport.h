#pragma once
// Shared set-up of the web-view tests: the application with the web view
// registered (unless the test program made its own), the engine plug-in started once per test
// program (its profile in the private data folder) and shut down after the last test, a host window
// made from a layout text, and waiting for the engine.

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QUrl>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "net/web/CWebEngine.h"
#include "net/web/SWkeWebkit.h"
#include "tests/tools/PrivateDataHome.h"
#include "ui/SApplication.h"
#include "ui/SHostWnd.h"

namespace webtest {

inline SApplication& App() {
    static int argc = 1;
    static char name[] = "web-test";
    static char* argv[] = {name, nullptr};
    // Never destroyed: tearing Qt down from static destructors crashes.
    static SApplication* app = [] {
        CWebEngine::ShareContextsWithWindows();
        auto* made = new SApplication(argc, argv);
        made->RegisterFactory<SWkeWebkit>();
        return made;
    }();
    return *app;
}

// Stops the engine after the last test, while the application still runs.
class EngineEnvironment : public ::testing::Environment {
public:
    void TearDown() override { CWebEngine::Shutdown(); }
};
inline ::testing::Environment* const kEngineEnvironment =
    ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

inline std::wstring ProfileFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    return QString::fromUtf8(data ? data : "/tmp").toStdWString() + L"/web-test-profile/";
}

// Starts the plug-in once; false (the test skips) when it was not built.
inline bool StartEngine() {
    if (!QCoreApplication::instance()) App();
#ifdef KESTRUNE_WEBENGINE_PLUGIN
    if (CWebEngine::Current()) return true;
    return CWebEngine::Start(QString::fromUtf8(KESTRUNE_WEBENGINE_PLUGIN).toStdWString(),
                             ProfileFolder());
#else
    return false;
#endif
}

#define REQUIRE_WEB_ENGINE()                                                         \
    do {                                                                             \
        if (!webtest::StartEngine()) GTEST_SKIP() << "web engine plug-in not built"; \
    } while (0)

// Serves the window thread until done() or the time is up; answers done().
inline bool WaitFor(const std::function<bool()>& done, int timeoutMs = 30000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) return false;
        QTest::qWait(10);
    }
    return true;
}

// Writes a page into the private data folder and answers its file address.
inline std::wstring WritePage(const std::string& name, const std::string& html) {
    const QString dir = QString::fromStdWString(webtest::ProfileFolder()) + "../pages/";
    QDir().mkpath(dir);
    const QString path = QDir(dir).absoluteFilePath(QString::fromStdString(name));
    std::ofstream(path.toStdString(), std::ios::binary) << html;
    return QUrl::fromLocalFile(path).toString().toStdWString();
}

// A shown host window from a layout text.
inline std::unique_ptr<SHostWnd> MakeHost(const QString& layout) {
    if (!QCoreApplication::instance()) App();
    auto host = std::make_unique<SHostWnd>();
    if (!host->CreateFromXml(layout.toUtf8())) return nullptr;
    host->show();
    return host;
}

// Runs script in a view and waits for its value (invalid when it threw or
// the time ran out).
inline QVariant Evaluate(SWkeWebkit& view, const std::wstring& script, int timeoutMs = 10000) {
    bool done = false;
    QVariant value;
    if (!view.RunScript(script, [&](const QVariant& result) {
            value = result;
            done = true;
        }))
        return {};
    WaitFor([&] { return done; }, timeoutMs);
    return value;
}

}  // namespace webtest
