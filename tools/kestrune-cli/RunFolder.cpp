#include "tools/kestrune-cli/RunFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/Text.h"
#include "platform/CAppPath.h"

namespace {

constexpr char kLockName[] = "lock";
constexpr char kJournalName[] = "journal";
// A folder younger than this without a lock file may belong to a run that is
// just starting.
constexpr time_t kStartGraceSeconds = 600;

}  // namespace

void RemoveRunFolder(const std::string& path) {
    // The lock file goes last: should anything stay behind (a worker of a
    // run quitting at once may still add a file), the folder still counts
    // as gone at once for the next run instead of waiting out the grace time.
    namespace fs = std::filesystem;
    for (int attempt = 0; attempt < 5; ++attempt) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(path, ec)) {
            std::error_code ignored;
            if (entry.path().filename() != kLockName) fs::remove_all(entry.path(), ignored);
        }
        if (ec) return;  // gone already, or unreadable
        const std::string lock = path + "/" + kLockName;
        const int left = rmdir(path.c_str()) == 0 ? 0 : errno;
        if (left == 0) return;
        if (left == ENOTEMPTY || left == EEXIST) {
            // Only the lock, or a file added meanwhile.
            struct stat st {};
            bool onlyLock = true;
            for (const auto& entry : fs::directory_iterator(path, ec))
                onlyLock = onlyLock && entry.path().filename() == kLockName;
            if (onlyLock) {
                (void)unlink(lock.c_str());
                if (rmdir(path.c_str()) == 0 || lstat(path.c_str(), &st) != 0) return;
            }
        }
    }
}

void RemoveDeadRunFolders(const std::string& tempDir) {
    std::vector<std::string> folders;
    if (DIR* dir = opendir(tempDir.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.starts_with("cli-")) folders.push_back(tempDir + name);
        }
        closedir(dir);
    }
    for (const std::string& folder : folders) {
        struct stat st {};
        if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
        const UniqueFd lock(
            open((folder + "/" + kLockName).c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
        if (!lock.valid()) {
            if (errno == ENOENT && time(nullptr) - st.st_mtime > kStartGraceSeconds)
                RemoveRunFolder(folder);
            continue;
        }
        // Held: its run is alive. Taken: it is gone, and this run keeps the
        // lock while it clears up, so no other run does the same at once.
        if (flock(lock.get(), LOCK_EX | LOCK_NB) == 0) {
            RemoveLeftovers(ReadJournal(folder + "/" + kJournalName));
            RemoveRunFolder(folder);
        }
    }
}

RunFolder::~RunFolder() {
    if (!m_path.empty()) RemoveRunFolder(m_path);
}

bool RunFolder::Create(std::string& error) {
    if (CAppPath::GetLocalAppDataDir().empty()) {
        error = "cannot find the data folder (set HOME or XDG_DATA_HOME)";
        return false;
    }
    const std::string temp = Unicode2Utf8(CAppPath::GetTempDir());
    std::error_code ec;
    std::filesystem::create_directories(temp, ec);
    if (!ec) RemoveDeadRunFolders(temp);
    std::string pattern = temp + "cli-XXXXXX";
    if (ec || !mkdtemp(pattern.data())) {
        error = "cannot create a working folder in " + temp;
        return false;
    }
    m_path = pattern;
    m_lock = UniqueFd(
        open((m_path + "/" + kLockName).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!m_lock.valid() || flock(m_lock.get(), LOCK_EX) != 0) {
        error = "cannot lock the working folder " + m_path + ": " + std::strerror(errno);
        return false;
    }
    JournalState ignored;
    bool busy = false;
    if (!m_journal.Open(m_path + "/" + kJournalName, false, ignored, busy, error)) return false;
    return true;
}

std::wstring RunFolder::Path() const { return Utf82Unicode(m_path) + L"/"; }
