/*
 * CheckDisplay looks only at environment variables, before anything starts. Between
 * BeginDisplayGuard and EndDisplayGuard, a message handler holds every toolkit message. A fatal
 * message prints one line with the platform's first reason and exits with 1. Otherwise,
 * EndDisplayGuard restores the earlier handler and replays the held messages in order. The handler
 * and the held list are file-wide state, so Begin and End must be called as a pair.
 */
#include "app/startup/DisplayCheck.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    // An empty value counts as unset.
    return value && *value;
}

QtMessageHandler g_previous = nullptr;
// What the toolkit said while starting; replayed unless it gives up.
struct Held {
    QtMsgType type;
    QString category;
    QString message;
};
std::vector<Held> g_held;

void FatalToOneLine(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        g_held.push_back({type, QString::fromUtf8(context.category), message});
        return;
    }
    // The first thing the platform said is the reason ("could not connect to
    // display :1"); the fatal text itself is generic.
    QString reason = message.section('\n', 0, 0).trimmed();
    for (const Held& held : g_held)
        if (held.category.startsWith(QStringLiteral("qt.qpa"))) {
            reason = held.message.section('\n', 0, 0).trimmed();
            break;
        }
    std::fprintf(stderr, "kestrune: cannot open a window on this display: %s\n",
                 qPrintable(reason));
    std::fflush(stderr);
    // _Exit ends the process at once, without running destructors or exit handlers, so nothing
    // half-started is torn down.
    std::_Exit(1);
}

}  // namespace

bool CheckDisplay() {
    // A set QT_QPA_PLATFORM (offscreen, for example) lets a run without a display through.
    if (IsSet("QT_QPA_PLATFORM") || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY")) return true;
    std::fprintf(stderr,
                 "kestrune: no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY "
                 "is set); start it from a desktop session\n");
    return false;
}

void BeginDisplayGuard() { g_previous = qInstallMessageHandler(FatalToOneLine); }

void EndDisplayGuard() {
    qInstallMessageHandler(g_previous);
    for (const Held& held : g_held) {
        const QByteArray category = held.category.toUtf8();
        // The source file, line and function are not held, so the replay carries only the
        // category.
        const QMessageLogContext context(nullptr, 0, nullptr, category.constData());
        qt_message_output(held.type, context, held.message);
    }
    g_held.clear();
}
