// Start-up and teardown in order, with a stand-in main window: the
// installation check, the main window's set-up and its one 1035, frameState,
// the disk warning on the way, the clean-up of the previous run, and what is
// gone after the loop.

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <vector>

#include "app/startup/CAppStartup.h"
#include "app/startup/MainWindowStart.h"
#include "base/Text.h"
#include "batch/RunJournal.h"
#include "batch/ui/SDlgTip.h"
#include "platform/CSingleInstance.h"
#include "tests/app/startup/StartupTestSupport.h"
#include "ui/SHostWnd.h"

namespace {

// What the main window saw, kept after it is gone.
struct Seen {
    std::vector<unsigned> messages;
    int created = 0;
    bool visibleAt1035 = false;
    bool maximizedAt1035 = false;
    QRect geometryAt1035;
    IServiceExport* service = nullptr;
    bool destroyed = false;
};

// Records its messages and closes itself once start-up has handed it 1035.
class StandInMain : public SHostWnd {
public:
    StandInMain(IServiceExport& service, Seen& seen)
        : SHostWnd(QStringLiteral("LAYOUT:XML_MAINWND")), m_seen(seen) {
        seen.service = &service;
        ++seen.created;
    }
    ~StandInMain() override { m_seen.destroyed = true; }

protected:
    std::intptr_t ProcessWindowMessage(unsigned msg, std::uintptr_t w, std::intptr_t l,
                                       bool& handled) override {
        if (msg == swm::InitDialog || msg == kMsgAutoUpdateCheck) m_seen.messages.push_back(msg);
        if (msg == kMsgAutoUpdateCheck) {
            m_seen.visibleAt1035 = isVisible();
            m_seen.maximizedAt1035 = isMaximized();
            m_seen.geometryAt1035 = geometry();
            QTimer::singleShot(0, this, [this] { DestroyWindow(); });
        }
        return SHostWnd::ProcessWindowMessage(msg, w, l, handled);
    }

private:
    Seen& m_seen;
};

std::optional<std::uint64_t> PlentyOfSpace(const std::wstring&) { return 100ull << 30; }

class CAppStartupTest : public StartupTest {
protected:
    int RunStartup(Seen& seen, CDiskSpaceCheck::FreeBytesQuery freeBytes = PlentyOfSpace,
                   const std::wstring& defaultsDir = {}) {
        CStartupOptions options;
        options.defaultsDir = defaultsDir;
        options.makeMainWindow = [&seen](IServiceExport& service) {
            return std::make_unique<StandInMain>(service, seen);
        };
        options.freeBytes = std::move(freeBytes);
        options.messageBox = [this](const std::wstring& text) { m_boxes.push_back(text); };
        CAppStartup startup(std::move(options));
        const int code = startup.RunWith(StartupTestApp());
        m_globalAfter = CFileIni::Global();
        return code;
    }
    std::vector<std::wstring> m_boxes;
    CFileIni* m_globalAfter = reinterpret_cast<CFileIni*>(1);
};

// An installation that lost the data folder's defaults cannot make config.ini.
TEST_F(CAppStartupTest, MissingConfigAndDefaultsShowOnlyTheDamageTipAndEnd) {
    for (int answer : {swm::IdOk, swm::IdCancel}) {
        SCOPED_TRACE(answer);
        setenv("KESTRUNE_SETTING_WEB_WEBSITE", "https://kestrune.example/", 1);
        std::vector<std::wstring> opened;
        SetDesktopOpener([&](const std::wstring& address) {
            opened.push_back(address);
            return true;
        });
        int tips = 0;
        QString tip, describe;
        stest::SetModalResponder([&](SHostDialog& d) {
            ++tips;
            tip = d.FindChildByName("txt_tip")->GetWindowText();
            describe = d.FindChildByName("txt_describe")->GetWindowText();
            d.EndDialog(answer);
        });
        Seen seen;
        EXPECT_EQ(RunStartup(seen, PlentyOfSpace, Utf82Unicode(m_root + "/no-defaults/")), 0);
        unsetenv("KESTRUNE_SETTING_WEB_WEBSITE");
        EXPECT_EQ(tips, 1);
        EXPECT_EQ(tip, "当前软件文件损坏！");
        EXPECT_EQ(describe, "请重新下载并安装。");
        EXPECT_EQ(seen.created, 0);
        EXPECT_EQ(opened, answer == swm::IdOk
                              ? std::vector<std::wstring>{L"https://kestrune.example/"}
                              : std::vector<std::wstring>{});
    }
}

// A second user of a system-wide installation: no data folder at all. The
// program makes it from the shipped defaults and starts as usual.
TEST_F(CAppStartupTest, FirstStartMakesTheDataFolderFromTheShippedDefaults) {
    namespace fs = std::filesystem;
    fs::remove_all(DataDir());
    int tips = 0;
    stest::SetModalResponder([&](SHostDialog& d) {
        ++tips;
        d.EndDialog(swm::IdCancel);
    });
    Seen seen;
    EXPECT_EQ(RunStartup(seen), 0);
    EXPECT_EQ(tips, 0);
    EXPECT_EQ(seen.created, 1);
    EXPECT_TRUE(fs::is_directory(DataDir() + "temp"));
    std::ifstream config(DataDir() + "config.ini", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(config), {}};
    EXPECT_TRUE(bytes.starts_with("\xFF\xFE")) << "config.ini is not UTF-16LE";
}

TEST_F(CAppStartupTest, MainWindowIsInitialisedCentredShownThenAskedOnceToCheckUpdates) {
    WriteConfig();
    int tips = 0;
    stest::SetModalResponder([&](SHostDialog& d) {
        ++tips;
        d.EndDialog(1);
    });
    Seen seen;
    EXPECT_EQ(RunStartup(seen), 0);
    EXPECT_EQ(tips, 0);
    EXPECT_EQ(seen.created, 1);
    EXPECT_EQ(seen.messages, (std::vector<unsigned>{swm::InitDialog, kMsgAutoUpdateCheck}));
    EXPECT_TRUE(seen.visibleAt1035);
    EXPECT_FALSE(seen.maximizedAt1035);
    // Centred on the work area; a window larger than the area keeps its top
    // left inside it.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect at = seen.geometryAt1035;
    if (at.width() <= area.width())
        EXPECT_LE(std::abs(at.center().x() - area.center().x()), 1);
    else
        EXPECT_EQ(at.left(), area.left());
    if (at.height() <= area.height())
        EXPECT_LE(std::abs(at.center().y() - area.center().y()), 1);
    else
        EXPECT_EQ(at.top(), area.top());
    EXPECT_NE(seen.service, nullptr);
    EXPECT_TRUE(m_boxes.empty());
    // Teardown: the window and the configuration accessor are gone.
    EXPECT_TRUE(seen.destroyed);
    EXPECT_EQ(m_globalAfter, nullptr);
}

TEST_F(CAppStartupTest, FrameStateChoosesMaximisedOrNormal) {
    const std::pair<std::u16string, bool> cases[] = {
        {u"max", true}, {u"normal", false}, {u"", false}, {u"MAX ", false}};
    for (const auto& [state, maximized] : cases) {
        SCOPED_TRACE(std::string(state.begin(), state.end()));
        WriteConfig(state);
        Seen seen;
        EXPECT_EQ(RunStartup(seen), 0);
        EXPECT_EQ(seen.maximizedAt1035, maximized);
    }
    // A file cut in the middle of the key, and bytes that are no text at all:
    // no value, a normal window, no crash.
    const std::string truncated("\xFF\xFE[\0A\0p\0p\0]\0\r\0\n\0f\0r\0a\0m\0", 25);
    const std::string garbage =
        std::string("\x00\xFF\xFE\x01\x80\x81", 6) + "frameState" + std::string("\x00=max\xC3", 6);
    for (const std::string& bytes : {truncated, garbage}) {
        std::ofstream(DataDir() + "config.ini", std::ios::binary | std::ios::trunc) << bytes;
        Seen seen;
        EXPECT_EQ(RunStartup(seen), 0);
        EXPECT_FALSE(seen.maximizedAt1035);
        EXPECT_EQ(seen.created, 1);
    }
}

TEST_F(CAppStartupTest, LowDiskWarnsOnTheWayAndStartUpGoesOn) {
    WriteConfig();
    QString tip;
    stest::SetModalResponder([&](SHostDialog& d) {
        tip = d.FindChildByName("txt_tip")->GetWindowText();
        d.EndDialog(swm::IdCancel);
    });
    Seen seen;
    EXPECT_EQ(
        RunStartup(seen, [](const std::wstring&) { return std::optional<std::uint64_t>(1024); }),
        0);
    EXPECT_TRUE(tip.startsWith("磁盘( ")) << tip.toStdString();
    EXPECT_TRUE(tip.endsWith(" )剩余空间过小！")) << tip.toStdString();
    EXPECT_EQ(seen.created, 1);
}

TEST_F(CAppStartupTest, PreviousRunsFilesAreClearedAndSubFoldersKept) {
    WriteConfig();
    namespace fs = std::filesystem;
    for (const char* dir : {"temp", "zip", "dng"}) {
        fs::create_directories(DataDir() + dir + "/keep");
        std::ofstream(DataDir() + dir + "/left.jpg") << "x";
    }
    fs::create_directories(DataDir() + "magick");
    std::ofstream(DataDir() + "magick/magick-123") << "x";
    std::ofstream(DataDir() + "magick/other") << "x";
    Seen seen;
    EXPECT_EQ(RunStartup(seen), 0);
    for (const char* dir : {"temp", "zip", "dng"}) {
        EXPECT_FALSE(fs::exists(DataDir() + dir + "/left.jpg")) << dir;
        EXPECT_TRUE(fs::is_directory(DataDir() + dir + "/keep")) << dir;
    }
    EXPECT_FALSE(fs::exists(DataDir() + "magick/magick-123"));
    EXPECT_TRUE(fs::exists(DataDir() + "magick/other"));
}

// A window killed during its batch left an empty reserved output (its
// journal says so); the next start removes it, and only it.
TEST_F(CAppStartupTest, AKilledBatchsReservedOutputGoesAtTheNextStart) {
    WriteConfig();
    namespace fs = std::filesystem;
    const fs::path out = fs::path(m_root) / "out";
    fs::create_directories(out);
    const std::string reserved = (out / "photo.jpg").string();
    const std::string users = (out / "users-own-empty.jpg").string();
    std::ofstream(reserved).close();
    std::ofstream(users).close();
    {
        fs::create_directories(DataDir() + "temp/window");
        RunJournal killed;
        JournalState state;
        bool busy = false;
        std::string error;
        ASSERT_TRUE(killed.Open(DataDir() + "temp/window/journal", true, state, busy, error));
        FileIdentity identity;
        ASSERT_TRUE(IdentityOf(reserved, identity));
        killed.Reserved(reserved, identity);
    }  // the journal stays as the killed window left it
    Seen seen;
    EXPECT_EQ(RunStartup(seen), 0);
    EXPECT_FALSE(fs::exists(reserved));
    EXPECT_TRUE(fs::exists(users));
}

TEST_F(CAppStartupTest, UnusableServiceModuleIsReportedAndTheBuiltInServes) {
    WriteConfig();
    setenv("KESTRUNE_SETTING_SERVICE_MODULE", "/nonexistent/libmaker.so", 1);
    Seen seen;
    EXPECT_EQ(RunStartup(seen), 0);
    unsetenv("KESTRUNE_SETTING_SERVICE_MODULE");
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(m_boxes[0].find(L"/nonexistent/libmaker.so"), std::wstring::npos);
    EXPECT_EQ(seen.created, 1);
}

// A later start that finds the lock held by a copy that does not answer (its
// window thread hung, or it is stuck in a crash) says so instead of ending
// silently with 0.
TEST_F(CAppStartupTest, LaterStartFacingASilentFirstCopySaysSo) {
    const std::string run = m_root + "/run";
    std::filesystem::create_directories(run);
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string keep = saved ? saved : "";
    setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
    for (bool listening : {true, false}) {
        SCOPED_TRACE(listening);
        // Holds the lock in this process; its socket is never served.
        CSingleInstance silent;
        ASSERT_EQ(silent.Acquire(), CSingleInstance::Result::First);
        if (!listening) std::filesystem::remove(Unicode2Utf8(silent.SocketPath()));

        CStartupOptions options;
        bool windowMade = false;
        options.makeMainWindow = [&](IServiceExport&) -> std::unique_ptr<SHostWnd> {
            windowMade = true;
            return nullptr;
        };
        std::vector<std::wstring> boxes;
        options.messageBox = [&](const std::wstring& text) { boxes.push_back(text); };
        CAppStartup startup(std::move(options));
        int argc = 1;
        char name[] = "kestrune";
        char* argv[] = {name, nullptr};
        EXPECT_EQ(startup.Run(argc, argv), 1);
        EXPECT_EQ(boxes, std::vector<std::wstring>{kFirstCopyNotAnswering});
        EXPECT_FALSE(windowMade);
    }
    if (saved)
        setenv("XDG_RUNTIME_DIR", keep.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
