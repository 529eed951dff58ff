/*
 * Installs and replaces Qt translators for the window's language and routes code texts through
 * QCoreApplication::translate by setting the hook of base/Tr.h. Install first removes every
 * translator it installed earlier, then loads the program catalogue and Qt's own catalogue from
 * their folders. FromEnvironment supplies the default language from the usual locale variables.
 * IsTextAttribute and LayoutText serve the layout parser, which translates only text-bearing
 * attributes under the layout context.
 */
#include "ui/SLanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTranslator>
#include <memory>
#include <vector>

#include "base/Tr.h"

namespace slang {
namespace {

// QCoreApplication keeps only pointers to installed translators, so this vector owns them until
// Install removes and destroys them.
std::vector<std::unique_ptr<QTranslator>>& Installed() {
    static std::vector<std::unique_ptr<QTranslator>> translators;
    return translators;
}

// Hook given to SetTrHook: looks the text up in the installed catalogues and returns it as UTF-8.
std::string CodeText(const char* context, const char* source) {
    return QCoreApplication::translate(context, source).toStdString();
}

// "de_DE.UTF-8@euro" -> "de_DE".
QString Strip(QString locale) {
    // Cuts at the first '.' or '@', whichever comes first.
    const qsizetype cut = locale.indexOf(QRegularExpression(QStringLiteral("[.@]")));
    if (cut >= 0) locale.truncate(cut);
    return locale;
}

bool Load(const QString& file, const QString& folder) {
    auto translator = std::make_unique<QTranslator>();
    // QTranslator::load drops "_XX" parts until a file is found
    // (kestrune_de_DE -> kestrune_de); "kestrune" alone never exists.
    if (!translator->load(file, folder) || translator->isEmpty()) return false;
    // Installed only after a successful, non-empty load, so a failed or empty catalogue lets
    // Install fall back to English.
    QCoreApplication::installTranslator(translator.get());
    Installed().push_back(std::move(translator));
    return true;
}

}  // namespace

QString FromEnvironment() {
    // LANGUAGE is a list ("de:en"): its first entry decides.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        // An unset or empty variable moves on to the next one; with LANGUAGE unset, LC_ALL empty
        // and LANG "de_DE.UTF-8", the result is "de_DE".
        const QString value = Strip(qEnvironmentVariable(name).section(u':', 0, 0));
        if (!value.isEmpty()) return value;
    }
    return QStringLiteral("C");
}

bool IsSourceLanguage(const QString& language) {
    return language == "zh" || language.startsWith(QStringLiteral("zh_"));
}

QString Install(const QString& folder, const QString& language) {
    // Each earlier translator is detached from the application before the vector destroys it, so
    // no earlier catalogue stays in effect.
    for (auto& translator : Installed()) QCoreApplication::removeTranslator(translator.get());
    Installed().clear();
    SetTrHook(&CodeText);
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (IsSourceLanguage(language)) {
        // The source texts need no catalogue; Qt's own dialogs do.
        Load(language == "zh" ? QStringLiteral("qtbase_zh_CN") : "qtbase_" + language, qtFolder);
        return QStringLiteral("zh");
    }
    // For "de_AT" the shown language is "de", while the catalogue is looked up under the full name
    // and its fallbacks.
    QString shown = language.section(u'_', 0, 0);
    // "C" and "POSIX" go straight to English; when even English is missing, only the hook stays
    // installed and the source texts remain.
    if (shown == "C" || shown == "POSIX" || !Load("kestrune_" + language, folder)) {
        shown = QStringLiteral("en");
        if (!Load(QStringLiteral("kestrune_en"), folder)) return QStringLiteral("zh");
    }
    // English needs none of Qt's: its dialogs are written in it.
    if (shown != "en") Load("qtbase_" + language, qtFolder);
    return shown;
}

QString DefaultFolder() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"));
}

bool IsTextAttribute(const QString& attribute, const QString& parentTag) {
    for (const char* name : {"text", "tip", "title", "cuetext"})
        if (attribute.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return true;
    return attribute.compare(QLatin1String("value"), Qt::CaseInsensitive) == 0 &&
           parentTag.compare(QLatin1String("string"), Qt::CaseInsensitive) == 0;
}

QString LayoutText(const QString& source) {
    // Empty texts and texts beginning with '@' are returned as they are, without a lookup.
    if (source.isEmpty() || source.startsWith(u'@')) return source;
    return QCoreApplication::translate(kLayoutContext, source.toUtf8().constData());
}

}  // namespace slang
