#include "engine/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/UniqueFd.h"

namespace {

std::string Reason(const char* what, const std::string& path, int err) {
    return std::string(what) + " '" + path + "': " + std::strerror(err);
}

thread_local std::string t_lastWriteFailure;

}  // namespace

const std::string& LastWriteFailure() { return t_lastWriteFailure; }

void ClearWriteFailure() { t_lastWriteFailure.clear(); }

bool ReadRegularFile(const std::string& utf8Path, FileBytes& out, std::string& error,
                     uint64_t maxBytes) {
    RegularFile file = OpenRegularFile(utf8Path);
    if (file.openError != 0) {
        error = Reason("unable to open", utf8Path, file.openError);
        return false;
    }
    if (file.notRegular) {
        error = "not a regular file `" + utf8Path + "'";
        return false;
    }
    if (file.size > maxBytes) {
        error = "file too large `" + utf8Path + "'";
        return false;
    }
    const UniqueFd& fd = file.fd;
    size_t size = static_cast<size_t>(file.size);
    // One spare byte so that an empty file still gets a valid buffer.
    std::unique_ptr<unsigned char, FreeDeleter> buffer(
        static_cast<unsigned char*>(std::malloc(size + 1)));
    if (!buffer) {
        error = "out of memory reading '" + utf8Path + "'";
        return false;
    }
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::read(fd.get(), buffer.get() + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = Reason("unable to read", utf8Path, errno);
            return false;
        }
        if (n == 0) break;  // the file shrank while we read it: take what is there
        done += static_cast<size_t>(n);
    }
    out.data = std::move(buffer);
    out.size = done;
    return true;
}

namespace {

bool WriteWholeFileOnce(const std::string& utf8Path, const void* data, size_t size,
                        std::string& error) {
    // O_NONBLOCK: a FIFO at the destination fails at once instead of waiting
    // for a reader; it is then refused as not a regular file.
    UniqueFd fd(::open(utf8Path.c_str(),
                       O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644));
    if (fd.get() < 0) {
        error = Reason("unable to open", utf8Path, errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "not a regular file `" + utf8Path + "'";
        return false;
    }
    const auto* p = static_cast<const unsigned char*>(data);
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd.get(), p + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int err = n < 0 ? errno : EIO;
            (void)::ftruncate(fd.get(), 0);
            error = Reason("unable to write", utf8Path, err);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    if (!fd.Close()) {
        int err = errno;
        // Drop what may be a partial file; the close itself already failed.
        (void)::truncate(utf8Path.c_str(), 0);
        error = Reason("unable to write", utf8Path, err);
        return false;
    }
    return true;
}

}  // namespace

bool WriteWholeFile(const std::string& utf8Path, const void* data, size_t size,
                    std::string& error) {
    if (WriteWholeFileOnce(utf8Path, data, size, error)) return true;
    t_lastWriteFailure = error;
    return false;
}
