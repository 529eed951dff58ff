// The list at work in the real main window, with its own workers and real
// pictures: adding a folder through the folder picker, the estimates and
// their cache, the batch run against kestrune-cli, a stop, one export,
// removal and clearing, drops of file URLs, and closing while the workers
// are busy. Dialogs are answered through the window layer's test hook.

#include <Magick++.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDropEvent>
#include <QFileDialog>
#include <QListView>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>

#include "MainWndTestSupport.h"
#include "app/main/CFileListController.h"
#include "app/main/CFilePickers.h"
#include "app/main/CListWorkers.h"
#include "app/main/CListWorkflow.h"
#include "app/main/CLoadingOverlay.h"
#include "app/main/COutputFolder.h"
#include "batch/CBatchTotal.h"
#include "batch/OutputPath.h"
#include "batch/ui/CAdapterFileList.h"
#include "batch/ui/SDlgOutPut.h"
#include "batch/ui/SDlgProgress.h"
#include "batch/ui/SDlgTip.h"
#include "engine/MagickSetup.h"
#include "engine/ThumbLoader.h"
#include "platform/CAppPath.h"
#include "platform/CFileIni.h"
#include "platform/DesktopOpen.h"
#include "tests/tools/ProgramRun.h"
#include "ui/SHostDialog.h"
#include "ui/SImageWnd.h"
#include "ui/SItemPanel.h"
#include "ui/SListView.h"
#include "ui/SSliderBar.h"
#include "ui/STabCtrl.h"
#include "ui/STestHooks.h"
#include "ui/SThumbLoader.h"
#include "ui/testing/STestInput.h"

using namespace mainwndtest;
namespace fs = std::filesystem;

namespace {

const std::string kSub = "Kestrune图片压缩软件";

void MakePhoto(const fs::path& path, const char* colour, size_t width = 320, size_t height = 240) {
    Magick::Image image(Magick::Geometry(width, height), Magick::Color(colour));
    image.addNoise(Magick::GaussianNoise);
    image.quality(97);
    image.write(path.string());
}

// A one-pixel PNG with only the chunks the picture needs, as an optimiser
// leaves it: nothing can make it smaller.
void MakeBareDot(const fs::path& path) {
    Magick::Image image(Magick::Geometry(1, 1), Magick::Color("navy"));
    image.defineValue("png", "exclude-chunks", "all");
    image.write(path.string());
}

void WriteText(const fs::path& path) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("not a picture\n", f);
    std::fclose(f);
}

// Output file name -> size.
std::map<std::string, uintmax_t> Listing(const fs::path& folder) {
    std::map<std::string, uintmax_t> files;
    if (!fs::exists(folder)) return files;
    for (const auto& e : fs::directory_iterator(folder))
        files[e.path().filename().string()] = e.is_regular_file() ? e.file_size() : 0;
    return files;
}

// What the result dialog should say of a run that wrote every file of
// `written` from the sources in `sources` (a folder: its pictures at the top
// and one level down; or one file).
QString WrittenTotal(const fs::path& sources, const fs::path& written) {
    uint64_t before = 0, after = 0;
    if (fs::is_regular_file(sources)) {
        before = fs::file_size(sources);
    } else {
        for (const auto& e : fs::recursive_directory_iterator(sources))
            if (e.is_regular_file() && e.path().extension() != ".txt" &&
                e.path().extension() != ".md")
                before += e.file_size();
    }
    for (const auto& [name, bytes] : Listing(written)) after += bytes;
    CBatchTotal total;
    total.AddRow(before, static_cast<int64_t>(after));
    return QString::fromStdWString(total.Text(CBatchTotal::Kind::Written));
}

bool WaitUntil(const std::function<bool()>& done, int ms = 60000) {
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

int FilesIn(const std::wstring& dir) {
    int n = 0;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(fs::path(dir), ec))
        if (e.is_regular_file()) ++n;
    return n;
}

