#include "model/Naming.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <mutex>

#include "base/Text.h"
#include "platform/CAppPath.h"
#include "platform/UniqueFd.h"

namespace {

std::mutex g_namingMutex;
int g_nextTemp = 0;  // Guarded by g_namingMutex

enum class Reserve { Reserved, Taken, Failed };

thread_local int t_lastReserveErrno = 0;

// Creates `path` only when nothing exists there (a dangling link counts as
// something), so no existing file is ever opened or truncated.
Reserve ReserveName(const std::wstring& path) {
    std::string bytes;
    if (!Unicode2Utf8(path, bytes) || bytes.empty()) {
        t_lastReserveErrno = EILSEQ;
        return Reserve::Failed;
    }
    const UniqueFd fd(open(bytes.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.valid()) return Reserve::Reserved;
    if (errno == EEXIST) return Reserve::Taken;
    t_lastReserveErrno = errno;
    return Reserve::Failed;
}

}  // namespace

std::wstring NextTempNumber() {
    std::lock_guard<std::mutex> lock(g_namingMutex);
    return std::to_wstring(g_nextTemp++);
}

std::wstring OperationSuffix(Operation operation) {
    switch (operation) {
        case Operation::Zip:
            return L"_zip";
        case Operation::Beautify:
            return L"_beautify";
        case Operation::Resize:
            return L"_resize";
        case Operation::Watermark:
            return L"_watermark";
        case Operation::Convert:
            return L"_convert";
    }
    return {};
}

std::wstring MakeUniqueOutputPath(const std::wstring& path, OutputNaming naming,
                                  Operation operation) {
    std::lock_guard<std::mutex> lock(g_namingMutex);
    const std::wstring suffix =
        naming == OutputNaming::WithSuffix ? OperationSuffix(operation) : std::wstring();
    const std::wstring dir = CAppPath::GetDirPart(path);
    const std::wstring base = CAppPath::GetBaseName(path);
    const std::wstring ext = CAppPath::GetExtension(path);
    std::wstring result = path;
    for (int n = 0; n < INT_MAX; ++n) {
        if (n > 0) {
            std::wstring name = base + suffix;
            if (n > 1) name += L"(" + std::to_wstring(n - 2) + L")";
            result = dir + name + L"." + ext;
        }
        // Only a name that exists moves on to the next candidate; any other
        // failure (no such folder, no permission) hands the name back and
        // the caller's own write reports it.
        if (ReserveName(result) != Reserve::Taken) return result;
    }
    return result;
}

int LastReservationErrno() { return t_lastReserveErrno; }

std::wstring FormatSize(int64_t bytes) {
    if (bytes < 0) return {};
    static const char* const kUnits[] = {"B", "KB", "MB", "GB"};
    double value = static_cast<double>(bytes);
    int unit = 0;
    while (value >= 1024.0 && unit < 3) {
        value /= 1024.0;
        ++unit;
    }
    // std::to_chars ignores the process locale, so the decimal point stays
    // a '.' even after the window layer has switched the locale on.
    char number[64];
    const auto end =
        std::to_chars(number, number + sizeof number, value, std::chars_format::fixed, 2).ptr;
    std::string text(number, end);
    text += ' ';
    text += kUnits[unit];
    return std::wstring(text.begin(), text.end());
}

std::wstring FormatDimensions(uint32_t width, uint32_t height) {
    return std::to_wstring(width) + L"*" + std::to_wstring(height);
}
