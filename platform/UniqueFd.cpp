/*
 * Implements the descriptor owner and two helpers built on it. OpenRegularFile checks the type of
 * the descriptor it opened, and WriteAll loops until every byte is written.
 */
#include "platform/UniqueFd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

UniqueFd::~UniqueFd() {
    if (m_fd >= 0) ::close(m_fd);
}

UniqueFd::UniqueFd(UniqueFd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

bool UniqueFd::Close() {
    // The member is cleared before closing, so the destructor cannot close the number a second
    // time.
    const int fd = std::exchange(m_fd, -1);
    if (fd < 0) return true;
    return ::close(fd) == 0;
}

RegularFile OpenRegularFile(const std::string& utf8Path) {
    RegularFile file;
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer.
    UniqueFd fd(::open(utf8Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd.valid()) {
        file.openError = errno;
        return file;
    }
    struct stat st {};
    // fstat checks the opened descriptor itself, so the file tested is the one that is read; on
    // any early return fd closes the descriptor.
    if (::fstat(fd.get(), &st) != 0) {
        file.openError = errno;
        return file;
    }
    if (!S_ISREG(st.st_mode)) {
        file.notRegular = true;
        return file;
    }
    file.size = static_cast<uint64_t>(st.st_size);
    file.fd = std::move(fd);
    return file;
}

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}
