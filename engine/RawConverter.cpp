#include "engine/RawConverter.h"

#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "base/FilePath.h"
#include "platform/Spawn.h"

std::wstring ConverterPath() {
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    std::string exe(buffer, static_cast<size_t>(n));
    const size_t slash = exe.rfind('/');
    if (slash == std::string::npos) return {};
    return WidenFileName(exe.substr(0, slash + 1)) + L"magick";
}

bool ConvertNefToPng(const std::wstring& converter, const std::wstring& srcPath,
                     const std::wstring& pngPath) {
    // An empty or relative converter name would be searched on $PATH.
    if (converter.empty() || converter.front() != L'/') return false;
    return RunHidden({converter, L"mynef:" + srcPath, L"-auto-orient", pngPath});
}

bool ConvertNefToPng(const std::wstring& srcPath, const std::wstring& pngPath) {
    return ConvertNefToPng(ConverterPath(), srcPath, pngPath);
}

bool RunHidden(const std::vector<std::wstring>& argv) {
    if (argv.empty()) return false;
    const SpawnResult result = RunProgram(argv, SpawnOutput::Hidden);
    if (!result.started) {
        // Standard error rather than standard output, so that a machine-read
        // report on standard output (kestrune-cli --json) stays clean.
        std::fprintf(stderr, "CreateProcess failed (%d).\n", result.error);
        return false;
    }
    return result.exitCode == 0;
}
