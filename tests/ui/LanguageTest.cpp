// The window's language: chosen from the environment, the layouts' texts
// byte-exact under a Chinese locale and translated under any other, Qt's own
// dialogs in the same language, and place holders a translation may reorder.

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cstdlib>
#include <functional>

#include "base/Tr.h"
#include "tests/ui/UiTestApp.h"
#include "ui/SLanguage.h"
#include "ui/SXmlNode.h"

namespace {

// Each test sets the four locale variables through a LocaleEnv, and its destructor puts back what
// was there before, so cases can run in a loop without leaking into each other. slang::Install is
// then called under that locale, and its return value names the translation in force. The tests
// expect "zh" under a Chinese locale or when no translation file is found, and "en" under every
// other locale tried. The Chinese test checks that SXmlNode::Parse keeps every attribute exactly
// as QXmlStreamReader reads it. The other test walks the parsed tree and requires each text
// attribute to be free of Han characters.
const char* const kLocaleVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

// Sets the four variables (nullptr: unset) for one test, restoring them after.
class LocaleEnv {
public:
    // values must hold exactly four entries in kLocaleVariables order, with nullptr meaning unset.
    // The iterator advances once per variable, so each value lines up with the variable of the
    // same position.
    explicit LocaleEnv(std::initializer_list<const char*> values) {
        auto value = values.begin();
        for (const char* name : kLocaleVariables) {
            // Whether the variable was set is saved apart from its value, because an empty but set
            // variable (LANGUAGE="" in one case) must come back as set, not as unset.
            m_saved.emplace_back(name, qgetenv(name), qEnvironmentVariableIsSet(name));
            if (*value)
                qputenv(name, *value);
            else
                qunsetenv(name);
            ++value;
        }
    }
    // Variables that were unset before are unset again rather than left empty, so a later test
    // sees exactly the earlier environment.
    ~LocaleEnv() {
        for (const auto& [name, value, set] : m_saved)
            if (set)
                qputenv(name, value);
            else
                qunsetenv(name);
    }

private:
    std::vector<std::tuple<const char*, QByteArray, bool>> m_saved;
};

// Any code point in the Unicode Han script counts. The tests use this to spot text that is still
// in Chinese.
bool HasHan(const QString& text) {
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    return text.contains(han);
}

// Only the top level of each of the four resource folders is listed, matching *.xml files. A
// folder that is absent contributes nothing.
QStringList LayoutFiles() {
    QStringList files;
    const QString res = QStringLiteral(KESTRUNE_SOURCE_DIR "/res/");
    for (const char* folder : {"layout", "menu", "uidef", "values"})
        for (const QString& name : QDir(res + folder).entryList({"*.xml"}, QDir::Files))
            files << res + folder + '/' + name;
    return files;
}

// Each element's attributes as the file holds them, in document order.
std::vector<std::vector<std::pair<QString, QString>>> RawAttributes(const QByteArray& xml) {
    std::vector<std::vector<std::pair<QString, QString>>> elements;
    QXmlStreamReader reader(xml);
    // Only start-element tokens add an entry, so text, comments and end tags are skipped.
    // qualifiedName keeps any namespace prefix, so the names compare literally.
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement) {
            elements.emplace_back();
            for (const auto& a : reader.attributes())
                elements.back().emplace_back(a.qualifiedName().toString(), a.value().toString());
        }
    return elements;
}

std::vector<std::vector<std::pair<QString, QString>>> ParsedAttributes(const QByteArray& xml) {
    std::vector<std::vector<std::pair<QString, QString>>> elements;
    // Pre-order recursion visits elements in the order their start tags appear, so the result
    // lines up index by index with RawAttributes. A failed Parse yields an empty list, which then
    // differs from any file that has elements.
    const std::function<void(const SXmlNode&)> walk = [&](const SXmlNode& node) {
        elements.push_back(node.attrs);
        for (const auto& child : node.children) walk(*child);
    };
    if (SXmlNodePtr root = SXmlNode::Parse(xml)) walk(*root);
    return elements;
}

