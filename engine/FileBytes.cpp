#include "engine/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/UniqueFd.h"

namespace {

std::string Reason(const char* what, const FilePath& path, int err) {
    return std::string(what) + " '" + path.Shown() + "': " + std::strerror(err);
}

}  // namespace

bool ReadRegularFile(const FilePath& path, FileBytes& out, std::string& error, uint64_t maxBytes) {
    RegularFile file = OpenRegularFile(path.Bytes());
    if (file.openError != 0) {
        error = Reason("unable to open", path, file.openError);
        return false;
    }
    if (file.notRegular) {
        error = "not a regular file `" + path.Shown() + "'";
        return false;
    }
    if (file.size > maxBytes) {
        error = "file too large `" + path.Shown() + "'";
        return false;
    }
    const UniqueFd& fd = file.fd;
    size_t size = static_cast<size_t>(file.size);
    // One spare byte so that an empty file still gets a valid buffer.
    std::unique_ptr<unsigned char, FreeDeleter> buffer(
        static_cast<unsigned char*>(std::malloc(size + 1)));
    if (!buffer) {
        error = "out of memory reading `" + path.Shown() + "'";
        return false;
    }
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::read(fd.get(), buffer.get() + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = Reason("unable to read", path, errno);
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

bool WriteWholeFileOnce(const FilePath& path, const void* data, size_t size, std::string& error) {
    // O_NONBLOCK: a FIFO at the destination fails at once instead of waiting
    // for a reader; it is then refused as not a regular file.
    UniqueFd fd(::open(path.CStr(),
                       O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644));
    if (fd.get() < 0) {
        error = Reason("unable to open", path, errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "not a regular file `" + path.Shown() + "'";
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
            error = Reason("unable to write", path, err);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    if (!fd.Close()) {
        int err = errno;
        // Drop what may be a partial file; the close itself already failed.
        (void)::truncate(path.CStr(), 0);
        error = Reason("unable to write", path, err);
        return false;
    }
    return true;
}

}  // namespace

bool WriteWholeFile(const FilePath& path, const void* data, size_t size, std::string& error) {
    // The empty path is the one a name that cannot be expressed converts to.
    if (path.Empty()) {
        error = "unable to open '': the file name cannot be expressed";
        return false;
    }
    return WriteWholeFileOnce(path, data, size, error);
}

std::optional<uint64_t> FileSizeOf(const FilePath& path) {
    struct stat st {};
    if (path.Empty() || ::stat(path.CStr(), &st) != 0) return std::nullopt;
    return static_cast<uint64_t>(st.st_size);
}

bool FileExists(const FilePath& path) { return FileSizeOf(path).has_value(); }

bool CopyFileOver(const FilePath& src, const FilePath& dst, std::string* error) {
    FileBytes bytes;
    std::string reason;
    if (ReadRegularFile(src, bytes, reason) &&
        WriteWholeFile(dst, bytes.data.get(), bytes.size, reason))
        return true;
    if (error) *error = reason;
    return false;
}

void DeleteFileIfAny(const FilePath& path) {
    if (!path.Empty()) (void)::unlink(path.CStr());
}
