/*
 * Builds each data path by appending fixed subfolder names to the XDG data home, so every call
 * reads the environment again. The other helpers wrap POSIX calls. DeleteEntries walks one folder
 * with a name filter on behalf of both delete functions. EnsureDir tries the folder and then a
 * single parent level.
 */
#include "platform/CAppPath.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <memory>

#include "base/Text.h"
#include "platform/FileSystem.h"
#include "platform/KnownFolders.h"

namespace {

// Deletes the non-folder entries directly inside `dir` that `keep` does not
// protect. Entries are examined relative to the open folder and never
// followed, so a link is removed itself, never what it points at.
template <class Skip>
void DeleteEntries(const std::wstring& dir, Skip skip) {
    std::string path;
    if (!Unicode2Utf8(dir, path) || path.empty()) return;
    std::unique_ptr<DIR, int (*)(DIR*)> folder(opendir(path.c_str()), closedir);
    if (!folder) return;
    const int fd = dirfd(folder.get());
    while (dirent* entry = readdir(folder.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || skip(name)) continue;
        struct stat info {};
        // AT_SYMLINK_NOFOLLOW describes the link itself, so a link pointing to a folder is
        // unlinked rather than skipped.
        if (fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        // Folders, pipes, sockets and devices are left in place.
        if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) continue;
        unlinkat(fd, name.c_str(), 0);
    }
}

// Another thread or program creating the same folder first is success too.
bool MakeDir(const std::string& path) { return mkdir(path.c_str(), 0777) == 0 || errno == EEXIST; }

bool DirExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

}  // namespace

std::wstring CAppPath::GetLocalAppDataDir() { return XdgDataHome(); }

std::wstring CAppPath::GetDataDir() { return GetLocalAppDataDir() + L"/Kestrune/"; }
std::wstring CAppPath::GetTempDir() { return GetDataDir() + L"temp/"; }
std::wstring CAppPath::GetZipDir() { return GetDataDir() + L"zip/"; }
std::wstring CAppPath::GetDngDir() { return GetDataDir() + L"dng/"; }
std::wstring CAppPath::GetCookieDir() { return GetDataDir() + L"cookie/"; }
std::wstring CAppPath::GetCookieFile() { return GetCookieDir() + L"cookie.dat"; }
std::wstring CAppPath::GetLogDir() { return GetDataDir() + L"log/"; }
std::wstring CAppPath::GetMagickTempDir() { return GetDataDir() + L"magick/"; }
std::wstring CAppPath::GetConfigFile() { return GetDataDir() + L"config.ini"; }

std::wstring CAppPath::MakeLogFilePath() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    wchar_t name[64];
    // tm_year counts from 1900 and tm_mon from 0, which is why they are adjusted. gmtime_r gives
    // UTC, not local time.
    swprintf(name, 64, L"%02d%02d%02d%02d%02d%02d.log", utc.tm_year + 1900, utc.tm_mon + 1,
             utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return GetLogDir() + name;
}

void CAppPath::WriteLogFile(const std::string& bytes) {
    std::string path;
    if (!Unicode2Utf8(MakeLogFilePath(), path)) return;
    // "wb" truncates, so a second log written in the same second replaces the first.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file) return;
    std::fwrite(bytes.data(), 1, bytes.size(), file.get());
}

std::wstring CAppPath::GetSystemTempDir() {
    const std::wstring temp = SystemTempDir();
    if (temp.empty()) return GetLocalAppDataDir() + L"/Temp/";
    // The trailing '/' is added except for the root: "/tmp" becomes "/tmp/", and "/" stays "/".
    return temp == L"/" ? temp : temp + L"/";
}

std::wstring CAppPath::GetDownloadsDir() { return XdgDownloadDir(); }

bool CAppPath::EnsureDir(const std::wstring& dir) {
    std::string path;
    if (!Unicode2Utf8(dir, path) || path.empty()) return false;
    if (DirExists(path)) return true;
    if (MakeDir(path)) return true;
    // Trailing slashes are stripped and the text is cut at the last '/', so "/a/b/c/" gives "/a/b"
    // and "/x" gives "/". If that parent already exists, the first mkdir failed for another reason
    // and nothing is left to try.
    std::string parent = path;
    while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
    const auto slash = parent.rfind('/');
    if (slash == std::string::npos) return false;
    parent.resize(slash == 0 ? 1 : slash);
    if (DirExists(parent)) return false;
    if (!MakeDir(parent)) return false;
    return MakeDir(path);
}

bool CAppPath::DeleteFilesInDir(const std::wstring& dir) {
    DeleteEntries(dir, [](const std::string&) { return false; });
    return true;
}

void CAppPath::DeleteMagickTempFiles(const std::wstring& dir) {
    // rfind from position 0 matches only at the start, so this is a prefix test. The filter
    // returns true to skip every name without the prefix.
    DeleteEntries(dir, [](const std::string& name) { return name.rfind("magick-", 0) != 0; });
}

uint64_t CAppPath::GetDiskFreeBytes(const std::wstring& path) { return DiskFreeBytes(path); }

uint32_t CAppPath::GetFileSizeLow(const std::wstring& path) { return FileSizeLow32(path); }

std::wstring CAppPath::GetDirPart(const std::wstring& path) {
    const auto slash = path.rfind(L'/');
    if (slash == std::wstring::npos) return {};
    // The slash is kept, so the folder part ends with '/'.
    return path.substr(0, slash + 1);
}

std::wstring CAppPath::GetBaseName(const std::wstring& path) {
    const auto slash = path.rfind(L'/');
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const auto dot = name.rfind(L'.');
    // Only the last dot is cut, so "a.tar.gz" gives "a.tar" and ".profile" gives an empty name.
    if (dot != std::wstring::npos) name.resize(dot);
    return name;
}

std::wstring CAppPath::GetExtension(const std::wstring& path) {
    const auto slash = path.rfind(L'/');
    const auto dot = path.rfind(L'.');
    // A dot before the last slash belongs to a folder, so "/a.b/c" gives an empty extension.
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return {};
    return path.substr(dot + 1);
}

void CAppPath::ToLowerAscii(std::wstring& text) {
    for (wchar_t& c : text)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
}