QStringList FileDialogButtons() {
    QFileDialog dialog;
    // The non-native dialog is forced so that the buttons come from Qt's own widgets and
    // translations, not from the platform's dialog.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    QStringList texts;
    // If no button box is found the list stays empty, and the callers' contains checks fail with
    // the empty list printed.
    if (auto* box = dialog.findChild<QDialogButtonBox*>())
        // Without the mnemonic: "&Open", "打开(&O)".
        for (QAbstractButton* button : box->buttons())
            texts << button->text().remove(QRegularExpression(QStringLiteral("\\(&\\w\\)|&")));
    return texts;
}

}  // namespace

// The cases fix the precedence. The first entry of a colon list in LANGUAGE wins ("zh_TW:en" gives
// zh_TW), and an empty LANGUAGE is passed over. LC_ALL beats LC_MESSAGES, which beats LANG. The
// encoding and "@euro" are dropped, and nothing set gives "C". Only zh itself counts as the source
// language: "zhx_YY" does not.
TEST(Language, TheEnvironmentChoosesIt) {
    struct Case {
        std::initializer_list<const char*> env;  // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
        const char* language;
        bool source;
    } cases[] = {
        {{nullptr, nullptr, nullptr, "zh_CN.UTF-8"}, "zh_CN", true},
        {{nullptr, nullptr, nullptr, "en_US.UTF-8"}, "en_US", false},
        {{"zh_TW:en", nullptr, nullptr, "en_US.UTF-8"}, "zh_TW", true},
        {{"", "de_DE.UTF-8@euro", "zh_CN.UTF-8", "zh_CN.UTF-8"}, "de_DE", false},
        {{nullptr, nullptr, "zh_CN.UTF-8", "en_GB.UTF-8"}, "zh_CN", true},
        {{nullptr, nullptr, nullptr, nullptr}, "C", false},
        {{nullptr, nullptr, nullptr, "zh"}, "zh", true},
        {{nullptr, nullptr, nullptr, "zhx_YY"}, "zhx_YY", false},
    };
    for (const Case& c : cases) {
        LocaleEnv env(c.env);
        EXPECT_EQ(slang::FromEnvironment(), QString::fromLatin1(c.language));
        EXPECT_EQ(slang::IsSourceLanguage(slang::FromEnvironment()), c.source) << c.language;
    }
}

TEST(Language, UnderAChineseLocaleTheLayoutsAreShownAsWritten) {
    TestApp();
    LocaleEnv env({nullptr, nullptr, nullptr, "zh_CN.UTF-8"});
    // Install is expected to report "zh" here, meaning the window keeps its Chinese source texts
    // rather than loading a translation.
    ASSERT_EQ(slang::Install(QStringLiteral(KESTRUNE_QM_DIR)), "zh");
    int texts = 0;
    for (const QString& path : LayoutFiles()) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray xml = file.readAll();
        const auto raw = RawAttributes(xml);
        // Names, values and their order per element must survive the parser unchanged. Otherwise
        // the layouts would not be shown byte-exact.
        EXPECT_EQ(ParsedAttributes(xml), raw) << path.toStdString();
        for (const auto& element : raw)
            for (const auto& [key, value] : element) texts += HasHan(value) ? 1 : 0;
    }
    // Requiring more than 50 Han values keeps an empty or misplaced resource tree from passing
    // trivially.
    EXPECT_GT(texts, 50);  // the layouts were read
    EXPECT_EQ(TrText("window", "导出成功"), L"导出成功");
}

