#include "tools/kestrune-cli/CliSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <thread>

#include "model/Naming.h"
#include "tools/kestrune-cli/RunFolder.h"

namespace {

std::atomic<bool> g_interrupted{false};

std::mutex g_runFolderMutex;
std::string g_runFolder;  // Guarded by g_runFolderMutex; empty when none

int g_signalPipe[2] = {-1, -1};

// The only work done in the signal handler: pass the signal on to the
// watcher thread through a pipe (async-signal-safe).
extern "C" void OnSignal(int sig) {
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(sig);
    (void)!write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

void WatchSignals() {
    for (int count = 0;;) {
        unsigned char byte = 0;
        const ssize_t n = read(g_signalPipe[0], &byte, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        if (++count == 1) {
            g_interrupted = true;
            std::fputs(
                "\nkestrune-cli: stopping after the images in progress (Ctrl-C again quits at "
                "once)\n",
                stderr);
            continue;
        }
        DropReservationsInFlight();
        {
            std::lock_guard<std::mutex> lock(g_runFolderMutex);
            if (!g_runFolder.empty()) RemoveRunFolder(g_runFolder);
        }
        // End as the signal ends a program, so a shell sees why.
        const int sig = byte;
        std::signal(sig, SIG_DFL);
        raise(sig);
        _exit(128 + sig);
    }
}

}  // namespace

void StartSignalWatcher() {
    if (pipe2(g_signalPipe, O_CLOEXEC) != 0) return;  // then signals keep their default
    std::thread(WatchSignals).detach();
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool Interrupted() { return g_interrupted.load(); }

void RemoveOnQuit(const std::string& runFolder) {
    std::lock_guard<std::mutex> lock(g_runFolderMutex);
    g_runFolder = runFolder;
}
