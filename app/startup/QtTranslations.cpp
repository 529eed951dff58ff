/*
 * Installs Qt's own catalogue for the window's fixed Chinese locale, so the toolkit's dialogs use
 * the window's language rather than the desktop's.
 */
#include "app/startup/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

#include "base/CDebugStr.h"

QLocale WindowLocale() { return QLocale(QLocale::Chinese, QLocale::China); }

bool InstallQtTranslations(const QLocale& locale) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto translator = std::make_unique<QTranslator>();
    // "qtbase" holds the widgets' and dialogs' texts; its "qt_" umbrella file
    // only points at it.
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        CDebugStr::DebugPrint(
            L"start: no toolkit translation for %ls in %ls; its dialogs stay English",
            locale.name().toStdWString().c_str(), folder.toStdWString().c_str());
        return false;
    }
    // The translator is parented to the application before it is installed, so the application
    // deletes it even if installTranslator returns false. On the early return above, the
    // unique_ptr deletes it instead.
    translator->setParent(app);
    return QCoreApplication::installTranslator(translator.release());
}
