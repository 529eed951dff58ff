#pragma once
// The application object: resource providers, the UI definitions, control and
// skin class registration, the named-ID table and the message loop. One per
// process, created and used on the window (main) thread.

#include <QApplication>
#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "ui/ISkinObj.h"
#include "ui/SWindowClass.h"

class SHostWnd;

class SApplication {
public:
    // Creates the QApplication unless one exists already.
    SApplication(int& argc, char** argv);
    ~SApplication();
    static SApplication* Instance();

    // Adds a folder searched for "TYPE:NAME" resources before the compiled-in ones.
    void AddResFolder(const QString& folder);
    // Loads the UI definitions ("UIDEF:XML_INIT" by default).
    bool LoadUIDef(const QString& name = QStringLiteral("UIDEF:XML_INIT"));

    // Registers a control class (a type with static Class()) or a skin class
    // (a type with static SkinClassName()) under the tag layouts use.
    template <class T>
    void RegisterFactory() {
        if constexpr (requires { T::SkinClassName(); })
            RegisterSkinClass(T::SkinClassName(), [] { return std::make_shared<T>(); });
        else
            RegisterWindowClass(T::Class());
    }
    static void RegisterWindowClass(const SWindowClass& cls);
    static void RegisterSkinClass(const QString& tag, std::function<ISkinObjPtr()> factory);

    // Pre-sets name→id pairs (the rest get ids as layouts load).
    void InitXmlNamedID(const std::vector<std::pair<QString, int>>& table);

    // Runs the message loop until the application's main window (wndType
    // "appMain") is destroyed or Quit is called; answers the exit code.
    int Run(SHostWnd* mainWnd = nullptr);
    void Quit(int code = 0);

private:
    std::unique_ptr<QApplication> m_ownedApp;
};
