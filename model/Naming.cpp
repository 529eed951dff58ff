#include "model/Naming.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "base/FilePath.h"
#include "base/Text.h"
#include "platform/CAppPath.h"
#include "platform/UniqueFd.h"

namespace {

std::mutex g_namingMutex;
int g_nextTemp = 0;  // Guarded by g_namingMutex

enum class Reserve { Reserved, Taken, Failed };

thread_local int t_lastReserveErrno = 0;

// Names reserved and not yet released, while tracking is on.
struct InFlight {
    std::string path;
    uint64_t device = 0;
    uint64_t inode = 0;
    std::thread::id owner;
};
// The hook of the calling thread's ReservationScope; null when none.
thread_local const ReservationHook* t_hook = nullptr;
std::vector<InFlight> g_inFlight;    // Guarded by g_namingMutex
std::atomic<bool> g_dropped{false};  // the naming lock is held for good

// Creates `path` only when nothing exists there (a dangling link counts as
// something), so no existing file is ever opened or truncated. Called with
// the naming lock held.
Reserve ReserveName(const std::wstring& path) {
    std::string bytes;
    if (!NarrowFileName(path, bytes) || bytes.empty()) {
        t_lastReserveErrno = EILSEQ;
        return Reserve::Failed;
    }
    const ReservationHook* hook = t_hook;
    const bool hooked = hook && *hook;
    if (hooked) (*hook)(ReservationStep::Intent, bytes, 0, 0);
    const UniqueFd fd(open(bytes.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.valid()) {
        if (hook) {
            struct stat st {};
            (void)fstat(fd.get(), &st);
            InFlight name{bytes, static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                          std::this_thread::get_id()};
            if (hooked) (*hook)(ReservationStep::Reserved, name.path, name.device, name.inode);
            g_inFlight.push_back(std::move(name));
        }
        return Reserve::Reserved;
    }
    const int error = errno;
    if (hooked) (*hook)(ReservationStep::Refused, bytes, 0, 0);
    if (error == EEXIST) return Reserve::Taken;
    t_lastReserveErrno = error;
    return Reserve::Failed;
}

// Bytes of `c` in a file name: its UTF-8, or one for an escaped stray byte
// (base/FilePath.h).
size_t Utf8Length(wchar_t c) {
    const auto v = static_cast<uint32_t>(c);
    if (v >= 0xDC80 && v <= 0xDCFF) return 1;
    return v < 0x80 ? 1 : v < 0x800 ? 2 : v < 0x10000 ? 3 : 4;
}

// The longest file name `dir` takes, in bytes.
size_t NameLimit(const std::wstring& dir) {
    std::string bytes;
    long limit = -1;
    if (NarrowFileName(dir.empty() ? std::wstring(L".") : dir, bytes))
        limit = pathconf(bytes.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<size_t>(limit) : NAME_MAX;
}

// `stem` cut after its last whole character that leaves room for `tail`
// within `limit` bytes; unchanged when stem and tail fit, or when not even
// the tail does (the create then says why).
std::wstring FitStem(const std::wstring& stem, const std::wstring& tail, size_t limit) {
    size_t tailBytes = 0;
    for (wchar_t c : tail) tailBytes += Utf8Length(c);
    if (tailBytes >= limit) return stem;
    size_t used = tailBytes;
    for (size_t i = 0; i < stem.size(); ++i) {
        used += Utf8Length(stem[i]);
        if (used > limit) return stem.substr(0, i);
    }
    return stem;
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
    // A name over the folder's limit is shortened in its stem, so that a long
    // source name still gets its suffixed names; names that fit stay as they are.
    const size_t limit = NameLimit(dir);
    std::wstring result = path;
    for (int n = 0; n < INT_MAX; ++n) {
        if (n == 0) {
            const std::wstring tail =
                ext.empty() && !path.ends_with(L'.') ? std::wstring() : L"." + ext;
            result = dir + FitStem(base, tail, limit) + tail;
        } else {
            std::wstring tail = suffix;
            if (n > 1) tail += L"(" + std::to_wstring(n - 2) + L")";
            tail += L"." + ext;
            result = dir + FitStem(base, tail, limit) + tail;
        }
        // Only a name that exists moves on to the next candidate; any other
        // failure (no such folder, no permission) hands the name back and
        // the caller's own write reports it.
        if (ReserveName(result) != Reserve::Taken) return result;
    }
    return result;
}

int LastReservationErrno() { return t_lastReserveErrno; }

ReservationScope::ReservationScope(const ReservationHook& hook) : m_previous(t_hook) {
    t_hook = &hook;
}

ReservationScope::~ReservationScope() { t_hook = m_previous; }

void ReleaseReservations() {
    std::lock_guard<std::mutex> lock(g_namingMutex);
    const std::thread::id self = std::this_thread::get_id();
    std::erase_if(g_inFlight, [&](const InFlight& name) {
        if (name.owner != self) return false;
        if (t_hook && *t_hook)
            (*t_hook)(ReservationStep::Released, name.path, name.device, name.inode);
        return true;
    });
}

void DropReservationsInFlight() {
    if (g_dropped.exchange(true)) return;
    g_namingMutex.lock();  // never given back: no name is reserved after this
    for (const InFlight& name : g_inFlight) {
        struct stat st {};
        // Only the very file reserved: a name released and taken again by
        // someone else is not ours to remove.
        if (lstat(name.path.c_str(), &st) == 0 && static_cast<uint64_t>(st.st_dev) == name.device &&
            static_cast<uint64_t>(st.st_ino) == name.inode)
            (void)unlink(name.path.c_str());
    }
}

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
