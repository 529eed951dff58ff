// The list at work in the real main window (offscreen), with the window's own
// workers: adding 1,000 files from one folder, the longest stall of the
// window thread while files load, while 100 photos are estimated and while
// they run as a batch, the estimate's cost against kestrune-cli at -j 1, and
// the memory taken by 10,000 listed entries. Prints one line per figure.
//
//   QT_QPA_PLATFORM=offscreen build/bench/ui/kestrune-list-bench

#include <Magick++.h>
#include <sys/resource.h>
#include <time.h>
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
#include <set>
#include <string>
#include <thread>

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

// The window thread's own cost of each event it handles (the outermost
// delivery, nested ones included): wall time and the thread's CPU time. The
// probe's gap also counts the time the thread waited for a core, which on a
// shared machine is mostly other programs; the CPU time is the program's.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        if (std::this_thread::get_id() != m_windowThread || m_depth > 0) {
            ++m_depth;
            const bool handled = QApplication::notify(receiver, event);
            --m_depth;
            return handled;
        }
        ++m_depth;
        const qint64 wall0 = m_clock.nsecsElapsed();
        const double cpu0 = ThreadCpuMs();
        const bool handled = QApplication::notify(receiver, event);
        const double cpu = ThreadCpuMs() - cpu0;
        const double wall = (m_clock.nsecsElapsed() - wall0) / 1e6;
        --m_depth;
        if (cpu > m_worstCpu) {
            m_worstCpu = cpu;
            if (std::getenv("KESTRUNE_BENCH_WHY"))
                std::fprintf(stderr, "worst event so far: %s type %d, %.1f ms CPU\n",
                             receiver->metaObject()->className(), static_cast<int>(event->type()),
                             cpu);
        }
        if (wall > m_worstWall) m_worstWall = wall;
        return handled;
    }
    void Start() {
        m_worstCpu = m_worstWall = 0;
        m_clock.start();
    }
    double WorstCpuMs() const { return m_worstCpu; }
    double WorstWallMs() const { return m_worstWall; }

private:
    static double ThreadCpuMs() {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
    }

    const std::thread::id m_windowThread = std::this_thread::get_id();
    int m_depth = 0;
    QElapsedTimer m_clock;
    double m_worstCpu = 0;
    double m_worstWall = 0;
};