TEST(Language, UnderAnyOtherLocaleEveryLayoutTextIsTranslated) {
    TestApp();
    // The translation installed in the last pass ("C") is the one checked below. The LocaleEnv of
    // each pass is restored at the end of that pass, but the installed translation remains.
    for (const char* lang : {"en_US.UTF-8", "de_DE.UTF-8", "C"}) {
        LocaleEnv env({nullptr, nullptr, nullptr, lang});
        // No German translation yet: English stands in.
        ASSERT_EQ(slang::Install(QStringLiteral(KESTRUNE_QM_DIR)), "en") << lang;
    }
    int translated = 0;
    for (const QString& path : LayoutFiles()) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray xml = file.readAll();
        const SXmlNodePtr root = SXmlNode::Parse(xml);
        ASSERT_TRUE(root) << path.toStdString();
        const std::function<void(const SXmlNode&, const QString&)> walk =
            [&](const SXmlNode& node, const QString& parentTag) {
                for (const auto& [key, value] : node.attrs) {
                    // Only attributes that IsTextAttribute judges to be text, given the parent
                    // element's tag, are checked and counted.
                    if (!slang::IsTextAttribute(key, parentTag)) continue;
                    EXPECT_FALSE(HasHan(value))
                        << path.toStdString() << ": " << key.toStdString() << "=\""
                        << value.toStdString() << "\" has no English translation";
                    ++translated;
                }
                for (const auto& child : node.children) walk(*child, node.tag);
            };
        walk(*root, QString());
    }
    EXPECT_GT(translated, 50);
    EXPECT_EQ(TrText("window", "导出成功"), L"Export succeeded");
    // Without any translation file the source texts stay.
    LocaleEnv env({nullptr, nullptr, nullptr, "en_US.UTF-8"});
    // With no translation files Install falls back to "zh", and the English translation loaded
    // earlier no longer applies.
    EXPECT_EQ(slang::Install(QStringLiteral("/nonexistent")), "zh");
    EXPECT_EQ(TrText("window", "导出成功"), L"导出成功");
}

TEST(Language, QtsOwnDialogsFollowTheWindow) {
    TestApp();
    {
        LocaleEnv env({nullptr, nullptr, nullptr, "zh_CN.UTF-8"});
        slang::Install(QStringLiteral(KESTRUNE_QM_DIR));
        const QStringList buttons = FileDialogButtons();
        EXPECT_TRUE(buttons.contains(QStringLiteral("打开")))
            << buttons.join(',').toStdString() << " (is qt6-translations-l10n installed?)";
        EXPECT_TRUE(buttons.contains(QStringLiteral("取消"))) << buttons.join(',').toStdString();
    }
    LocaleEnv env({nullptr, nullptr, nullptr, "en_US.UTF-8"});
    slang::Install(QStringLiteral(KESTRUNE_QM_DIR));
    const QStringList buttons = FileDialogButtons();
    EXPECT_TRUE(buttons.contains(QStringLiteral("Open"))) << buttons.join(',').toStdString();
    EXPECT_TRUE(buttons.contains(QStringLiteral("Cancel"))) << buttons.join(',').toStdString();
}

TEST(Language, PlaceHoldersTakeTheirValuesInAnyOrder) {
    struct Case {
        const wchar_t* text;
        const wchar_t* first;
        const wchar_t* second;
        const wchar_t* expected;
    } cases[] = {
        {L"成功%1个，失败%2个", L"5", L"0", L"成功5个，失败0个"},
        {L"%2 failed of %1", L"7", L"2", L"2 failed of 7"},
        {L"%1 and %1 again, %2", L"a", L"b", L"a and a again, b"},
        {L"100% done: %1", L"x", L"y", L"100% done: x"},
        {L"no holders", L"a", L"b", L"no holders"},
    };
    // TrArg is applied twice, first with the first value and then with the second. For "%2 failed
    // of %1", 7 then 2 gives "2 failed of 7". Each occurrence of a holder is filled, a '%' without
    // a digit stays as it is, and text without holders is returned unchanged.
    for (const Case& c : cases)
        EXPECT_EQ(TrArg(TrArg(c.text, c.first), c.second), c.expected)
            << QString::fromWCharArray(c.text).toStdString();
}
