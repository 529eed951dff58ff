#pragma once
// Qt's own texts (the buttons and labels of its file dialogs, message boxes
// and edit menus) in the window's language. The window's texts are Chinese,
// so the toolkit's are too, whatever the desktop's locale; the translations
// are the toolkit's own catalogues as the system installs them. Window
// thread, once the application object exists.

#include <QLocale>

// The language the window is written in.
QLocale WindowLocale();

// Installs the toolkit's catalogues for locale into the running application
// (its application object owns them); false when there is no application or
// the system has no catalogues for the locale, and Qt's texts stay English.
bool InstallQtTranslations(const QLocale& locale = WindowLocale());