// The super-user may write into a read-only folder. Without the two
// capabilities that allow it, the calling thread and the threads it starts
// meet the folder's permissions like anyone else; the destructor gives them
// back to the calling thread. Nothing to drop for other users.
class WithoutPermissionOverride {
public:
    WithoutPermissionOverride() {
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        if (syscall(SYS_capget, &m_header, m_saved) != 0) return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            reduced[cap / 32].effective &= ~(1u << (cap % 32));
        m_dropped = syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~WithoutPermissionOverride() {
        if (m_dropped) syscall(SYS_capset, &m_header, m_saved);
    }
    WithoutPermissionOverride(const WithoutPermissionOverride&) = delete;
    WithoutPermissionOverride& operator=(const WithoutPermissionOverride&) = delete;

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
    bool m_dropped = false;
};

// A full disk, for the whole process: from Fill() on, writing a byte into any
// file fails (the kernel's file-size limit of 0; its signal is ignored, so a
// write returns an error as on a full disk). The destructor lifts it.
class FullDisk {
public:
    FullDisk() { getrlimit(RLIMIT_FSIZE, &m_saved); }
    ~FullDisk() {
        if (!m_full) return;
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    void Fill() {
        if (m_full) return;
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = m_saved;
        none.rlim_cur = 0;
        m_full = setrlimit(RLIMIT_FSIZE, &none) == 0;
    }

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = SIG_DFL;
    bool m_full = false;
};

// Every file under `folder`: relative name -> bytes.
std::map<std::string, std::string> Contents(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        files[fs::relative(e.path(), folder).string()] =
            std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

// The real workflow, with a probe on the run's messages.
class ProbeWorkflow : public IListWorkflow {
public:
    ProbeWorkflow(CMainDlg& dlg, IServiceExport& service) : real(dlg, service) {}
    CListWorkflow real;
    std::function<void(int)> onImageDone;
    std::vector<int> imagesDone;

    void RegisterDropTargets(SHostWnd& host) override { real.RegisterDropTargets(host); }
    void PickFiles() override { real.PickFiles(); }
    void PickFolders() override { real.PickFolders(); }
    void StartRequested() override { real.StartRequested(); }
    bool ExportOne(int index) override { return real.ExportOne(index); }
    void OnImageDone(int index) override {
        imagesDone.push_back(index);
        real.OnImageDone(index);
        if (onImageDone) onImageDone(index);
    }
    void OnRunDone(int count) override { real.OnRunDone(count); }
};

struct Shown {
    std::string kind;  // tip, progress, result
    QString text;      // tip: its line; result: title
    QString detail;    // result: detail; tip: describe
    QString total;     // result: the sizes before and after, when shown
    bool success = false;
    int batch = -1;
};

class ListWorkflowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(StartApp());
        static const bool started = [] {
            PrepareProcessForImages();
            StartImageLibrary();
            SetThumbLoader(MakeThumbLoader());
            return true;
        }();
        ASSERT_TRUE(started);
        for (const std::wstring& dir : {CAppPath::GetDataDir(), CAppPath::GetTempDir(),
                                        CAppPath::GetZipDir(), CAppPath::GetDngDir()})
            ASSERT_TRUE(CAppPath::EnsureDir(dir));
        char pattern[] = "/tmp/kestrune-flow-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        previousOpener = SetDesktopOpener([this](const std::wstring& what) {
            opened.push_back(what);
            return true;
        });
        previousFiles = SetFilesPicker([this](SHostWnd*) { return pickFiles; });
        previousFolders = SetFoldersPicker([this](SHostWnd*) { return pickFolders; });
        stest::SetModalResponder([this](SHostDialog& dialog) { Answer(dialog); });
    }
    void TearDown() override {
        if (dlg && dlg->IsWindow()) {
            dlg->SendMessage(swm::Close);
            WaitUntil([this] { return !dlg->IsWindow(); });
        }
        dlg.reset();
        workflow.reset();
        stest::SetModalResponder(nullptr);
        SetDesktopOpener(previousOpener);
        SetFilesPicker(previousFiles);
        SetFoldersPicker(previousFolders);
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    void Answer(SHostDialog& dialog) {
        Shown shown;
        if (auto* tip = dynamic_cast<SDlgTip*>(&dialog)) {
            shown.kind = "tip";
            shown.text = tip->FindChildByName(QStringLiteral("txt_tip"))->GetWindowText();
            if (SWindow* describe = tip->FindChildByName(QStringLiteral("txt_describe")))
                shown.detail = describe->GetWindowText();
            shows.push_back(shown);
            AnswerByClick(dialog, tipAnswer == swm::IdOk ? "btn_ok" : "btn_no", tipAnswer);
            return;
        }
        if (auto* result = dynamic_cast<SDlgOutPut*>(&dialog)) {
            shown.kind = "result";
            shown.text = result->FindChildByName(QStringLiteral("flush_str1"))->GetWindowText();
            shown.detail = result->FindChildByName(QStringLiteral("flush_str2"))->GetWindowText();
            SWindow* total = result->FindChildByName(QStringLiteral("flush_str3"));
            if (total->IsVisible()) shown.total = total->GetWindowText();
            shown.success = result->success();
            shown.batch = result->batch() ? 1 : 0;
            shows.push_back(shown);
            AnswerByClick(dialog, "btn_dir_ok", swm::IdOk);  // 打开文件夹
            return;
        }
        if (auto* progress = dynamic_cast<SDlgProgress*>(&dialog)) {
            shown.kind = "progress";
            shown.batch = progress->batch();
            shows.push_back(shown);
            return;  // runs until the run ends or the test stops it
        }
        dialog.EndDialog(swm::IdCancel);
    }

    // A user's click on the dialog's button; a button that cannot be clicked
    // fails the test (and the dialog is ended so that the test goes on).
    static void AnswerByClick(SHostDialog& dialog, const char* button, int code) {
        if (stest::Click(dialog, QString::fromLatin1(button))) return;
        ADD_FAILURE() << "the dialog's " << button << " cannot be clicked";
        dialog.EndDialog(code);
    }

    void Open() {
        // A main window destroyed earlier asked the application to end, which
        // keeps every later modal loop from running: a short application
        // loop clears that.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        dlg = std::make_unique<CMainDlg>(service);
        workflow = std::make_unique<ProbeWorkflow>(*dlg, service);
        dlg->SetWorkflow(workflow.get());
        ASSERT_TRUE(dlg->Create());
        dlg->SendMessage(swm::InitDialog);
        dlg->ShowWindow(swm::SwShowNormal);
        QApplication::processEvents();
        ASSERT_NE(dlg->Workers(), nullptr);
        dlg->Workers()->Estimator().SetMeasure(
            [this](CImgCompressor& compressor, int index, const PreZipTask& task, int level) {
                ++compressions;
                return CPreZipManager::MeasureWithEngine(compressor, index, task, level);
            });
    }
    void SetOutput(const fs::path& folder) {
        dlg->FindChildByName(QStringLiteral("edit_output1"))->SetWindowText(folder.wstring());
    }
    // A real click at the named control; false when a user could not press it.
    bool Click(const char* name) { return stest::Click(*dlg, QString::fromLatin1(name)); }
    bool ClickRow(int row, const char* cell) {
        SItemPanel* panel =
            dlg->FindChildByName2<SListView>(QStringLiteral("lv_test1"))->GetItemPanel(row);
        return panel && stest::Click(panel->FindChildByName(QString::fromLatin1(cell)));
    }
    // A click on the slider's rail where it means `level`.
    bool ClickLevel(int level) {
        auto* slider = dlg->FindChildByName2<SSliderBar>(QStringLiteral("sb_quarlity"));
        for (int x = 0; x < slider->width(); ++x) {
            const QPoint at(x, slider->height() / 2);
            if (slider->ValueFromPoint(at) == level && !slider->ThumbRect().contains(at))
                return stest::Click(slider, at);
        }
        return false;
    }
    const std::vector<FileRow>& Rows() { return dlg->FileAdapter().Rows(); }
    bool AllEstimated() {
        if (Rows().empty()) return false;
        for (const FileRow& row : Rows())
            if (row.state != 1 || row.estimateText == kRowEstimatingText) return false;
        return true;
    }
    std::vector<std::wstring> Estimates() {
        std::vector<std::wstring> out;
        for (const FileRow& row : Rows()) out.push_back(row.estimateText);
        return out;
    }
    int MainPage() {
        return dlg->FindChildByName2<STabCtrl>(QStringLiteral("tab_main"))->GetCurSel();
    }
    std::vector<Shown> Of(const std::string& kind) {
        std::vector<Shown> found;
        for (const Shown& s : shows)
            if (s.kind == kind) found.push_back(s);
        return found;
    }

    // A folder of five photos (one PNG), two text files at the top and a
    // nested folder with one more photo and one more text file.
    fs::path MakeSources() {
        const fs::path src = root / "photos";
        fs::create_directories(src / "nested");
        MakePhoto(src / "alps.jpg", "olive");
        MakePhoto(src / "beach.jpg", "skyblue");
        MakePhoto(src / "city.png", "firebrick", 200, 150);
        MakePhoto(src / "dunes.bmp", "tan", 240, 160);
        WriteText(src / "notes.txt");
        WriteText(src / "readme.md");
        MakePhoto(src / "nested" / "elk.jpg", "darkgreen");
        WriteText(src / "nested" / "list.txt");
        return src;
    }

    fs::path root;
    FakeService service;
    std::unique_ptr<CMainDlg> dlg;
    std::unique_ptr<ProbeWorkflow> workflow;
    std::vector<std::wstring> pickFiles, pickFolders, opened;
    std::vector<Shown> shows;
    int tipAnswer = swm::IdOk;
    std::atomic<int> compressions{0};
    DesktopOpener previousOpener;
    PathsPicker previousFiles, previousFolders;
};

