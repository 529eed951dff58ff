/*
 * Finds how much room the file system under the data folder has and, when it is low, shows a modal
 * tip naming that file system's mount point. QueryFreeBytes and MountPointOf both first walk up to
 * the nearest existing folder with ExistingPath, so a data folder that does not exist yet still
 * resolves. Run asks the injected query, tests the count with IsLow, and only then looks up the
 * mount point for the text.
 */
#include "app/startup/CDiskSpaceCheck.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include "base/Text.h"
#include "base/Tr.h"
#include "batch/ui/SDlgTip.h"

namespace {

// The path itself when it exists, else its nearest existing parent.
std::string ExistingPath(std::string path) {
    struct stat st {};
    // Example: for "/a/b/" where only "/a" exists, the trailing slash goes, then "/a/b" becomes
    // "/a", which stat finds. A relative name without any slash ends as empty.
    while (!path.empty() && stat(path.c_str(), &st) != 0) {
        while (path.size() > 1 && path.back() == '/') path.pop_back();
        const auto slash = path.rfind('/');
        if (slash == std::string::npos) return {};
        // "/x" is cut at position 0, so its parent is the root rather than an empty string.
        path = slash == 0 ? "/" : path.substr(0, slash);
    }
    return path;
}

}  // namespace

std::optional<std::uint64_t> QueryFreeBytes(const std::wstring& path) {
    const std::string existing = ExistingPath(Unicode2Utf8(path));
    struct statvfs vfs {};
    if (existing.empty() || statvfs(existing.c_str(), &vfs) != 0) return std::nullopt;
    // f_bfree counts the reserved blocks too, and f_frsize is the unit those block counts use.
    return static_cast<std::uint64_t>(vfs.f_bfree) * vfs.f_frsize;
}

CDiskSpaceCheck::CDiskSpaceCheck(FreeBytesQuery query) : m_query(std::move(query)) {}

bool CDiskSpaceCheck::IsLow(std::uint64_t freeBytes) {
    // Worked example: F = 2,147,483,648 gives 4,294,967,296, then 4,194,304, then 2,072 (integer
    // division), then 2, so it is low.
    const std::uint64_t units = freeBytes * 2 / 1024 / 2024 / 1024;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(units)) <= 2;
}

std::wstring CDiskSpaceCheck::MountPointOf(const std::wstring& path) {
    std::string current = ExistingPath(Unicode2Utf8(path));
    struct stat st {};
    if (current.empty() || stat(current.c_str(), &st) != 0) return L"/";
    const dev_t device = st.st_dev;
    // Climbs parent by parent while the device id stays the same; the last folder on the starting
    // device is the mount point.
    while (current != "/") {
        while (current.size() > 1 && current.back() == '/') current.pop_back();
        const auto slash = current.rfind('/');
        const std::string parent =
            slash == 0 || slash == std::string::npos ? std::string("/") : current.substr(0, slash);
        struct stat up {};
        // A parent that cannot be stat'ed also stops the climb, and the current folder is the
        // answer.
        if (stat(parent.c_str(), &up) != 0 || up.st_dev != device) break;
        current = parent;
    }
    return Utf82Unicode(current);
}

bool CDiskSpaceCheck::Run(const std::wstring& dataDir, SHostWnd* owner) const {
    // No query set behaves like a failed query: no warning.
    const std::optional<std::uint64_t> free = m_query ? m_query(dataDir) : std::nullopt;
    if (!free || !IsLow(*free)) return false;
    const std::wstring drive = MountPointOf(dataDir);
    SDlgTip tip(TrText("window", "提示"),
                TrArg(TrText("window", "磁盘( %1 )剩余空间过小！"), drive),
                TrArg(TrText("window", "请及时清理磁盘( %1 )，避免影响程序的正常运行!"), drive),
                L"", L"", TrText("window", "确定"), TrText("window", "取消"));
    tip.DoModal(owner);
    return true;
}
