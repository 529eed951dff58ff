/*
 * Stores a journal as records of NUL-terminated fields, each record closed by an empty field and
 * appended in a single locked write. Reading loads the whole file and replays the records in order
 * into a JournalState, so for any one path a later record overrides an earlier one. Open can take
 * an exclusive flock, reads the existing state and then appends two NULs. RemoveLeftovers unlinks
 * the paths in that state whose file still matches what was reserved or intended.
 */
#include "batch/RunJournal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

// The whole field must parse: "12x" and "" both fail. `auto` lets one helper fill int, int64_t and
// uint64_t fields.
bool ToNumber(const std::string& text, auto& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

void Apply(const std::vector<std::string>& fields, JournalState& state) {
    // R carries a path, an inode and an optional birth time; with 3 fields the birth stays -1. A
    // reservation supersedes the intent for the same path.
    if ((fields.size() == 3 || fields.size() == 4) && fields[0] == "R") {
        FileIdentity identity;
        if (!ToNumber(fields[2], identity.inode)) return;
        if (fields.size() == 4 && !ToNumber(fields[3], identity.birth)) return;
        state.open[fields[1]] = identity;
        state.intents.erase(fields[1]);
    } else if (fields.size() == 3 && fields[0] == "I") {
        int64_t time = 0;
        if (ToNumber(fields[2], time)) state.intents[fields[1]] = time;
    } else if (fields.size() == 2 && fields[0] == "F") {
        state.open.erase(fields[1]);
        state.intents.erase(fields[1]);
    } else if (fields.size() == 7 && fields[0] == "D") {
        JournalState::Done done;
        if (!ToNumber(fields[1], done.level) || !ToNumber(fields[2], done.sourceSize) ||
            !ToNumber(fields[3], done.sourceTime) || !ToNumber(fields[4], done.outputSize))
            return;
        done.output = fields[6];
        state.open.erase(done.output);
        state.intents.erase(done.output);
        state.done[fields[5]] = done;
    }
    // Anything else is a torn or unknown record: skipped.
}

JournalState ReadFrom(int fd) {
    JournalState state;
    struct stat info {};
    if (fstat(fd, &info) == 0)
        state.lastWrite =
            static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    std::string bytes;
    char buffer[65536];
    for (;;) {
        // Reads at an explicit offset, so the descriptor's own position does not matter; EINTR is
        // retried, and EOF or an error ends the read.
        const ssize_t n = pread(fd, buffer, sizeof buffer, static_cast<off_t>(bytes.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    std::vector<std::string> fields;
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t end = bytes.find('\0', start);
        if (end == std::string::npos) break;  // a torn last field
        // Two NULs in a row end a record. For example, a torn "R\0a\0" followed by Open's "\0\0"
        // yields {R,a}; that has 2 fields, so Apply skips it, and the second NUL ends an empty
        // record that is ignored.
        if (end == start) {
            if (!fields.empty()) Apply(fields, state);
            fields.clear();
        } else {
            fields.emplace_back(bytes, start, end - start);
        }
        start = end + 1;
    }
    return state;
}

std::string Record(std::initializer_list<std::string> fields) {
    std::string record;
    for (const std::string& field : fields) {
        record += field;
        record += '\0';
    }
    // The empty field that ends the record: Record({"F","x"}) gives "F\0x\0\0".
    record += '\0';
    return record;
}

}  // namespace

bool RunJournal::Open(const std::string& path, bool exclusive, JournalState& state, bool& busy,
                      std::string& error) {
    busy = false;
    // O_APPEND places every write at the end of the file, and O_NOFOLLOW refuses a symlink at
    // `path`.
    UniqueFd fd(open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644));
    if (!fd.valid()) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "cannot use " + path + ": not a regular file";
        return false;
    }
    if (exclusive && flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        // busy is set only when another holder already has the lock; any other flock failure
        // returns false with busy false.
        busy = errno == EWOULDBLOCK;
        error = "cannot lock " + path + ": " + std::strerror(errno);
        return false;
    }
    state = ReadFrom(fd.get());
    m_fd = std::move(fd);
    m_path = path;
    // Appended after m_fd is set, because Append writes nothing while the descriptor is invalid.
    Append(std::string(2, '\0'));
    return true;
}

