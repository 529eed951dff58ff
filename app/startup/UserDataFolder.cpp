#include "app/startup/UserDataFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/Text.h"
#include "platform/BuildTree.h"
#include "platform/CAppPath.h"
#include "platform/KnownFolders.h"
#include "platform/UniqueFd.h"

namespace {

namespace fs = std::filesystem;

std::string Reason(const std::string& what, const std::string& path, int err) {
    return what + " " + path + ": " + std::strerror(err);
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Every missing level of `dir`, private to the user as the desktop's base
// folders are (its data may hold the user's sign-in cookie).
bool MakeFolders(const std::string& dir, std::string& error) {
    std::string built;
    size_t start = 1;
    while (start <= dir.size()) {
        size_t slash = dir.find('/', start);
        if (slash == std::string::npos) slash = dir.size();
        built = dir.substr(0, slash);
        if (mkdir(built.c_str(), 0700) != 0 && errno != EEXIST) {
            error = Reason("cannot create", built, errno);
            return false;
        }
        start = slash + 1;
    }
    if (!IsFolder(dir)) {
        error = "not a folder: " + dir;
        return false;
    }
    return true;
}

bool ReadAll(const std::string& path, std::string& bytes) {
    UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return false;
    char buffer[8192];
    for (;;) {
        const ssize_t n = read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        bytes.append(buffer, static_cast<size_t>(n));
    }
}

// Written under a private name first and then linked to its own: link()
// never replaces, so a file the user (or another copy) has kept stays.
bool CopyIfMissing(const std::string& from, const std::string& to, std::string& error) {
    struct stat st {};
    if (lstat(to.c_str(), &st) == 0) return true;
    std::string bytes;
    if (!ReadAll(from, bytes)) {
        error = Reason("cannot read", from, errno);
        return false;
    }
    const size_t slash = to.rfind('/');
    std::string scratch = to.substr(0, slash + 1) + "." + to.substr(slash + 1) + ".XXXXXX";
    UniqueFd fd(mkstemp(scratch.data()));
    if (!fd.valid()) {
        error = Reason("cannot create a file in", to.substr(0, slash + 1), errno);
        return false;
    }
    const bool written = WriteAll(fd.get(), bytes) && fsync(fd.get()) == 0;
    const int writeErr = errno;
    bool ok = written;
    if (!written) {
        error = Reason("cannot write", scratch, writeErr);
    } else if (link(scratch.c_str(), to.c_str()) != 0 && errno != EEXIST) {
        error = Reason("cannot create", to, errno);
        ok = false;
    }
    unlink(scratch.c_str());
    return ok;
}

}  // namespace

std::wstring ShippedDefaultsDir() {
    const std::wstring beside = ProgramDir();
    if (!beside.empty()) {
        const std::wstring dir = beside + (beside.back() == L'/' ? L"" : L"/") + L"defaults/";
        if (IsFolder(Unicode2Utf8(dir))) return dir;
    }
#ifdef KESTRUNE_DEFAULTS_SOURCE_DIR
    // An installed program without its defaults is damaged, whatever a build
    // tree on the machine holds.
    if (RunsFromBuildTree()) return Utf82Unicode(KESTRUNE_DEFAULTS_SOURCE_DIR "/");
#endif
    return {};
}

bool PrepareUserDataFolder(const std::wstring& defaultsDir, std::string& error) {
    if (CAppPath::GetLocalAppDataDir().empty()) {
        error = "neither XDG_DATA_HOME nor HOME is set";
        return false;
    }
    std::string data = Unicode2Utf8(CAppPath::GetDataDir());
    std::string temp = Unicode2Utf8(CAppPath::GetTempDir());
    while (data.size() > 1 && data.back() == '/') data.pop_back();
    while (temp.size() > 1 && temp.back() == '/') temp.pop_back();
    if (!MakeFolders(data, error) || !MakeFolders(temp, error)) return false;
    // A folder without config.ini is new, even when the image library's
    // set-up made it a moment ago with the default mode: it becomes private
    // before anything of the user's lands in it. A folder in use keeps the
    // mode its owner gave it.
    struct stat st {};
    if (lstat(Unicode2Utf8(CAppPath::GetConfigFile()).c_str(), &st) != 0 && errno == ENOENT &&
        chmod(data.c_str(), 0700) != 0) {
        error = Reason("cannot make private", data, errno);
        return false;
    }

    const std::string from = Unicode2Utf8(defaultsDir);
    if (from.empty() || !IsFolder(from)) return true;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(from, ec)) {
        std::error_code typeEc;
        if (!entry.is_regular_file(typeEc)) continue;
        const std::string name = entry.path().filename().string();
        if (!CopyIfMissing(entry.path().string(), data + "/" + name, error)) return false;
    }
    if (ec) {
        error = "cannot list " + from + ": " + ec.message();
        return false;
    }
    return true;
}
