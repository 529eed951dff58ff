#include "tools/MorvaneUp/CPackageInstaller.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "base/Text.h"
#include "net/CCurlHttpBase.h"
#include "net/Sha256.h"
#include "platform/ProductSettings.h"
#include "platform/SettingKeys.h"
#include "platform/Spawn.h"

namespace {

constexpr wchar_t kCaption[] = L"提示";
// After an on-demand check the program keeps running until the user closes it.
constexpr int kWaitForExitMs = 30 * 60 * 1000;

bool WriteAllTo(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return fsync(fd) == 0;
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
    CCurlHttpBase http(Unicode2Utf8(doc.packageUrl),
                       Unicode2Utf8(ProductSetting(settingkey::kUpdateCaFile)), 10000, 0, false);
    http.setFollowRedirects(true);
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
    const bool written = WriteAllTo(fd, package) && fchmod(fd, mode) == 0;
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
    UpdateDocument doc;
    std::wstring error;
    if (!FetchConfiguredUpdateDocument(10000, doc, error)) {
        m_ui.ShowMessage(kCaption, L"无法获取更新信息。\n" + error);
        return InstallResult::NoDocument;
    }
    // A system package's files belong to the package manager: point the user
    // at the download page instead of changing them.
    const std::string dir = app.substr(0, app.rfind('/') + 1);
    if (access(dir.c_str(), W_OK) != 0 || access(app.c_str(), W_OK) != 0) {
        const std::wstring page =
            doc.page.empty() ? ProductSetting(settingkey::kWebsite) : doc.page;
        m_ui.ShowMessage(kCaption, L"当前安装位置不可写入，请从下载页面获取新版本。\n" + page);
        if (!page.empty()) m_ui.OpenAddress(page);
        return InstallResult::NotWritable;
    }
    std::string package;
    if (!Download(doc, package, error)) {
        m_ui.ShowMessage(kCaption, L"下载更新失败。\n" + error);
        return InstallResult::DownloadFailed;
    }
    if (package.size() != doc.size || Sha256Hex(package) != doc.sha256) {
        m_ui.ShowMessage(kCaption, L"更新包校验失败，未做任何更改。");
        return InstallResult::PackageMismatch;
    }
    const InstallResult result = Replace(app, package);
    if (result == InstallResult::ReplaceFailed)
        m_ui.ShowMessage(kCaption, L"无法替换程序文件，未做任何更改。");
    else if (result == InstallResult::StartFailed)
        m_ui.ShowMessage(kCaption, L"新版本无法启动，已恢复原版本。");
    return result;
}