// CPU time of this process and of its waited-for children, in seconds.
double ProcessCpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long RssKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// Serves the window's events until `done` holds. The window thread sleeps
// between events as in the program's own loop (a loop that only polls would
// keep one of the machine's cores from the workers being measured); a 10 ms
// timer makes sure `done` is looked at again.
bool WaitFor(const std::function<bool()>& done, int ms) {
    QDeadlineTimer deadline(ms);
    QTimer wake;
    wake.start(10);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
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

// Phases: "load" (1,000 files added and loaded), "estimate" (100 photos
// estimated, against kestrune-cli, then run as a batch), "many" (10,000
// files); all three when none is named.
int main(int argc, char** argv) {
    std::set<std::string> phases(argv + 1, argv + argc);
    const auto runs = [&](const char* phase) { return phases.empty() || phases.count(phase); };
    auto* timed = new TimedApplication(argc, argv);  // lives until exit
    auto* app = new SApplication(argc, argv);        // on the application above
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
    // Its data folder is chosen only here, so the process is prepared here.
    PrepareProcessForImages();
    StartImageLibrary();
    SetThumbLoader(MakeThumbLoader());
    stest::SetModalResponder([](SHostDialog& dialog) {
        if (dynamic_cast<SDlgOutPut*>(&dialog)) dialog.EndDialog(swm::IdCancel);
    });
    StallProbe probe;
    const auto start = [&] {
        probe.Start();
        timed->Start();
    };
    // The probe's largest gap, then the window thread's longest event in wall
    // and in its own CPU time.
    const auto stalls = [&] {
        const double gap = probe.StopMs();
        char text[160];
        std::snprintf(text, sizeof text,
                      "longest stall %.1f ms (longest event %.1f ms, of it %.1f ms CPU)", gap,
                      timed->WorstWallMs(), timed->WorstCpuMs());
        return std::string(text);
    };

    // 1,000 small pictures in one folder (hard links of one file).
    const fs::path many = root / "many";
    fs::create_directories(many);
    Photo(many / "p0.jpg", 0, 96, 64);
    for (int i = 1; i < 1000; ++i)
        fs::create_hard_link(many / "p0.jpg", many / ("p" + std::to_string(i) + ".jpg"));
    if (runs("load")) {
        Bench bench;
        QElapsedTimer t;
        t.start();
        start();
        bench.Ops().AddPickedFolders({many.wstring()});
        bench.dlg->repaint();
        QApplication::processEvents();
        std::printf("add 1,000 files from one folder, every row shown: %.0f ms (%zu rows)\n",
                    t.nsecsElapsed() / 1e6, bench.Rows().size());
        WaitFor([&] { return bench.AllLoaded(); }, 600000);
        std::printf("load 1,000 files: %.1f s, %s\n", Seconds(t), stalls().c_str());
        std::fflush(stdout);
    }

    // 100 photos: estimation and a batch.
    if (runs("estimate")) {
        const fs::path photos = root / "photos";
        fs::create_directories(photos);
        for (int i = 0; i < 100; ++i)
            Photo(photos / ("photo" + std::to_string(i) + ".jpg"), i, 1280, 960);
        Bench bench;
        bench.Ops().AddPickedFolders({photos.wstring()});
        WaitFor([&] { return bench.AllEstimated(); }, 1200000);
        WaitFor([&] { return !bench.dlg->Workers()->Estimator().IsEstimating(); }, 600000);
        int level = 40;
        const auto estimate = [&](double& cpu) {
            // A level not measured yet: every photo is compressed again.
            QElapsedTimer t;
            t.start();
            const double cpu0 = ProcessCpuSeconds(RUSAGE_SELF);
            start();
            EventArgs args;
            args.id = sevt::SliderPos;
            args.newSel = args.value = level;
            bench.dlg->FindChildByName(QStringLiteral("sb_quarlity"))->FireEvent(args);
            WaitFor([&] { return bench.AllEstimated(); }, 1200000);
            cpu = ProcessCpuSeconds(RUSAGE_SELF) - cpu0;
            std::printf("estimate 100 photos (1280x960) at level %d: %.1f s (CPU %.1f s), %s\n",
                        level, Seconds(t), cpu, stalls().c_str());
            std::fflush(stdout);
            return Seconds(t);
        };
        const auto cli = [&](double& cpu) {
            const fs::path cliOut = root / ("cli" + std::to_string(level));
            fs::create_directories(cliOut);
            const std::string command = std::string(KESTRUNE_CLI) + " -q -j 1 -l " +
                                        std::to_string(level) + " -o '" + cliOut.string() + "' '" +
                                        photos.string() + "'";
            QElapsedTimer t;
            t.start();
            const double cpu0 = ProcessCpuSeconds(RUSAGE_CHILDREN);
            const int rc = std::system(command.c_str());
            cpu = ProcessCpuSeconds(RUSAGE_CHILDREN) - cpu0;
            std::printf(
                "kestrune-cli -j 1 -l %d on the same photos: %.1f s (CPU %.1f s, exit %d)\n", level,
                Seconds(t), cpu, rc);
            std::fflush(stdout);
            return Seconds(t);
        };
        // Two rounds in the order estimate, tool, tool, estimate, so that a
        // change of the machine's load weighs on both sides alike.
        double estimateWall = 0, estimateCpu = 0, cliWall = 0, cliCpu = 0, cpu = 0;
        estimateWall += estimate(cpu);
        estimateCpu += cpu;
        cliWall += cli(cpu);
        cliCpu += cpu;
        level = 41;
        cliWall += cli(cpu);
        cliCpu += cpu;
        estimateWall += estimate(cpu);
        estimateCpu += cpu;
        std::printf("estimate / kestrune-cli -j 1: wall %.2f, CPU %.2f\n", estimateWall / cliWall,
                    estimateCpu / cliCpu);

        const fs::path out = root / "out";
        fs::create_directories(out);
        bench.dlg->FindChildByName(QStringLiteral("edit_output1"))->SetWindowText(out.wstring());
        QElapsedTimer t;
        t.restart();
        start();
        bench.dlg->FindChildByName(QStringLiteral("btn_start"))->FireCommand();
        std::printf("batch of 100 photos: %.1f s, %s\n", Seconds(t), stalls().c_str());
        std::fflush(stdout);
    }

    // 10,000 entries: adding them, then the memory they take once loaded.
    if (runs("many")) {
        const fs::path tenThousand = root / "ten-thousand";
        fs::create_directories(tenThousand);
        for (int i = 0; i < 10000; ++i)
            fs::create_hard_link(many / "p0.jpg", tenThousand / ("p" + std::to_string(i) + ".jpg"));
        Bench bench;
        const long before = RssKb();
        QElapsedTimer t;
        t.start();
        start();
        bench.Ops().AddPickedFolders({tenThousand.wstring()});
        QApplication::processEvents();
        std::printf("add 10,000 files: %.0f ms\n", t.nsecsElapsed() / 1e6);
        std::fflush(stdout);
        WaitFor([&] { return bench.AllLoaded(); }, 1200000);
        std::printf("10,000 loaded after %.1f s: memory +%.1f MB; %s\n", Seconds(t),
                    (RssKb() - before) / 1024.0, stalls().c_str());
    }
    stest::SetModalResponder(nullptr);
    std::error_code ec;
    fs::remove_all(root, ec);
    return 0;
}
