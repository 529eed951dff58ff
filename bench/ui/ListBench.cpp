// The list at work in the real main window (offscreen), with the window's own
// workers: adding 1,000 files from one folder, the longest stall of the
// window thread while files load, while 100 photos are estimated and while
// they run as a batch, the estimate's cost against kestrune-cli at -j 1, and
// the memory taken by 10,000 listed entries. Prints one line per figure.
//
//   QT_QPA_PLATFORM=offscreen build/bench/ui/kestrune-list-bench

#include <Magick++.h>
#include <unistd.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/CMainDlg.h"
#include "app/controls/RegisterControls.h"
#include "app/main/CListWorkers.h"
#include "app/service/CBuiltinService.h"
#include "batch/ui/CAdapterFileList.h"
#include "batch/ui/SDlgOutPut.h"
#include "engine/MagickSetup.h"
#include "engine/ThumbLoader.h"
#include "platform/CAppPath.h"
#include "ui/SApplication.h"
#include "ui/SHostDialog.h"
#include "ui/STestHooks.h"
#include "ui/SThumbLoader.h"

namespace fs = std::filesystem;

namespace {

// The largest gap between two ticks of a 5 ms timer on the window thread.
class StallProbe {
public:
    StallProbe() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            if (m_last >= 0) m_worst = std::max(m_worst, now - m_last);
            m_last = now;
        });
    }
    void Start() {
        m_worst = 0;
        m_last = -1;
        m_clock.start();
        m_timer.start(5);
    }
    double StopMs() {
        m_timer.stop();
        return m_worst / 1e6;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = -1;
    qint64 m_worst = 0;
};

long RssKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

