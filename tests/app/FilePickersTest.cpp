// Where the pickers open: the add pickers where the user last picked from,
// else the desktop's Pictures folder, else home; the output-folder picker at
// the nearest folder that exists, so that it always has something to choose.
// Each case has its own home and configuration folders.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/main/CFilePickers.h"
#include "app/main/COutputFolder.h"
#include "platform/CFileIni.h"
#include "tests/app/ProgramTestApp.h"
#include "tests/tools/PrivateDataHome.h"

namespace {

namespace fs = std::filesystem;

class FilePickersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(StartProgramTestApp().uiDefLoaded);
        char pattern[] = "/tmp/kestrune-pickers-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        // The test program's private home (tests/tools/PrivateDataHome.h).
        m_savedHome = Env("HOME");
        m_savedConfig = Env("XDG_CONFIG_HOME");
        NewHome("home");
    }
    void TearDown() override {
        SetFilesPicker(nullptr);
        SetFoldersPicker(nullptr);
        CFileIni::SetGlobal(nullptr);
        setenv("HOME", m_savedHome.c_str(), 1);
        setenv("XDG_CONFIG_HOME", m_savedConfig.c_str(), 1);
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }

    // A fresh home with an empty configuration folder and config.ini, the
    // configuration file start-up publishes.
    void NewHome(const std::string& name) {
        m_home = m_root + "/" + name;
        fs::create_directories(m_home + "/.config");
        setenv("HOME", m_home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_home + "/.config").c_str(), 1);
        m_ini = std::make_unique<CFileIni>();
        m_ini->SetPath(Wide(m_home + "/config.ini"));
        m_ini->SetSection(appini::kSection);
        CFileIni::SetGlobal(m_ini.get());
    }
    void WriteUserDirs(const std::string& text) {
        std::ofstream(m_home + "/.config/user-dirs.dirs") << text;
    }
    static std::string Env(const char* name) {
        const char* value = std::getenv(name);
        return value ? value : "";
    }
    static std::wstring Wide(const std::string& path) {
        return QString::fromStdString(path).toStdWString();
    }
    static std::string Narrow(const std::wstring& path) {
        return QString::fromStdWString(path).toStdString();
    }
    static std::string DialogFolder(QFileDialog& dialog) {
        return dialog.directory().absolutePath().toStdString();
    }

    std::string m_root, m_home, m_savedHome, m_savedConfig;
    std::unique_ptr<CFileIni> m_ini;
};

// The start folder in each situation, and both add dialogs opening there.
TEST_F(FilePickersTest, AddPickersOpenWhereTheUserLastPickedElsePicturesElseHome) {
    const struct {
        const char* what;
        const char* userDirs;  // nullptr: no user-dirs.dirs at all
        bool picturesExist;
        const char* lastPicked;  // relative to home; nullptr: none kept
        bool lastExists;
        const char* expected;  // relative to home; "" is home itself
    } cases[] = {
        {"last picked exists", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", true, "photos/2024", true,
         "photos/2024"},
        {"last picked gone", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", true, "photos/2024", false,
         "Bilder"},
        {"no XDG file", nullptr, false, nullptr, false, ""},
        {"no XDG file, a Pictures folder by habit", nullptr, true, nullptr, false, ""},
        {"XDG Pictures set",
         "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
         "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         true, nullptr, false, "Bilder"},
        {"XDG Pictures named but missing", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", false, nullptr,
         false, ""},
        {"XDG Pictures switched off", "XDG_PICTURES_DIR=\"$HOME/\"\n", true, nullptr, false, ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NewHome("home" + std::to_string(++n));
        if (c.userDirs) WriteUserDirs(c.userDirs);
        if (c.picturesExist) {
            fs::create_directories(m_home + "/Bilder");
            fs::create_directories(m_home + "/Pictures");
        }
        if (c.lastPicked) {
            if (c.lastExists) fs::create_directories(m_home + "/" + c.lastPicked);
            m_ini->WriteString(appini::kPickFolder, Wide(m_home + "/" + c.lastPicked));
        }
        const std::string expected =
            std::string(c.expected).empty() ? m_home : m_home + "/" + c.expected;
        EXPECT_EQ(Narrow(PickerStartFolder()), expected);
        EXPECT_EQ(DialogFolder(*MakeFilesDialog(nullptr)), expected);
        EXPECT_EQ(DialogFolder(*MakeFoldersDialog(nullptr)), expected);
    }
}

// The folder of the first path picked is kept in config.ini; a cancelled
// pick keeps what was there.
TEST_F(FilePickersTest, PickingRemembersTheFolderPickedFrom) {
    const std::string shots = m_home + "/shots", albums = m_home + "/albums";
    fs::create_directories(shots);
    fs::create_directories(albums + "/summer");
    std::vector<std::wstring> files = {Wide(shots + "/a.jpg"), Wide(m_home + "/b.png")};
    SetFilesPicker([&](SHostWnd*) { return files; });
    SetFoldersPicker(
        [&](SHostWnd*) { return std::vector<std::wstring>{Wide(albums + "/summer")}; });

    EXPECT_EQ(PickFilePaths(nullptr), files);
    EXPECT_EQ(Narrow(PickerStartFolder()), shots);
    // Kept in the file, under the section of the program's settings.
    CFileIni reread;
    reread.SetPath(Wide(m_home + "/config.ini"));
    reread.SetSection(L"App");
    std::wstring kept;
    EXPECT_TRUE(reread.GetString(L"pickFolder", kept));
    EXPECT_EQ(Narrow(kept), shots);

    PickFolderPaths(nullptr);
    EXPECT_EQ(Narrow(PickerStartFolder()), albums);

    files.clear();  // cancelled
    PickFilePaths(nullptr);
    EXPECT_EQ(Narrow(PickerStartFolder()), albums);
}

// The default output folder need not exist yet; its picker opens at the
// nearest folder that does, where Choose can be pressed.
TEST_F(FilePickersTest, OutputPickerOpensAtTheNearestExistingFolder) {
    fs::create_directories(m_home + "/out/made");
    const struct {
        std::string given, expected;
    } cases[] = {
        {m_home + "/out/made", m_home + "/out/made"},
        {m_home + "/out/made/", m_home + "/out/made"},
        {m_home + "/Downloads", m_home},
        {m_home + "/out/gone/deeper", m_home + "/out"},
        {"", m_home},
        {"Downloads", m_home},  // a relative text names no folder
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(Narrow(NearestExistingFolder(Wide(c.given))), c.expected);
    }

    const std::unique_ptr<QFileDialog> dialog =
        MakeOutputFolderDialog(nullptr, Wide(m_home + "/Downloads"));
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->open();
    EXPECT_EQ(DialogFolder(*dialog), m_home);
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    QPushButton* choose = buttons->button(QDialogButtonBox::Open);
    ASSERT_NE(choose, nullptr);
    EXPECT_TRUE(choose->isEnabled());
    dialog->close();
}

}  // namespace
