#include "platform/FileSystem.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include "base/Text.h"

uint64_t DiskFreeBytes(const std::wstring& path) {
    std::string bytes;
    if (!Unicode2Utf8(path, bytes) || bytes.empty()) return 0;
    struct statvfs info {};
    if (statvfs(bytes.c_str(), &info) != 0) return 0;
    return static_cast<uint64_t>(info.f_bfree) * info.f_frsize;
}

uint32_t FileSizeLow32(const std::wstring& path) {
    std::string bytes;
    if (!Unicode2Utf8(path, bytes) || bytes.empty()) return 0xFFFFFFFFu;
    struct stat info {};
    if (lstat(bytes.c_str(), &info) != 0) return 0xFFFFFFFFu;
    if (S_ISDIR(info.st_mode)) return 0;
    return static_cast<uint32_t>(static_cast<uint64_t>(info.st_size) & 0xFFFFFFFFu);
}

bool PathExists(const std::wstring& path) {
    std::string bytes;
    if (!Unicode2Utf8(path, bytes) || bytes.empty()) return false;
    struct stat info {};
    return lstat(bytes.c_str(), &info) == 0;
}