TEST_F(ListWorkflowTest, AFolderRunsLikeTheCommandLineToolAndStopsAfterTheImageInProgress) {
    Open();
    const fs::path src = MakeSources();

    // Add: five pictures among eight files.
    pickFolders = {src.wstring()};
    ASSERT_TRUE(Click("btn_addFolder"));
    ASSERT_EQ(Rows().size(), 5u);
    ASSERT_EQ(Of("tip").size(), 1u);
    EXPECT_EQ(Of("tip")[0].text, QStringLiteral("选中的文件夹中有3个不支持的文件！"));
    EXPECT_EQ(MainPage(), 1);

    // Every estimate; then another level and back: the first sizes return
    // without compressing again.
    ASSERT_TRUE(WaitUntil([this] { return AllEstimated(); }));
    ASSERT_TRUE(WaitUntil([this] { return !dlg->Workers()->Estimator().IsEstimating(); }));
    const std::vector<std::wstring> atFive = Estimates();
    const int firstWalk = compressions.load();
    EXPECT_EQ(firstWalk, 5);
    ASSERT_TRUE(ClickLevel(60));
    ASSERT_TRUE(WaitUntil([this] { return AllEstimated(); }));
    ASSERT_TRUE(WaitUntil([this] { return !dlg->Workers()->Estimator().IsEstimating(); }));
    EXPECT_EQ(compressions.load(), firstWalk + 5);
    ASSERT_TRUE(ClickLevel(5));
    ASSERT_TRUE(WaitUntil([this] { return AllEstimated(); }));
    ASSERT_TRUE(WaitUntil([this] { return !dlg->Workers()->Estimator().IsEstimating(); }));
    EXPECT_EQ(Estimates(), atFive);
    EXPECT_EQ(compressions.load(), firstWalk + 5);

    // The whole list, compared with kestrune-cli at the same level.
    const fs::path out = root / "out";
    fs::create_directories(out);
    SetOutput(out);
    shows.clear();
    ASSERT_TRUE(Click("btn_start"));
    ASSERT_EQ(Of("progress").size(), 1u);
    EXPECT_EQ(Of("progress")[0].batch, 1);
    ASSERT_EQ(Of("result").size(), 1u);
    EXPECT_EQ(Of("result")[0].text, QStringLiteral("导出成功"));
    EXPECT_EQ(Of("result")[0].detail, QStringLiteral("成功5个，失败0个"));
    EXPECT_TRUE(Of("result")[0].success);
    EXPECT_EQ(Of("result")[0].total, WrittenTotal(src, out / kSub));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(QString::fromStdWString(opened[0]).toStdString(), (out / kSub).string());
    EXPECT_EQ(workflow->imagesDone, (std::vector<int>{0, 1, 2, 3, 4}));

    const fs::path cliOut = root / "cli";
    fs::create_directories(cliOut);
    const programrun::Outcome cli = programrun::Run(
        {KESTRUNE_CLI, "-q", "-j", "1", "-l", "5", "-o", cliOut.string(), src.string()}, {},
        root.string());
    ASSERT_EQ(cli.exitCode, 0) << cli.err;
    const auto windowFiles = Listing(out / kSub);
    EXPECT_EQ(windowFiles.size(), 5u);
    EXPECT_EQ(windowFiles, Listing(cliOut / kSub));

    // A stop asked while the second of five images is reported: that image
    // counts, the other three are never started.
    const fs::path stopped = root / "stopped";
    fs::create_directories(stopped);
    SetOutput(stopped);
    shows.clear();
    workflow->onImageDone = [this](int index) {
        if (index != 1) return;
        SDlgProgress* progress = workflow->real.Runner().Progress();
        ASSERT_NE(progress, nullptr);
        EXPECT_TRUE(stest::Click(*progress, QStringLiteral("btn_no")));
    };
    ASSERT_TRUE(Click("btn_start"));
    workflow->onImageDone = nullptr;
    ASSERT_TRUE(WaitUntil([this] { return !Of("result").empty(); }));
    ASSERT_EQ(Of("tip").size(), 1u);
    EXPECT_EQ(Of("tip")[0].text, QStringLiteral("当前有图片正在转换，"));
    EXPECT_EQ(Of("tip")[0].detail, QStringLiteral("是否停止转换？"));
    EXPECT_EQ(Of("result")[0].detail, QStringLiteral("成功2个，失败3个"));
    EXPECT_EQ(Listing(stopped / kSub).size(), 2u);
    EXPECT_FALSE(dlg->Loading()->IsShown());

    // One row: its own progress look and the one-image result.
    const fs::path single = root / "single";
    fs::create_directories(single);
    SetOutput(single);
    shows.clear();
    opened.clear();
    ASSERT_TRUE(ClickRow(2, "btn_out"));
    ASSERT_EQ(Of("progress").size(), 1u);
    EXPECT_EQ(Of("progress")[0].batch, 0);
    ASSERT_EQ(Of("result").size(), 1u);
    EXPECT_EQ(Of("result")[0].text, QStringLiteral("导出成功"));
    EXPECT_EQ(Of("result")[0].detail, QString());
    const auto one = Listing(single / kSub);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(Of("result")[0].total,
              WrittenTotal(fs::path(dlg->List().At(2).srcPath), single / kSub));
    EXPECT_EQ(one.begin()->second, windowFiles.at(one.begin()->first));
    EXPECT_EQ(dlg->Settings().exportIndex, -1);
    EXPECT_FALSE(dlg->OnItemExport(-1));

    // Remove two rows, then clear the rest.
    ASSERT_TRUE(ClickRow(0, "btn_remove"));
    ASSERT_TRUE(ClickRow(0, "btn_remove"));
    EXPECT_EQ(dlg->List().Count(), 3);
    EXPECT_EQ(Rows().size(), 3u);
    ASSERT_TRUE(Click("btn_empty"));
    ASSERT_TRUE(WaitUntil([this] { return dlg->List().Count() == 0; }));
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(MainPage(), 0);

    // The sources are untouched.
    EXPECT_EQ(FilesIn(src.wstring()), 8);
}

