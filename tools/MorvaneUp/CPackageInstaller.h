#pragma once
// The updater's steps: wait for the old program to end, fetch the update
// document, download the package (refused above a sane size, ended when it
// stalls or passes its deadline), check its size and SHA-256, replace the
// program file atomically (with the old one restored when anything after the
// swap fails) and start the new version. Nothing is replaced unless the
// package matches the document; an update that cannot finish after the
// program closed for it starts the old program again and says why.

#include <sys/types.h>

#include <string>

#include "net/UpdateDocument.h"

class IInstallerUi {
public:
    virtual ~IInstallerUi() = default;
    virtual void ShowMessage(const std::wstring& caption, const std::wstring& text) = 0;
    // Opens an address in the desktop's browser.
    virtual void OpenAddress(const std::wstring& address) = 0;
};

enum class InstallResult {
    Installed = 0,
    BadArguments = 2,
    StillRunning = 3,
    NoDocument = 4,
    NotWritable = 5,
    DownloadFailed = 6,
    PackageMismatch = 7,
    ReplaceFailed = 8,
    StartFailed = 9,
};

class CPackageInstaller {
public:
    explicit CPackageInstaller(IInstallerUi& ui) : m_ui(ui) {}

    // appFile: the program file to replace (absolute); ppid: the process to
    // wait for (0: none).
    InstallResult Run(const std::wstring& appFile, pid_t ppid);

    // Steps, public for the program's own use.
    bool WaitForExit(pid_t pid, int timeoutMs);
    bool Download(const UpdateDocument& doc, std::string& package, std::wstring& error);
    // Swaps package in for appFile, starts it; the old file comes back when
    // the start fails.
    InstallResult Replace(const std::string& appFile, const std::string& package);
    // Starts the program file as it is; true when started.
    bool RestartOld(const std::string& appFile);

private:
    IInstallerUi& m_ui;
};
