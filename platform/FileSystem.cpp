/*
 * Answers small file-system questions through statvfs, lstat and a temporary test file, each on
 * the UTF-8 form of a wide path. A path that does not convert or is empty gets the failure value
 * of its query.
 */
#include "platform/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "base/Text.h"

uint64_t DiskFreeBytes(const std::wstring& path) {
    std::string bytes;
    if (!Unicode2Utf8(path, bytes) || bytes.empty()) return 0;
    struct statvfs info {};
    if (statvfs(bytes.c_str(), &info) != 0) return 0;
    // Free blocks times the fragment size: 1000 blocks of 4096 bytes give 4096000.
    return static_cast<uint64_t>(info.f_bfree) * info.f_frsize;
}

uint32_t FileSizeLow32(const std::wstring& path) {
    std::string bytes;
    if (!Unicode2Utf8(path, bytes) || bytes.empty()) return 0xFFFFFFFFu;
    struct stat info {};
    if (lstat(bytes.c_str(), &info) != 0) return 0xFFFFFFFFu;
    if (S_ISDIR(info.st_mode)) return 0;
    // Only the low word is kept: a 5 GiB file (0x140000000 bytes) reports 0x40000000.
    return static_cast<uint32_t>(static_cast<uint64_t>(info.st_size) & 0xFFFFFFFFu);
}

bool PathExists(const std::wstring& path) {
    std::string bytes;
    if (!Unicode2Utf8(path, bytes) || bytes.empty()) return false;
    struct stat info {};
    return lstat(bytes.c_str(), &info) == 0;
}

int FolderWriteError(const std::wstring& folder) {
    std::string path;
    if (!Unicode2Utf8(folder, path) || path.empty()) return EINVAL;
    if (path.back() != '/') path += '/';
    path += ".write-check-XXXXXX";
    // mkstemp replaces XXXXXX with a unique name and creates the file, so the check never
    // overwrites an existing file.
    const int fd = mkstemp(path.data());
    if (fd < 0) return errno;
    int error = 0;
    const std::string block(64 * 1024, '\0');
    size_t written = 0;
    while (written < block.size() && error == 0) {
        const ssize_t n = write(fd, block.data() + written, block.size() - written);
        if (n < 0 && errno == EINTR) continue;
        // A write that returns zero bytes is taken as a full volume.
        if (n <= 0)
            error = n < 0 ? errno : ENOSPC;
        else
            written += static_cast<size_t>(n);
    }
    // A close error counts only when writing succeeded, so the first failure is the one returned;
    // the file is removed in every case.
    if (close(fd) != 0 && error == 0) error = errno;
    unlink(path.c_str());
    return error;
}