void RunJournal::Discard() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_fd.valid()) return;
    // Removed while still locked, so no other run opens it half-gone.
    (void)unlink(m_path.c_str());
    m_fd = UniqueFd();
}

void RunJournal::Append(const std::string& record) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // After Discard or a failed Open, records are dropped.
    if (!m_fd.valid()) return;
    size_t done = 0;
    while (done < record.size()) {
        const ssize_t n = write(m_fd.get(), record.data() + done, record.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // a journal that cannot grow only costs a later clean-up
        done += static_cast<size_t>(n);
    }
}

void RunJournal::Intent(const std::string& path) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // CLOCK_REALTIME in nanoseconds, the same base as the birth times that RemoveLeftovers
    // compares against it.
    Append(Record(
        {"I", path, std::to_string(static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec)}));
}

void RunJournal::Reserved(const std::string& path, const FileIdentity& identity) {
    // An unknown birth is written as "-1", which the signed parse in Apply reads back.
    Append(Record({"R", path, std::to_string(identity.inode), std::to_string(identity.birth)}));
}

void RunJournal::Released(const std::string& path) { Append(Record({"F", path})); }

void RunJournal::Finished(const std::string& source, const JournalState::Done& done) {
    Append(Record({"D", std::to_string(done.level), std::to_string(done.sourceSize),
                   std::to_string(done.sourceTime), std::to_string(done.outputSize), source,
                   done.output}));
}

JournalState ReadJournal(const std::string& path) {
    const UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!fd.valid()) return {};
    return ReadFrom(fd.get());
}

bool IdentityOf(const std::string& path, FileIdentity& identity) {
    struct statx st {};
    if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME, &st) != 0)
        return false;
    identity.inode = st.stx_ino;
    identity.birth =
        (st.stx_mask & STATX_BTIME) != 0
            ? static_cast<int64_t>(st.stx_btime.tv_sec) * 1000000000 + st.stx_btime.tv_nsec
            : -1;
    return true;
}

void RemoveLeftovers(const JournalState& state, const std::string& folder) {
    const auto full = [&](const std::string& name) {
        // `folder` is prefixed without a separator, so it needs its trailing '/'; with the default
        // empty folder, relative names resolve against the working directory.
        return name.starts_with('/') ? name : folder + name;
    };
    for (const auto& [name, reserved] : state.open) {
        const std::string path = full(name);
        struct stat st {};
        FileIdentity now;
        // Skips names that are gone, are not regular files (such as links or folders), or now hold
        // another inode.
        if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !IdentityOf(path, now) ||
            now.inode != reserved.inode)
            continue;
        // With both birth times known, the birth must match and must not be later than the
        // journal's last write. For example, a reserved birth of 5 s, a current birth of 5 s and a
        // lastWrite of 6 s is removed, while a lastWrite of 4 s is kept. Without birth times, only
        // a still-empty file goes.
        const bool same = reserved.birth >= 0 && now.birth >= 0
                              ? now.birth == reserved.birth &&
                                    (state.lastWrite < 0 || now.birth <= state.lastWrite)
                              : st.st_size == 0;
        if (same) (void)unlink(path.c_str());
    }
    constexpr int64_t kClockStep = 20'000'000;  // the file system's clock is coarse
    constexpr int64_t kMade = 1'000'000'000;
    // For an intent at time t, an empty file born between t minus 20 ms and t plus 1 s is removed.
    // A file with no known birth time is never removed here.
    for (const auto& [name, time] : state.intents) {
        const std::string path = full(name);
        struct stat st {};
        FileIdentity now;
        if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != 0 ||
            !IdentityOf(path, now) || now.birth < 0)
            continue;
        if (now.birth >= time - kClockStep && now.birth <= time + kMade) (void)unlink(path.c_str());
    }
}
