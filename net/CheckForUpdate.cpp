#include "net/CheckForUpdate.h"

#include <unistd.h>

#include <algorithm>
#include <cwchar>

#include "base/Text.h"
#include "base/Tr.h"
#include "net/CCmdLineParse.h"
#include "net/UpdateDocument.h"
#include "platform/Spawn.h"

namespace {

std::wstring Title() { return TrText("window", "新版本更新提示"); }
constexpr int kIdOk = 1;

std::wstring ReadExecutablePath() {
    std::string buffer(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n <= 0 || static_cast<size_t>(n) >= buffer.size()) return {};
    buffer.resize(static_cast<size_t>(n));
    return Utf82Unicode(buffer);
}

}  // namespace

UpdateProcess DefaultUpdateProcess() {
    return {ReadExecutablePath,
            [](const std::vector<std::wstring>& argv) {
                return StartProgram(argv, SpawnOutput::Inherit);
            },
            [] { return static_cast<int>(getpid()); }};
}

namespace {

// One dot-separated part of a version: its leading digits as a number (kept
// as text without leading zeros, so no length overflows) and what follows.
struct VersionPart {
    std::wstring number;
    std::wstring rest;
};

VersionPart PartOf(const std::wstring& text) {
    size_t digits = 0;
    while (digits < text.size() && text[digits] >= L'0' && text[digits] <= L'9') ++digits;
    size_t first = 0;
    while (first + 1 < digits && text[first] == L'0') ++first;
    // No digits (a missing part, "beta"): the number 0.
    if (digits == 0) return {L"0", text};
    return {text.substr(first, digits - first), text.substr(digits)};
}

// <0, 0, >0 as a is older than, the same as or newer than b.
int CompareParts(const VersionPart& a, const VersionPart& b) {
    if (a.number.size() != b.number.size()) return a.number.size() < b.number.size() ? -1 : 1;
    if (const int c = a.number.compare(b.number); c != 0) return c;
    return a.rest.compare(b.rest);
}

std::vector<std::wstring> SplitVersion(const std::wstring& text) {
    std::vector<std::wstring> parts;
    size_t start = 0;
    for (;;) {
        const size_t dot = text.find(L'.', start);
        parts.push_back(text.substr(start, dot - start));
        if (dot == std::wstring::npos) return parts;
        start = dot + 1;
    }
}

}  // namespace

bool IsNewerVersion(const std::wstring& latest, const std::wstring& installed) {
    if (latest.empty()) return false;
    const std::vector<std::wstring> a = SplitVersion(latest);
    const std::vector<std::wstring> b = SplitVersion(installed);
    // A missing part counts as 0: "3.4" and "3.4.0" are the same version.
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const int c =
            CompareParts(PartOf(i < a.size() ? a[i] : L""), PartOf(i < b.size() ? b[i] : L""));
        if (c != 0) return c > 0;
    }
    return false;
}

long ForceUpdateLevel(const std::wstring& text) { return std::wcstol(text.c_str(), nullptr, 10); }

bool CheckForUpdate(IUpdateUi& ui, const UpdateFacts& facts, bool userAsked,
                    const UpdateProcess& process) {
    if (!facts.onlineKnown) {
        // Without the online facts no update is known: said only when asked.
        // An installation without an update address (one a package manager
        // updates) has nothing to check: the network is not to blame.
        if (!userAsked) return false;
        if (facts.onlineError == kNoUpdateSourceError)
            ui.ShowTip({Title(), L"",
                        TrText("window", "此安装没有设置更新来源，无法在线检查新版本。"),
                        TrText("window", "请通过安装本程序的渠道获取新版本。"),
                        TrText("window", "确定"), L""});
        else
            ui.ShowTip({Title(), L"", TrText("window", "无法获取更新信息，请检查网络后重试。"),
                        facts.onlineError, TrText("window", "确定"), L""});
        return false;
    }
    if (!IsNewerVersion(facts.latestVersion, facts.installedVersion)) {
        if (userAsked)
            ui.ShowTip({Title(), L"", TrText("window", "当前已是最新版！"), L"",
                        TrText("window", "确定"), L""});
        return false;
    }
    const bool forced = ForceUpdateLevel(facts.forceUpdate) >= 1;
    const int answer =
        ui.ShowTip({Title(), L"", TrText("window", "检测到新版本，是否更新？"), L"",
                    TrText("window", "更新"), forced ? L"" : TrText("window", "取消")});
    if (answer != kIdOk && !forced) return false;

    const std::wstring program = process.executablePath ? process.executablePath() : L"";
    if (program.empty()) {
        ui.ShowTip({L"", TrText("window", "Error:无法本产品路径"), L"", L"",
                    TrText("window", "确定"), L""});
        return false;
    }
    CCmdLineParse parameters;
    parameters.Set(L"/verinfo", facts.versionInfo);
    parameters.Set(L"/appfile", program);
    parameters.Set(L"/ppid", std::to_wstring(process.processId()));
    // The updater sits beside the program; its parameters travel as an
    // argument vector, one key="value" each, never through a shell.
    std::vector<std::wstring> argv{program.substr(0, program.rfind(L'/') + 1) + kUpdaterName};
    for (std::wstring& pair : parameters.BuildArgs()) argv.push_back(std::move(pair));
    const int error = process.start(argv);
    if (error == 0) return true;
    ui.ShowTip({L"", TrArg(TrText("window", "Error:无法启动更新器,%1"), std::to_wstring(error)),
                L"", L"", TrText("window", "确定"), L""});
    return false;
}