bool WaitFor(const std::function<bool()>& done, int ms) {
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void Photo(const fs::path& path, int i, size_t width, size_t height) {
    Magick::Image image(Magick::Geometry(width, height),
                        Magick::ColorRGB((i % 7) / 7.0, (i % 5) / 5.0, (i % 3) / 3.0));
    image.addNoise(Magick::GaussianNoise);
    image.quality(92);
    image.write(path.string());
}

class Bench {
public:
    Bench() {
        dlg = std::make_unique<CMainDlg>(service);
        dlg->Create();
        dlg->SendMessage(swm::InitDialog);
        dlg->ShowWindow(swm::SwShowNormal);
        QApplication::processEvents();
    }
    ~Bench() {
        dlg->SendMessage(swm::Close);
        WaitFor([this] { return !dlg->IsWindow(); }, 600000);
        dlg.reset();
        // The closed main window asked the application to end; clear that
        // for the next window's modal loops.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
    CImgListOps& Ops() { return dlg->Workers()->Ops(); }
    const std::vector<FileRow>& Rows() { return dlg->FileAdapter().Rows(); }
    bool AllLoaded() {
        for (const FileRow& row : Rows())
            if (row.state != 1) return false;
        return true;
    }
    bool AllEstimated() {
        for (const FileRow& row : Rows())
            if (row.state != 1 || row.estimateText == kRowEstimatingText) return false;
        return true;
    }

    CBuiltinService service;
    std::unique_ptr<CMainDlg> dlg;
};

double Seconds(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e9; }

}  // namespace

int main(int argc, char** argv) {
    auto* app = new SApplication(argc, argv);  // lives until exit
    RegisterControls(*app);
    app->LoadUIDef();
    char pattern[] = "/tmp/kestrune-list-bench-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const fs::path root = pattern;
    // A private data folder, never the user's.
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    for (const std::wstring& dir : {CAppPath::GetDataDir(), CAppPath::GetTempDir(),
                                    CAppPath::GetZipDir(), CAppPath::GetDngDir()})
        CAppPath::EnsureDir(dir);
    StartImageLibrary();
    SetThumbLoader(MakeThumbLoader());
    stest::SetModalResponder([](SHostDialog& dialog) {
        if (dynamic_cast<SDlgOutPut*>(&dialog)) dialog.EndDialog(swm::IdCancel);
    });
    StallProbe probe;

    // 1,000 small pictures in one folder (hard links of one file).
    const fs::path many = root / "many";
    fs::create_directories(many);
    Photo(many / "p0.jpg", 0, 96, 64);
    for (int i = 1; i < 1000; ++i)
        fs::create_hard_link(many / "p0.jpg", many / ("p" + std::to_string(i) + ".jpg"));
    {
        Bench bench;
        QElapsedTimer t;
        t.start();
        probe.Start();
        bench.Ops().AddPickedFolders({many.wstring()});
        bench.dlg->repaint();
        QApplication::processEvents();
        std::printf("add 1,000 files from one folder, every row shown: %.0f ms (%zu rows)\n",
                    t.nsecsElapsed() / 1e6, bench.Rows().size());
        WaitFor([&] { return bench.AllLoaded(); }, 600000);
        std::printf("load 1,000 files: %.1f s, longest window-thread stall %.1f ms\n", Seconds(t),
                    probe.StopMs());
    }

    // 100 photos: estimation and a batch.
    const fs::path photos = root / "photos";
    fs::create_directories(photos);
    for (int i = 0; i < 100; ++i)
        Photo(photos / ("photo" + std::to_string(i) + ".jpg"), i, 1280, 960);
    {
        Bench bench;
        bench.Ops().AddPickedFolders({photos.wstring()});
        WaitFor([&] { return bench.AllEstimated(); }, 1200000);
        WaitFor([&] { return !bench.dlg->Workers()->Estimator().IsEstimating(); }, 600000);
        // A level not measured yet: every photo is compressed again.
        QElapsedTimer t;
        t.start();
        probe.Start();
        EventArgs args;
        args.id = sevt::SliderPos;
        args.newSel = args.value = 40;
        bench.dlg->FindChildByName(QStringLiteral("sb_quarlity"))->FireEvent(args);
        WaitFor([&] { return bench.AllEstimated(); }, 1200000);
        const double estimate = Seconds(t);
        std::printf("estimate 100 photos (1280x960) at level 40: %.1f s, longest stall %.1f ms\n",
                    estimate, probe.StopMs());

        const fs::path cliOut = root / "cli";
        fs::create_directories(cliOut);
        const std::string cli = std::string(KESTRUNE_CLI) + " -q -j 1 -l 40 -o '" +
                                cliOut.string() + "' '" + photos.string() + "'";
        t.restart();
        const int rc = std::system(cli.c_str());
        const double cliSeconds = Seconds(t);
        std::printf("kestrune-cli -j 1 -l 40 on the same photos: %.1f s (exit %d); ratio %.2f\n",
                    cliSeconds, rc, estimate / cliSeconds);

        const fs::path out = root / "out";
        fs::create_directories(out);
        bench.dlg->FindChildByName(QStringLiteral("edit_output1"))->SetWindowText(out.wstring());
        t.restart();
        probe.Start();
        bench.dlg->FindChildByName(QStringLiteral("btn_start"))->FireCommand();
        std::printf("batch of 100 photos: %.1f s, longest stall %.1f ms\n", Seconds(t),
                    probe.StopMs());
    }

    // Memory: 10,000 entries listed (rows, entries, tasks; the loads queued).
    const fs::path tenThousand = root / "ten-thousand";
    fs::create_directories(tenThousand);
    for (int i = 0; i < 10000; ++i)
        fs::create_hard_link(many / "p0.jpg", tenThousand / ("p" + std::to_string(i) + ".jpg"));
    {
        Bench bench;
        const long before = RssKb();
        QElapsedTimer t;
        t.start();
        bench.Ops().AddPickedFolders({tenThousand.wstring()});
        QApplication::processEvents();
        std::printf("add 10,000 files: %.0f ms; memory +%.1f MB listed\n", t.nsecsElapsed() / 1e6,
                    (RssKb() - before) / 1024.0);
        WaitFor([&] { return bench.AllLoaded(); }, 1200000);
        std::printf("10,000 loaded after %.1f s: memory +%.1f MB\n", Seconds(t),
                    (RssKb() - before) / 1024.0);
    }
    stest::SetModalResponder(nullptr);
    std::error_code ec;
    fs::remove_all(root, ec);
    return 0;
}