// A user's journey by mouse alone: six pictures through the empty page's
// add button, a click on the second row (its preview shows), the level
// pulled on the slider, the output folder picked, the batch run, the result
// read and its 打开文件夹 pressed.
TEST_F(ListWorkflowTest, AUsersJourneyByMouse) {
    Open();
    const fs::path src = root / "six";
    fs::create_directories(src);
    // Sizes differ, so that each row's preview tells which row it is.
    const std::vector<std::pair<std::string, std::pair<size_t, size_t>>> pictures = {
        {"a.jpg", {320, 240}}, {"b.png", {200, 150}},  {"c.bmp", {240, 160}},
        {"d.tif", {300, 120}}, {"e.webp", {160, 160}}, {"f.gif", {280, 200}}};
    pickFiles.clear();
    for (const auto& [name, size] : pictures) {
        MakePhoto(src / name, "teal", size.first, size.second);
        pickFiles.push_back((src / name).wstring());
    }
    ASSERT_TRUE(Click("imgcanvas_add"));
    ASSERT_EQ(Rows().size(), 6u);
    ASSERT_TRUE(WaitUntil([this] { return AllEstimated(); }));
    EXPECT_TRUE(shows.empty());

    ASSERT_TRUE(ClickRow(1, "txt_size"));
    EXPECT_EQ(dlg->Settings().srcPath, (src / "b.png").wstring());
    auto* preview = dlg->FindChildByName2<SImageWnd>(QStringLiteral("img_preview"));
    ASSERT_NE(preview->GetImage(), nullptr);
    EXPECT_EQ(preview->GetImage()->Size(), QSize(200, 150));  // row 2's picture, unscaled

    ASSERT_TRUE(ClickLevel(30));
    EXPECT_EQ(dlg->Settings().effectLevel, 30);
    EXPECT_EQ(dlg->FindChildByName(QStringLiteral("text_quarlity"))->GetWindowText(),
              QStringLiteral("30"));
    ASSERT_TRUE(WaitUntil([this] { return AllEstimated(); }));

    const fs::path out = root / "out";
    fs::create_directories(out);
    const FolderPicker previousPicker =
        SetFolderPicker([&out](SHostWnd*, const std::wstring&) { return out.wstring(); });
    ASSERT_TRUE(Click("btn_selectOutpath"));
    SetFolderPicker(previousPicker);
    EXPECT_EQ(dlg->FindChildByName(QStringLiteral("edit_output1"))->GetWindowText(),
              QString::fromStdWString(out.wstring()));

    ASSERT_TRUE(Click("btn_start"));
    ASSERT_EQ(Of("result").size(), 1u);
    EXPECT_EQ(Of("result")[0].detail, QStringLiteral("成功6个，失败0个"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(QString::fromStdWString(opened[0]).toStdString(), (out / kSub).string());
    EXPECT_EQ(Listing(out / kSub).size(), 6u);
}

// The total beside the list's title, as a user reads it: pictures added
// with the file button, their estimates in; the level moved on the slider
// (every estimate is stale at once, and the new ones are held back here to
// see it); the new level's sizes; and back, from the cache.
TEST_F(ListWorkflowTest, TheListTotalFollowsTheEstimatesAndTheLevel) {
    Open();
    // Measuring at level 60 waits until the test lets it go (or for two
    // minutes at most, so that a failed test never hangs the worker).
    struct Gate {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
        void Open() {
            {
                std::lock_guard<std::mutex> lock(mutex);
                open = true;
            }
            opened.notify_all();
        }
    };
    const auto gate = std::make_shared<Gate>();
    dlg->Workers()->Estimator().SetMeasure(
        [gate](CImgCompressor& compressor, int index, const PreZipTask& task, int level) {
            if (level == 60) {
                std::unique_lock<std::mutex> lock(gate->mutex);
                gate->opened.wait_for(lock, std::chrono::minutes(2), [&] { return gate->open; });
            }
            return CPreZipManager::MeasureWithEngine(compressor, index, task, level);
        });
    struct OpenAtEnd {
        std::shared_ptr<Gate> gate;
        ~OpenAtEnd() { gate->Open(); }
    } openAtEnd{gate};

    const fs::path src = root / "three";
    fs::create_directories(src);
    MakePhoto(src / "a.jpg", "olive", 400, 300);
    MakePhoto(src / "b.png", "skyblue", 200, 150);
    MakePhoto(src / "c.bmp", "tan", 240, 160);
    pickFiles = {(src / "a.jpg").wstring(), (src / "b.png").wstring(), (src / "c.bmp").wstring()};
    SWindow* total = dlg->FindChildByName(QStringLiteral("text_batchTotal"));
    EXPECT_FALSE(total->IsVisible());
    ASSERT_TRUE(Click("btn_addFile"));

    // The sizes on disk against the estimator's own numbers at `level`.
    const auto expected = [&](int level) {
        CBatchTotal sum;
        for (int i = 0; i < dlg->List().Count(); ++i) {
            const fs::path source(dlg->List().At(i).srcPath);
            sum.AddRow(fs::file_size(source), dlg->Workers()->Estimator().Get(i).sizes[level]);
        }
        return QString::fromStdWString(sum.Text());
    };
    const auto settled = [this] {
        return WaitUntil(
            [this] { return AllEstimated() && !dlg->Workers()->Estimator().IsEstimating(); });
    };
    ASSERT_TRUE(settled());
    const QString atFive = total->GetWindowText();
    EXPECT_TRUE(total->IsVisible());
    EXPECT_EQ(atFive, expected(5));
    EXPECT_TRUE(atFive.startsWith(QStringLiteral("≈ "))) << atFive.toStdString();
    EXPECT_FALSE(atFive.endsWith(QStringLiteral("…"))) << atFive.toStdString();

    ASSERT_TRUE(ClickLevel(60));
    EXPECT_EQ(total->GetWindowText(), QStringLiteral("≈ …"));
    gate->Open();
    ASSERT_TRUE(settled());
    const QString atSixty = total->GetWindowText();
    EXPECT_EQ(atSixty, expected(60));
    EXPECT_NE(atSixty, atFive);

    ASSERT_TRUE(ClickLevel(5));
    ASSERT_TRUE(settled());
    EXPECT_EQ(total->GetWindowText(), atFive);

    // An emptied list shows no total.
    ASSERT_TRUE(Click("btn_empty"));
    ASSERT_TRUE(WaitUntil([this] { return dlg->List().Count() == 0; }));
    EXPECT_FALSE(total->IsVisible());
}

// The output options, clicked as a user clicks them: off at first, kept in
// config.ini, and applied by the window's batch. A result that would not be
// smaller keeps its source's bytes and its row says so; a folder's images
// keep their sub-folders, with names unique per sub-folder.
TEST_F(ListWorkflowTest, OutputOptionsAreClickedKeptAndApplied) {
    CFileIni ini;
    ini.SetPath((root / "config.ini").wstring());
    ini.SetSection(appini::kSection);
    CFileIni::SetGlobal(&ini);
    struct Unpublish {
        ~Unpublish() { CFileIni::SetGlobal(nullptr); }
    } unpublish;
    auto stored = [&ini](const wchar_t* key) {
        std::wstring value;
        ini.GetString(key, value);
        return value;
    };
    auto checked = [this](const char* box) {
        return dlg->FindChildByName(QString::fromLatin1(box))->IsChecked();
    };

    Open();
    const fs::path src = root / "mixed";
    fs::create_directories(src / "sub");
    MakeBareDot(src / "dot.png");                     // cannot shrink
    MakePhoto(src / "photo.png", "olive", 300, 200);  // shrinks
    MakeBareDot(src / "sub" / "dot.png");
    MakePhoto(src / "sub" / "tiny.gif", "teal", 4, 4);  // grows as JPEG
    pickFolders = {src.wstring()};
    ASSERT_TRUE(Click("btn_addFolder"));
    ASSERT_EQ(Rows().size(), 4u);
    ASSERT_TRUE(WaitUntil([this] { return AllEstimated(); }));
    const std::wstring kept = kRowKeptSourceText;
    for (const std::wstring& estimate : Estimates()) EXPECT_NE(estimate, kept);

    // The settings panel shows with the list.
    for (const char* box : {"chk_neverLarger", "chk_keepStructure", "chk_stripLocation"})
        EXPECT_FALSE(checked(box)) << box;
    ASSERT_TRUE(Click("chk_neverLarger"));
    ASSERT_TRUE(Click("chk_keepStructure"));
    EXPECT_TRUE(checked("chk_neverLarger"));
    EXPECT_TRUE(dlg->Settings().neverLarger);
    EXPECT_TRUE(dlg->Settings().keepStructure);
    EXPECT_FALSE(dlg->Settings().stripLocation);
    EXPECT_EQ(stored(appini::kNeverLarger), L"1");
    EXPECT_EQ(stored(appini::kKeepStructure), L"1");
    EXPECT_EQ(stored(appini::kStripLocation), L"");
    // The rows whose result would not be smaller say so at once.
    EXPECT_EQ(Estimates(), (std::vector<std::wstring>{kept, Rows()[1].estimateText, kept, kept}));
    EXPECT_NE(Rows()[1].estimateText, kept);

    const fs::path out = root / "out";
    fs::create_directories(out);
    SetOutput(out);
    ASSERT_TRUE(Click("btn_start"));
    ASSERT_EQ(Of("result").size(), 1u);
    EXPECT_EQ(Of("result")[0].detail, QStringLiteral("成功4个，失败0个"));
    const fs::path written = out / kSub;
    EXPECT_EQ(Listing(written),
              (std::map<std::string, uintmax_t>{{"dot.png", fs::file_size(src / "dot.png")},
                                                {"photo.png", fs::file_size(written / "photo.png")},
                                                {"sub", 0}}));
    EXPECT_LT(fs::file_size(written / "photo.png"), fs::file_size(src / "photo.png"));
    EXPECT_EQ(
        Listing(written / "sub"),
        (std::map<std::string, uintmax_t>{{"dot.png", fs::file_size(src / "sub" / "dot.png")},
                                          {"tiny.gif", fs::file_size(src / "sub" / "tiny.gif")}}));
    for (const char* name : {"dot.png", "sub/dot.png", "sub/tiny.gif"})
        EXPECT_EQ(programrun::Slurp((written / name).string()),
                  programrun::Slurp((src / name).string()))
            << name;
    // After the run the rows still say what was written.
    EXPECT_EQ(Estimates()[3], kept);

    // Off again: the rows show sizes, and the file says so.
    ASSERT_TRUE(Click("chk_neverLarger"));
    EXPECT_FALSE(dlg->Settings().neverLarger);
    EXPECT_EQ(stored(appini::kNeverLarger), L"0");
    for (const std::wstring& estimate : Estimates()) {
        EXPECT_NE(estimate, kept);
        EXPECT_FALSE(estimate.empty());
    }

    // The next window starts with what was kept.
    dlg->SendMessage(swm::Close);
    ASSERT_TRUE(WaitUntil([this] { return !dlg->IsWindow(); }));
    dlg.reset();
    workflow.reset();
    Open();
    EXPECT_FALSE(checked("chk_neverLarger"));
    EXPECT_TRUE(checked("chk_keepStructure"));
    EXPECT_TRUE(dlg->Settings().keepStructure);
    EXPECT_FALSE(dlg->Settings().neverLarger);
}

TEST_F(ListWorkflowTest, StartWithAnEmptyListDoesNothingAndWhileLoadingAsksToWait) {
    Open();
    EXPECT_TRUE(Click("btn_start"));
    EXPECT_TRUE(shows.empty());

    const fs::path src = MakeSources();
    pickFiles = {(src / "alps.jpg").wstring(), (src / "notes.txt").wstring(),
                 (src / "beach.jpg").wstring()};
    EXPECT_TRUE(Click("btn_addFile"));
    ASSERT_EQ(Of("tip").size(), 1u);
    EXPECT_EQ(Of("tip")[0].text, QStringLiteral("有1个不支持的文件格式无法载入！"));
    ASSERT_EQ(dlg->List().Count(), 2);
    // The loads are queued: the run waits for them.
    ASSERT_TRUE(dlg->Workers()->Events().IsBusy());
    shows.clear();
    EXPECT_TRUE(Click("btn_start"));
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(shows[0].text, QStringLiteral("请等待文件加载完成后重试！"));

    // Picking the same file again adds nothing and reports nothing.
    shows.clear();
    pickFiles = {(src / "alps.jpg").wstring()};
    EXPECT_TRUE(Click("btn_addFile"));
    EXPECT_TRUE(shows.empty());
    EXPECT_EQ(dlg->List().Count(), 2);
}

TEST_F(ListWorkflowTest, AFailedSingleExportLeadsToCustomerService) {
    setenv("KESTRUNE_SETTING_WEB_CUSTOMERSERVICE", "https://kestrune.example/chat", 1);
    Open();
    const fs::path src = root / "bad";
    fs::create_directories(src);
    MakePhoto(src / "good.jpg", "olive");
    pickFiles = {(src / "good.jpg").wstring()};
    EXPECT_TRUE(Click("btn_addFile"));
    ASSERT_TRUE(WaitUntil([this] { return AllEstimated(); }));
    // The source goes bad after it was listed.
    {
        std::FILE* f = std::fopen((src / "good.jpg").c_str(), "w");
        std::fputs("truncated", f);
        std::fclose(f);
    }
    const fs::path out = root / "out";
    fs::create_directories(out);
    SetOutput(out);
    EXPECT_TRUE(dlg->OnItemExport(0));
    ASSERT_EQ(Of("result").size(), 1u);
    EXPECT_EQ(Of("result")[0].text, QStringLiteral("导出失败"));
    EXPECT_FALSE(Of("result")[0].success);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], L"https://kestrune.example/chat");
    // No empty reserved file is left behind.
    EXPECT_TRUE(Listing(out / kSub).empty());
}

