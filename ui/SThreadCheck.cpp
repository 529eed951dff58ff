/*
 * Implements the window-thread guard. SOnWindowThread compares the current thread with the
 * application object's thread. Each SCheckWindowThread overload returns at once when that holds.
 * Otherwise it builds a readable name (class plus object name, or the demangled type) and hands it
 * to the QString overload, which prints the message and aborts.
 */
#include "ui/SThreadCheck.h"

#include <cxxabi.h>

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <cstdio>
#include <cstdlib>

bool SOnWindowThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app == nullptr || QThread::currentThread() == app->thread();
}

void SCheckWindowThread(const QString& what, const char* function) {
    if (SOnWindowThread()) return;
    std::fprintf(stderr,
                 "window-thread check failed: %s touched from another thread in %s(); workers "
                 "must reach the window through SendMessage or PostMessage\n",
                 what.toUtf8().constData(), function);
    std::fflush(stderr);
    // The flush comes first because std::abort does not flush streams, and the message must be out
    // before the process dies.
    std::abort();
}

void SCheckWindowThread(const QObject* object, const char* function) {
    if (SOnWindowThread()) return;
    QString what = QStringLiteral("(null object)");
    if (object) {
        what = QString::fromLatin1(object->metaObject()->className());
        // An object without an objectName is reported by class alone, e.g. "STileView" rather than
        // "STileView 'list'".
        if (!object->objectName().isEmpty())
            what += QStringLiteral(" '%1'").arg(object->objectName());
    }
    SCheckWindowThread(what, function);
}

void SCheckWindowThread(const std::type_info& type, const char* function) {
    if (SOnWindowThread()) return;
    int status = 0;
    // The demangled buffer is malloc'd and freed below. On failure status is nonzero, the mangled
    // name is shown and free receives null, which does nothing.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    const QString what = QString::fromUtf8(status == 0 && demangled ? demangled : type.name());
    std::free(demangled);
    SCheckWindowThread(what, function);
}
