/*
 * Lets one copy of the program run first and later copies reach it. Acquire takes an exclusive
 * flock on a lock file, and the holder listens on a Unix socket beside it, in the folder Acquire
 * recorded in m_folder. A later copy's HandOver connects, writes a raise or open request, closes
 * its sending side and waits for the answer. The first copy reads the request with TakeRequest and
 * replies with Answer.
 */
#include "platform/CSingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "base/Text.h"
#include "platform/CAppPath.h"
#include "platform/UniqueFd.h"

namespace {

// Requests and the answer are plain texts ending in a newline; the "sizeof minus one" used below
// drops their terminating NUL.
constexpr char kRaise[] = "raise\n";
constexpr char kOpen[] = "open\n";  // then each path in UTF-8, ended by a NUL
constexpr char kAnswer[] = "ok\n";

// The request's bytes until the peer closes its sending side: false when it
// sends more than `limit`, fails, is not done by the deadline or cancelFd
// becomes readable. `peer` is non-blocking.
bool ReadRequest(int peer, size_t limit, std::chrono::milliseconds deadline, int cancelFd,
                 std::string& bytes) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(peer, buffer, sizeof buffer);
        // Zero bytes means the peer shut down its sending side, which is how a complete request is
        // marked.
        if (n == 0) return true;
        if (n > 0) {
            bytes.append(buffer, static_cast<size_t>(n));
            // The limit is checked after each append, so an oversized request fails as soon as it
            // grows past it.
            if (bytes.size() > limit) return false;
            continue;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        // With no cancelFd only the first entry is polled; a readable cancelFd ends the read as a
        // failure.
        pollfd wait[2] = {{peer, POLLIN, 0}, {cancelFd, POLLIN, 0}};
        const int ready = poll(wait, cancelFd >= 0 ? 2 : 1, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR) return false;
        if (cancelFd >= 0 && (wait[1].revents & POLLIN)) return false;
    }
}

bool MakeAddress(const std::wstring& path, sockaddr_un& address) {
    const std::string bytes = Unicode2Utf8(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // A path that does not fit sun_path with a terminating zero is refused rather than cut short;
    // memset already supplied that zero.
    if (bytes.empty() || bytes.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, bytes.data(), bytes.size());
    return true;
}

}  // namespace

CSingleInstance::CSingleInstance(std::wstring name) : m_name(std::move(name)) {}

CSingleInstance::~CSingleInstance() {
    if (m_listenFd >= 0) {
        close(m_listenFd);
        // The socket file is removed only when this object created the listener, so a later copy
        // leaves the first copy's socket alone.
        unlink(Unicode2Utf8(SocketPath()).c_str());
    }
    if (m_lockFd >= 0) close(m_lockFd);  // releases the lock
}

std::wstring CSingleInstance::Folder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') {
        std::wstring dir = Utf82Unicode(runtime);
        if (dir.back() != L'/') dir += L'/';
        return dir;
    }
    return CAppPath::GetDataDir();
}

std::wstring CSingleInstance::LockPath() const {
    return (m_folder.empty() ? Folder() : m_folder) + m_name + L".lock";
}
std::wstring CSingleInstance::SocketPath() const {
    return (m_folder.empty() ? Folder() : m_folder) + m_name + L".sock";
}

CSingleInstance::Result CSingleInstance::Acquire() {
    if (m_lockFd >= 0) return Result::First;
    // The runtime folder, else (unset, or no lock can be made there) the data
    // folder; every copy takes the same way, so all meet at the same lock.
    int fd = -1;
    for (const std::wstring& folder : {Folder(), CAppPath::GetDataDir()}) {
        m_folder = folder;
        // O_CREAT without O_EXCL: every copy opens the same file, which is left in place; only the
        // flock on it matters.
        fd = open(Unicode2Utf8(LockPath()).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) break;
    }
    if (fd < 0) {
        m_folder.clear();
        return Result::Failed;
    }
    // The lock is non-blocking, so EWOULDBLOCK means another copy holds it; any other error is
    // reported as Failed.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        close(fd);
        return held ? Result::Running : Result::Failed;
    }
    m_lockFd = fd;

    // Holding the lock, any socket file left there is a dead copy's.
    sockaddr_un address;
    // From here on every path returns First: the lock is held, and a missing socket only means
    // later copies cannot reach this one.
    if (!MakeAddress(SocketPath(), address)) return Result::First;
    unlink(address.sun_path);
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener < 0) return Result::First;
    // The socket file is created under umask 0077, so only its owner can connect; the previous
    // mask is restored right after.
    const mode_t previous = umask(0077);
    const bool bound = bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    umask(previous);
    if (!bound || listen(listener, 8) != 0) {
        close(listener);
        return Result::First;
    }
    m_listenFd = listener;
    return Result::First;
}

