/*
 * Sets the desktop entry name and the window icon, taking the theme's "kestrune" icon with the
 * bundled resource as the fallback.
 */
#include "app/startup/DesktopIdentity.h"

#include <QGuiApplication>
#include <QIcon>

void ApplyDesktopIdentity() {
    QGuiApplication::setDesktopFileName(QStringLiteral("kestrune"));
    QGuiApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral("kestrune"), QIcon(QStringLiteral(":/ICON/ICON_LOGO"))));
}
