#include "tools/MorvaneUp/CPackageInstaller.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cwchar>
#include <thread>

#include "base/Text.h"
#include "net/CCurlHttpBase.h"
#include "net/Sha256.h"
#include "platform/ProductSettings.h"
#include "platform/SettingKeys.h"
#include "platform/Spawn.h"
#include "platform/UniqueFd.h"

namespace {

constexpr wchar_t kCaption[] = L"提示";
// After an on-demand check the program keeps running until the user closes it.
constexpr int kWaitForExitMs = 30 * 60 * 1000;
// The package is the program file, a few tens of MiB; a document declaring far
// more is wrong or hostile, and the download is held in memory.
constexpr uint64_t kMaxPackageBytes = 256ull << 20;
// Below this rate for the stall time the download has stopped moving; the
// total deadline ends a trickle that never stalls. The program has closed by
// then, so the updater must not wait for ever.
constexpr long kStallBytesPerSecond = 1024;
constexpr long kDefaultStallSeconds = 30;
constexpr long kDefaultDeadlineSeconds = 30 * 60;

long SecondsSetting(const char* key, long fallback) {
    const long value = std::wcstol(ProductSetting(key).c_str(), nullptr, 10);
    return value > 0 ? value : fallback;
}

}  // namespace

bool CPackageInstaller::WaitForExit(pid_t pid, int timeoutMs) {
    if (pid <= 0) return true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (kill(pid, 0) == 0 || errno == EPERM) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

bool CPackageInstaller::Download(const UpdateDocument& doc, std::string& package,
                                 std::wstring& error) {
    if (doc.size > kMaxPackageBytes) {
        error = L"更新包大小(" + std::to_wstring(doc.size) + L"字节)超出上限。";
        return false;
    }
    const long deadlineMs =
        SecondsSetting(settingkey::kUpdateDeadlineSeconds, kDefaultDeadlineSeconds) * 1000;
    CCurlHttpBase http(Unicode2Utf8(doc.packageUrl),
                       Unicode2Utf8(ProductSetting(settingkey::kUpdateCaFile)), 10000,
                       static_cast<int32_t>(deadlineMs), false);
    http.setFollowRedirects(true);
    http.setLowSpeedLimit(kStallBytesPerSecond,
                          SecondsSetting(settingkey::kUpdateStallSeconds, kDefaultStallSeconds));
    // A body longer than announced is refused while it arrives.
    http.setMaxBodyBytes(static_cast<size_t>(doc.size));
    if (!http.request()) {
        error = http.GetLastErrorText();
        return false;
    }
    if (http.responseCode() != 200) {
        error = L"HTTP " + std::to_wstring(http.responseCode());
        return false;
    }
    package = http.responseBody();
    return true;
}

InstallResult CPackageInstaller::Replace(const std::string& appFile, const std::string& package) {
    const std::string dir = appFile.substr(0, appFile.rfind('/') + 1);
    struct stat old {};
    const mode_t mode = stat(appFile.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0755;

    std::string temp = dir + ".MorvaneUp-XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) return InstallResult::ReplaceFailed;
    const bool written = WriteAll(fd, package) && fsync(fd) == 0 && fchmod(fd, mode) == 0;
    close(fd);
    const std::string backup = appFile + ".old";
    unlink(backup.c_str());
    // The old file stays reachable under the backup name until the new one
    // has started; the swap itself is one rename.
    if (!written || link(appFile.c_str(), backup.c_str()) != 0 ||
        rename(temp.c_str(), appFile.c_str()) != 0) {
        unlink(temp.c_str());
        unlink(backup.c_str());
        return InstallResult::ReplaceFailed;
    }
    if (StartProgram({Utf82Unicode(appFile)}, SpawnOutput::Inherit) != 0) {
        rename(backup.c_str(), appFile.c_str());
        return InstallResult::StartFailed;
    }
    unlink(backup.c_str());
    return InstallResult::Installed;
}

bool CPackageInstaller::RestartOld(const std::string& appFile) {
    return StartProgram({Utf82Unicode(appFile)}, SpawnOutput::Inherit) == 0;
}

InstallResult CPackageInstaller::Run(const std::wstring& appFile, pid_t ppid) {
    const std::string app = Unicode2Utf8(appFile);
    if (app.empty() || app[0] != '/') {
        m_ui.ShowMessage(kCaption, L"Error:更新参数无效,/appfile");
        return InstallResult::BadArguments;
    }
    if (!WaitForExit(ppid, kWaitForExitMs)) {
        m_ui.ShowMessage(kCaption, L"请先关闭正在运行的程序，然后重新检查更新。");
        return InstallResult::StillRunning;
    }
    // From here the program has closed for the update (when a process was
    // named): an update that cannot finish starts the old program again, so
    // the user is not left with nothing, and says why.
    const auto fail = [&](InstallResult result, std::wstring text) {
        if (ppid > 0 && RestartOld(app)) text += L"\n已重新启动原来的程序。";
        m_ui.ShowMessage(kCaption, text);
        return result;
    };
    UpdateDocument doc;
    std::wstring error;
    if (!FetchConfiguredUpdateDocument(10000, doc, error))
        return fail(InstallResult::NoDocument, L"无法获取更新信息。\n" + error);
    // A system package's files belong to the package manager: point the user
    // at the download page instead of changing them.
    const std::string dir = app.substr(0, app.rfind('/') + 1);
    if (access(dir.c_str(), W_OK) != 0 || access(app.c_str(), W_OK) != 0) {
        const std::wstring page =
            doc.page.empty() ? ProductSetting(settingkey::kWebsite) : doc.page;
        const InstallResult result = fail(
            InstallResult::NotWritable, L"当前安装位置不可写入，请从下载页面获取新版本。\n" + page);
        if (!page.empty()) m_ui.OpenAddress(page);
        return result;
    }
    std::string package;
    if (!Download(doc, package, error))
        return fail(InstallResult::DownloadFailed, L"下载更新失败。\n" + error);
    if (package.size() != doc.size || Sha256Hex(package) != doc.sha256)
        return fail(InstallResult::PackageMismatch, L"更新包校验失败，未做任何更改。");
    const InstallResult result = Replace(app, package);
    if (result == InstallResult::ReplaceFailed)
        return fail(result, L"无法替换程序文件，未做任何更改。");
    if (result == InstallResult::StartFailed)
        return fail(result, L"新版本无法启动，已恢复原版本。");
    return result;
}
