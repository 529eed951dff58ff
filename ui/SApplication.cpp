/*
 * Wraps the QApplication. The constructor creates one only when none exists, sets up font
 * substitutions and records itself as the process-wide instance. The other methods pass their work
 * on to the resource provider, the UI definitions, the factories, the named-ID table and Qt's
 * event loop.
 */
#include "ui/SApplication.h"

#include <QFont>

#include "ui/SHostWnd.h"
#include "ui/SObjectFactory.h"
#include "ui/SResProvider.h"
#include "ui/SSkinPool.h"
#include "ui/SUIDef.h"

namespace {
SApplication* g_instance = nullptr;
}

SApplication::SApplication(int& argc, char** argv) {
    if (!QApplication::instance()) m_ownedApp = std::make_unique<QApplication>(argc, argv);
    // The main window's destruction ends the loop, not the last window closing.
    QApplication::setQuitOnLastWindowClosed(false);
    // Each listed face name, as layouts write it, is replaced by the font the first one maps to,
    // so text asking for any of them gets that one font.
    const QString cjk = SUIDef::MapFontFace(QStringLiteral("微软雅黑"));
    for (const char* face : {"微软雅黑", "Microsoft YaHei", "宋体", "SimSun"})
        QFont::insertSubstitution(QString::fromUtf8(face), cjk);
    g_instance = this;
}

SApplication::~SApplication() {
    // Clears the pointer only when it points to this object, so destroying a second instance
    // leaves the first one reachable.
    if (g_instance == this) g_instance = nullptr;
}

SApplication* SApplication::Instance() { return g_instance; }

void SApplication::AddResFolder(const QString& folder) {
    SResProvider::Instance().AddFolder(folder);
}

bool SApplication::LoadUIDef(const QString& name) { return SUIDef::Instance().Load(name); }

void SApplication::RegisterWindowClass(const SWindowClass& cls) { sfactory::Register(cls); }

void SApplication::RegisterSkinClass(const QString& tag, std::function<ISkinObjPtr()> factory) {
    SSkinPool::RegisterClass(tag, std::move(factory));
}

void SApplication::InitXmlNamedID(const std::vector<std::pair<QString, int>>& table) {
    for (const auto& [name, id] : table) snamedid::Preset(name, id);
}

int SApplication::Run(SHostWnd* mainWnd) {
    // A main window that is not a window returns 0 at once; a null one just runs the loop.
    if (mainWnd && !mainWnd->IsWindow()) return 0;
    return QApplication::exec();
}

void SApplication::Quit(int code) { QCoreApplication::exit(code); }
