// The toolkit's own dialogs speak the window's language: with the catalogues
// installed for it, Qt's file dialog reads 打开 and 取消, not Open and Cancel.

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QRegularExpression>

#include "app/startup/QtTranslations.h"
#include "tests/app/startup/StartupTestSupport.h"

TEST(QtTranslations, FileDialogsSpeakTheWindowsLanguage) {
    StartupTestApp();
    const auto buttons = [] {
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        auto* box = dialog.findChild<QDialogButtonBox*>();
        if (!box) return QStringList();
        QStringList texts;
        // Without the mnemonic: "&Open", "打开(&O)".
        for (QAbstractButton* button : box->buttons())
            texts << button->text().remove(QRegularExpression(QStringLiteral("\\(&\\w\\)|&")));
        texts.sort();
        return texts;
    };
    EXPECT_EQ(WindowLocale().name(), QStringLiteral("zh_CN"));
    const QStringList before = buttons();
    EXPECT_TRUE(before.contains(QStringLiteral("Open"))) << before.join(',').toStdString();

    ASSERT_TRUE(InstallQtTranslations()) << "is qt6-translations-l10n installed?";
    const QStringList after = buttons();
    EXPECT_TRUE(after.contains(QStringLiteral("打开"))) << after.join(',').toStdString();
    EXPECT_TRUE(after.contains(QStringLiteral("取消"))) << after.join(',').toStdString();
}
