/*
 * Starts programs from an argument vector with posix_spawnp. Spawn converts each argument to bytes
 * and hands back the errno value of a failed start. RunProgram then waits for the exit code, while
 * StartProgram leaves a detached thread to reap the child. CommandLineText only formats the vector
 * for display.
 */
#include "platform/Spawn.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <thread>

#include "base/FilePath.h"

extern char** environ;

namespace {

// Pairs the file-action list's init with its destroy, so each return from Spawn frees it.
struct FileActions {
    posix_spawn_file_actions_t actions;
    FileActions() { posix_spawn_file_actions_init(&actions); }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
};

// Starts the program; 0 and *pid on success, else an errno value.
int Spawn(const std::vector<std::wstring>& argv, SpawnOutput output, pid_t* pid) {
    // An empty vector or program name is reported as "not found".
    if (argv.empty() || argv.front().empty()) return ENOENT;
    std::vector<std::string> args;
    args.reserve(argv.size());
    for (const std::wstring& arg : argv) {
        std::string bytes;
        // A file name that is not UTF-8 goes as the bytes it has on disk.
        if (!NarrowFileName(arg, bytes)) return EILSEQ;
        // An argument cannot hold a NUL: it would silently cut the text short.
        if (bytes.find('\0') != std::string::npos) return EINVAL;
        args.push_back(std::move(bytes));
    }
    // The pointers point into `args`, which must outlive the posix_spawnp call below.
    std::vector<char*> pointers;
    for (std::string& arg : args) pointers.push_back(arg.data());
    pointers.push_back(nullptr);

    FileActions files;
    // Hidden replaces the child's descriptors 0, 1 and 2 with /dev/null; Inherit leaves the
    // caller's in place.
    if (output == SpawnOutput::Hidden) {
        posix_spawn_file_actions_addopen(&files.actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&files.actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files.actions, 2, "/dev/null", O_WRONLY, 0);
    }
    // posix_spawnp returns 0 or an error number rather than setting errno, and searches $PATH when
    // the name holds no '/'; the child gets this process's environment.
    return posix_spawnp(pid, pointers[0], &files.actions, nullptr, pointers.data(), environ);
}

// Retries waits cut short by a signal. Example: a child killed by signal 9 gives 128 + 9 = 137;
// any other failure gives -1.
int WaitExitCode(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace

SpawnResult RunProgram(const std::vector<std::wstring>& argv, SpawnOutput output) {
    SpawnResult result;
    pid_t pid = 0;
    result.error = Spawn(argv, output, &pid);
    if (result.error != 0) return result;
    result.started = true;
    result.exitCode = WaitExitCode(pid);
    return result;
}

int StartProgram(const std::vector<std::wstring>& argv, SpawnOutput output) {
    pid_t pid = 0;
    const int error = Spawn(argv, output, &pid);
    if (error != 0) return error;
    // Reap it when it ends so no zombie is left behind.
    std::thread([pid] { WaitExitCode(pid); }).detach();
    return 0;
}

// Quotes an argument that is empty or holds a blank, tab or '"', escaping each '"' with a
// backslash. Example: say "hi" becomes "say \"hi\"".
std::wstring CommandLineText(const std::vector<std::wstring>& argv) {
    std::wstring line;
    for (const std::wstring& arg : argv) {
        if (!line.empty()) line += L' ';
        const bool quote = arg.empty() || arg.find_first_of(L" \t\"") != std::wstring::npos;
        if (!quote) {
            line += arg;
            continue;
        }
        line += L'"';
        for (wchar_t c : arg) {
            if (c == L'"') line += L'\\';
            line += c;
        }
        line += L'"';
    }
    return line;
}
