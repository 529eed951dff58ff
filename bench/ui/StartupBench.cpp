// Times the desktop program's start: from starting the process to the main
// window being shown (the program's debug line "main window shown", written
// right after the window is shown), over several starts; prints each time
// and the median. Each start gets a fresh data folder with its config.ini
// and its own runtime folder, and is ended once its window is up.
//   kestrune-startup-bench [PROGRAM [RUNS]]   (default: the built kestrune, 10 runs)
// Set QT_QPA_PLATFORM (offscreen) or run it on a display.

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// One start; milliseconds until the line appeared, or -1.
double StartOnce(const std::string& program, const std::string& home) {
    fs::remove_all(home);
    fs::create_directories(home + "/data/Kestrune/temp");
    fs::create_directories(home + "/run");
    chmod((home + "/run").c_str(), 0700);
    std::ofstream(home + "/data/Kestrune/config.ini", std::ios::binary)
        .write("\xFF\xFE[\0A\0p\0p\0]\0\r\0\n\0", 16);

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("XDG_DATA_HOME=", 0) && entry.rfind("XDG_RUNTIME_DIR=", 0) &&
            entry.rfind("HOME=", 0) && entry.rfind("KESTRUNE_DEBUG=", 0))
            env.push_back(entry);
    }
    env.push_back("XDG_DATA_HOME=" + home + "/data");
    env.push_back("XDG_RUNTIME_DIR=" + home + "/run");
    env.push_back("HOME=" + home);
    env.push_back("KESTRUNE_DEBUG=1");
    std::vector<char*> envp;
    for (std::string& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);

    int pipeFds[2];
    if (pipe(pipeFds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::string arg0 = program;
    char* argv[] = {arg0.data(), nullptr};
    pid_t pid = -1;
    const Clock::time_point start = Clock::now();
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (rc != 0) {
        close(pipeFds[0]);
        return -1;
    }

    double ms = -1;
    std::string seen;
    const Clock::time_point deadline = start + std::chrono::seconds(30);
    while (Clock::now() < deadline) {
        pollfd fd{pipeFds[0], POLLIN, 0};
        if (poll(&fd, 1, 100) <= 0) continue;
        char buffer[4096];
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        seen.append(buffer, static_cast<std::size_t>(n));
        if (seen.find("main window shown") != std::string::npos) {
            ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            break;
        }
    }
    close(pipeFds[0]);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    if (ms < 0)
        std::fprintf(stderr, "no window within 30 s; the program said:\n%s\n", seen.c_str());
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string program = argc > 1 ? argv[1] : KESTRUNE_PROGRAM;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") &&
        !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char pattern[] = "/tmp/kestrune-startup-bench-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const std::string home = pattern;

    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double ms = StartOnce(program, home + "/home");
        if (ms < 0) {
            fs::remove_all(home);
            return 1;
        }
        std::printf("start %2d: %7.1f ms\n", i + 1, ms);
        times.push_back(ms);
    }
    fs::remove_all(home);
    std::sort(times.begin(), times.end());
    const double median = runs % 2 ? times[runs / 2] : (times[runs / 2 - 1] + times[runs / 2]) / 2;
    std::printf(
        "process start to main window shown: median %.1f ms over %d starts "
        "(min %.1f, max %.1f)\n",
        median, runs, times.front(), times.back());
    return 0;
}