std::optional<CSingleInstance::Request> CSingleInstance::TakeRequest(
    std::chrono::milliseconds deadline, int cancelFd) {
    if (m_listenFd < 0) return std::nullopt;
    Request taken;
    // The listener is non-blocking, so with nothing waiting accept4 fails at once and the result
    // is empty. The peer is made non-blocking for ReadRequest.
    taken.peer = UniqueFd(accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    if (!taken.peer.valid()) return std::nullopt;
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(taken.peer.get(), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        credentials.uid != getuid())
        return std::nullopt;
    std::string request;
    // The limit covers the open prefix plus kMaxOpenBytes of paths, the same bound HandOver keeps
    // when it builds a request.
    if (!ReadRequest(taken.peer.get(), sizeof kOpen - 1 + kMaxOpenBytes, deadline, cancelFd,
                     request))
        return std::nullopt;
    if (request == kRaise) return taken;
    if (!request.starts_with(kOpen)) return std::nullopt;
    // Only whole, absolute paths: a request cut short loses its last one.
    size_t at = sizeof kOpen - 1;
    while (at < request.size()) {
        const size_t end = request.find('\0', at);
        // Bytes after the last NUL are an unfinished path and are dropped, and relative or empty
        // paths are skipped. For example, "open\n/a\0b\0/c" yields only /a.
        if (end == std::string::npos) break;
        const std::string path = request.substr(at, end - at);
        if (!path.empty() && path[0] == '/') taken.paths.push_back(Utf82Unicode(path));
        at = end + 1;
    }
    return taken;
}

void CSingleInstance::Answer(Request& request) {
    // A fresh socket's buffer takes these few bytes at once; a peer that has
    // gone simply misses them.
    if (request.peer.valid())
        (void)send(request.peer.get(), kAnswer, sizeof kAnswer - 1, MSG_NOSIGNAL);
    // Resetting the descriptor closes the connection whether or not the answer went out.
    request.peer = UniqueFd();
}

bool CSingleInstance::AcceptRequest(std::vector<std::wstring>* paths) {
    std::optional<Request> request = TakeRequest(kRequestDeadline);
    if (!request) return false;
    if (paths) *paths = request->paths;
    Answer(*request);
    return true;
}

bool CSingleInstance::AskFirstToRaise() const { return HandOver({}) == Handover::Answered; }

bool CSingleInstance::AskFirstToOpen(const std::vector<std::wstring>& paths) const {
    return HandOver(paths) == Handover::Answered;
}

CSingleInstance::Handover CSingleInstance::HandOver(const std::vector<std::wstring>& paths,
                                                    std::chrono::milliseconds answerWait) const {
    std::string request = paths.empty() ? kRaise : kOpen;
    for (const std::wstring& path : paths) {
        const std::string bytes = Unicode2Utf8(path);
        // Paths that do not convert, or that contain a NUL, are skipped, since the NUL separates
        // paths on the wire.
        if (bytes.empty() || bytes.find('\0') != std::string::npos) continue;
        // Stops at the first path that would push the request past the reader's limit, so the
        // first copy never refuses it for size; later paths are dropped.
        if (request.size() + bytes.size() + 1 > sizeof kOpen - 1 + kMaxOpenBytes) break;
        request += bytes;
        request += '\0';
    }
    sockaddr_un address;
    if (!MakeAddress(SocketPath(), address)) return Handover::NotReached;
    // Up to 30 connection attempts 100 ms apart, about three seconds in all, for a first copy that
    // has not yet started listening.
    for (int attempt = 0; attempt < 30; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return Handover::NotReached;
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(fd);
            continue;
        }
        // A hung first copy still has its connections queued by the system
        // and the request fits the socket's buffer: only the answer tells.
        const bool sent = WriteAll(fd, request) && shutdown(fd, SHUT_WR) == 0;
        std::string answer;
        const auto deadline = std::chrono::steady_clock::now() + answerWait;
        while (sent && answer.size() < sizeof kAnswer - 1) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd wait{fd, POLLIN, 0};
            const int ready = poll(&wait, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) break;
            char buffer[8];
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0) break;
            answer.append(buffer, static_cast<size_t>(n));
        }
        close(fd);
        // Once connected there is no retry: anything other than exactly "ok\n" counts as NoAnswer.
        return answer == kAnswer ? Handover::Answered : Handover::NoAnswer;
    }
    return Handover::NotReached;
}