// The output side going bad while the window runs: the disk fills after the
// second of five images, and an output folder nobody may write into. Each
// image fails alone and says so in its row, the run goes on, nothing partial
// is left behind, the sources stay as they were, and the summary counts true.
TEST_F(ListWorkflowTest, AFullDiskOrAReadOnlyOutputFolderFailsEachImageAlone) {
    Open();
    const fs::path src = MakeSources();
    pickFolders = {src.wstring()};
    EXPECT_TRUE(Click("btn_addFolder"));
    ASSERT_TRUE(WaitUntil([this] { return AllEstimated(); }));
    ASSERT_TRUE(WaitUntil([this] { return !dlg->Workers()->Estimator().IsEstimating(); }));
    const auto sources = Contents(src);
    const auto failedRows = [this] {
        std::vector<int> failed;
        for (size_t i = 0; i < Rows().size(); ++i)
            if (Rows()[i].estimateText == kRowFailedText) failed.push_back(static_cast<int>(i));
        return failed;
    };

    const fs::path full = root / "full";
    fs::create_directories(full);
    SetOutput(full);
    shows.clear();
    {
        FullDisk disk;
        workflow->onImageDone = [&disk](int index) {
            if (index == 1) disk.Fill();
        };
        EXPECT_TRUE(Click("btn_start"));
        workflow->onImageDone = nullptr;
    }
    ASSERT_EQ(Of("result").size(), 1u);
    EXPECT_EQ(Of("result")[0].text, QStringLiteral("导出成功"));
    EXPECT_EQ(Of("result")[0].detail, QStringLiteral("成功2个，失败3个"));
    const auto written = Listing(full / kSub);
    EXPECT_EQ(written.size(), 2u);
    for (const auto& [name, size] : written) {
        Magick::Image picture;
        EXPECT_NO_THROW(picture.read((full / kSub / name).string())) << name << " is incomplete";
    }
    EXPECT_EQ(failedRows(), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(Contents(src), sources);

    const fs::path readOnly = root / "read-only";
    fs::create_directories(readOnly);
    ASSERT_EQ(chmod(readOnly.c_str(), 0555), 0);
    SetOutput(readOnly);
    shows.clear();
    {
        WithoutPermissionOverride asAnyUser;
        EXPECT_TRUE(Click("btn_start"));
    }
    chmod(readOnly.c_str(), 0755);
    ASSERT_EQ(Of("result").size(), 1u);
    EXPECT_EQ(Of("result")[0].text, QStringLiteral("导出失败"));
    EXPECT_EQ(Of("result")[0].detail, QStringLiteral("成功0个，失败5个"));
    EXPECT_FALSE(Of("result")[0].success);
    EXPECT_TRUE(fs::is_empty(readOnly));
    EXPECT_EQ(failedRows(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(Contents(src), sources);
}

// Drops from a file manager: a text/uri-list of file URLs, percent-encoded,
// with a name far longer than 260 characters, on the empty page.
TEST_F(ListWorkflowTest, DroppedFileUrlsAreDecodedAndAdded) {
    Open();
    const fs::path src = root / "drop zone" / std::string(120, 'd') / std::string(120, 'e');
    fs::create_directories(src);
    const fs::path photo = src / (std::string(150, 'p') + " 照片.jpg");
    MakePhoto(photo, "olive", 80, 60);
    WriteText(src / "x.txt");
    ASSERT_GT(photo.string().size(), 400u);

    auto drop = [this](SWindow* target, const QList<QUrl>& urls) {
        ASSERT_NE(target, nullptr);
        QMimeData mime;
        mime.setUrls(urls);
        EXPECT_TRUE(mime.hasFormat(QStringLiteral("text/uri-list")));
        const QPoint at(5, 5);
        QDragEnterEvent enter(at, Qt::LinkAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        EXPECT_TRUE(enter.isAccepted());
        EXPECT_EQ(enter.dropAction(), Qt::LinkAction);
        QDropEvent dropEvent(at, Qt::LinkAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropEvent);
        QApplication::processEvents();
    };
    ASSERT_EQ(MainPage(), 0);
    const QUrl fileUrl = QUrl::fromLocalFile(QString::fromStdString(photo.string()));
    ASSERT_TRUE(fileUrl.toEncoded().contains("%20"));
    drop(dlg->FindChildByID(2002), {fileUrl});
    ASSERT_EQ(dlg->List().Count(), 1);
    EXPECT_EQ(dlg->List().At(0).srcPath, QString::fromStdString(photo.string()).toStdWString());
    EXPECT_EQ(MainPage(), 1);
    EXPECT_TRUE(shows.empty());

    // A folder and an unsupported file on the list: the folder's report.
    drop(dlg->FindChildByName(QStringLiteral("lv_test1")),
         {QUrl::fromLocalFile(QString::fromStdString((src / "x.txt").string())),
          QUrl::fromLocalFile(QString::fromStdString(src.string()))});
    ASSERT_EQ(Of("tip").size(), 1u);
    EXPECT_EQ(Of("tip")[0].text, QStringLiteral("该目录下有2个不支持的文件！"));
    EXPECT_EQ(dlg->List().Count(), 1);

    // Nothing but a web address: refused, nothing added, nothing shown.
    shows.clear();
    drop(dlg->GetRoot(), {QUrl(QStringLiteral("https://example.com/a.jpg"))});
    EXPECT_TRUE(shows.empty());
    EXPECT_EQ(dlg->List().Count(), 1);
}

// The folder picker is Qt's own dialog with several folders selectable.
TEST_F(ListWorkflowTest, TheFolderDialogAnswersSeveralFolders) {
    fs::create_directories(root / "one");
    fs::create_directories(root / "two");
    fs::create_directories(root / "three");
    const std::unique_ptr<QFileDialog> dialog = MakeFoldersDialog(nullptr);
    dialog->setDirectory(QString::fromStdString(root.string()));
    dialog->open();
    auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->selectionMode(), QAbstractItemView::ExtendedSelection);
    dialog->selectFile(QStringLiteral("one"));
    ASSERT_TRUE(WaitUntil([&] { return view->model()->rowCount(view->rootIndex()) == 3; }, 5000));
    view->selectAll();
    QApplication::processEvents();
    std::set<std::string> chosen;
    for (const QString& path : dialog->selectedFiles()) chosen.insert(path.toStdString());
    EXPECT_EQ(chosen, (std::set<std::string>{(root / "one").string(), (root / "three").string(),
                                             (root / "two").string()}));
    dialog->close();

    const QStringList filters = FilePickerFilters();
    ASSERT_EQ(filters.size(), 5);
    EXPECT_EQ(filters[0], QStringLiteral("ALL (*)"));
    EXPECT_TRUE(filters[1].contains(QStringLiteral("*.heic")));
    EXPECT_TRUE(filters[1].contains(QStringLiteral("*.jpg")));
    EXPECT_EQ(filters[2], QStringLiteral("JPG (*.jpg *.jpeg)"));
}

// Closing while the workers are busy ends cleanly: nothing hangs, nothing
// is left in the temp and estimate folders.
TEST_F(ListWorkflowTest, ClosingWhileLoadingEstimatingOrRunningEndsCleanly) {
    for (const char* phase : {"loading", "estimating", "running"}) {
        SCOPED_TRACE(phase);
        shows.clear();
        Open();
        const fs::path src = MakeSources();
        pickFolders = {src.wstring()};
        EXPECT_TRUE(Click("btn_addFolder"));
        if (std::string(phase) == "estimating") {
            ASSERT_TRUE(WaitUntil([this] { return !dlg->Workers()->Events().IsBusy(); }));
        }
        if (std::string(phase) == "running") {
            ASSERT_TRUE(WaitUntil([this] { return !dlg->Workers()->Events().IsBusy(); }));
            SetOutput(root / "out");
            workflow->onImageDone = [this](int index) {
                if (index == 0) dlg->SendMessage(swm::Close);
            };
            EXPECT_TRUE(Click("btn_start"));
            workflow->onImageDone = nullptr;
        } else {
            dlg->SendMessage(swm::Close);
        }
        ASSERT_TRUE(WaitUntil([this] { return !dlg->IsWindow(); }));
        EXPECT_TRUE(Of("result").empty());
        dlg.reset();
        workflow.reset();
        EXPECT_EQ(FilesIn(CAppPath::GetTempDir()), 0);
        EXPECT_EQ(FilesIn(CAppPath::GetZipDir()), 0);
        fs::remove_all(src);
        fs::remove_all(root / "out");
    }
}

}  // namespace
