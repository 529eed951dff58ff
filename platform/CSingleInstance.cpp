#include "platform/CSingleInstance.h"

#include <fcntl.h>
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

namespace {

constexpr char kRaise[] = "raise\n";

bool MakeAddress(const std::wstring& path, sockaddr_un& address) {
    const std::string bytes = Unicode2Utf8(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (bytes.empty() || bytes.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, bytes.data(), bytes.size());
    return true;
}

}  // namespace

CSingleInstance::CSingleInstance(std::wstring name) : m_name(std::move(name)) {}

CSingleInstance::~CSingleInstance() {
    if (m_listenFd >= 0) {
        close(m_listenFd);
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
        fd = open(Unicode2Utf8(LockPath()).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) break;
    }
    if (fd < 0) {
        m_folder.clear();
        return Result::Failed;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        close(fd);
        return held ? Result::Running : Result::Failed;
    }
    m_lockFd = fd;

    // Holding the lock, any socket file left there is a dead copy's.
    sockaddr_un address;
    if (!MakeAddress(SocketPath(), address)) return Result::First;
    unlink(address.sun_path);
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener < 0) return Result::First;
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

bool CSingleInstance::AcceptRequest() {
    if (m_listenFd < 0) return false;
    const int peer = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer < 0) return false;
    bool raise = false;
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
        credentials.uid == getuid()) {
        // The request follows the connection at once; do not wait long for it.
        timeval wait{0, 200 * 1000};
        setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        char buffer[sizeof kRaise] = {};
        std::size_t got = 0;
        while (got < sizeof kRaise - 1) {
            const ssize_t n = read(peer, buffer + got, sizeof kRaise - 1 - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        raise = got == sizeof kRaise - 1 && std::memcmp(buffer, kRaise, got) == 0;
    }
    close(peer);
    return raise;
}

bool CSingleInstance::AskFirstToRaise() const {
    sockaddr_un address;
    if (!MakeAddress(SocketPath(), address)) return false;
    for (int attempt = 0; attempt < 30; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(fd);
            continue;
        }
        const bool sent = write(fd, kRaise, sizeof kRaise - 1) == sizeof kRaise - 1;
        close(fd);
        return sent;
    }
    return false;
}
