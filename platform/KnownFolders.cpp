#include "platform/KnownFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "base/Text.h"

namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string StripTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// $HOME when absolute, else the account's home folder, so that paths are
// never built on an empty text (which would put them at the file-system root).
std::string HomeDir() {
    const std::string home = Env("HOME");
    if (!home.empty() && home.front() == '/') return StripTrailingSlashes(home);
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::string buffer(16384, '\0');
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir || found->pw_dir[0] != '/')
        return {};
    return StripTrailingSlashes(found->pw_dir);
}

// An absolute $name, else the home folder + fallback; empty when neither is known.
std::wstring XdgDir(const char* name, const char* homeRelative) {
    const std::string value = Env(name);
    if (!value.empty() && value.front() == '/') return Utf82Unicode(StripTrailingSlashes(value));
    const std::string home = HomeDir();
    if (home.empty()) return {};
    return Utf82Unicode(home + homeRelative);
}

// The value of one XDG_*_DIR key in a user-dirs.dirs file: a quoted path
// that is either absolute or begins with "$HOME/" (the only forms that file
// allows). The last assignment wins; empty when there is none.
std::string ReadUserDir(const std::string& file, const std::string& key, const std::string& home) {
    std::ifstream in(file);
    std::string line;
    std::string found;
    const std::string prefix = key + "=";
    while (std::getline(in, line)) {
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        if (line.compare(first, prefix.size(), prefix) != 0) continue;
        std::string value = line.substr(first + prefix.size());
        while (!value.empty() &&
               (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
            value.pop_back();
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
        value = value.substr(1, value.size() - 2);
        if (value.rfind("$HOME", 0) == 0) {
            const std::string rest = value.substr(5);
            if (!rest.empty() && rest.front() != '/') continue;
            // "$HOME" alone means the folder is switched off.
            if (rest.find_first_not_of('/') == std::string::npos || home.empty()) continue;
            found = home + rest;
        } else if (!value.empty() && value.front() == '/') {
            found = value;
        }
    }
    return found;
}

// The folder a user-dirs.dirs key names, without a trailing '/'; empty when
// the file or the key is missing.
std::string UserDir(const char* key, const std::string& home) {
    const std::string config = Unicode2Utf8(XdgConfigHome());
    if (config.empty()) return {};
    const std::string dir = ReadUserDir(config + "/user-dirs.dirs", key, home);
    return dir.empty() ? dir : StripTrailingSlashes(dir);
}

}  // namespace

std::wstring XdgDataHome() { return XdgDir("XDG_DATA_HOME", "/.local/share"); }

std::wstring XdgConfigHome() { return XdgDir("XDG_CONFIG_HOME", "/.config"); }

std::wstring HomeFolder() { return Utf82Unicode(HomeDir()); }

std::wstring XdgDownloadDir() {
    const std::string home = HomeDir();
    if (const std::string dir = UserDir("XDG_DOWNLOAD_DIR", home); !dir.empty())
        return Utf82Unicode(dir);
    if (home.empty()) return {};
    return Utf82Unicode(home + "/Downloads");
}

std::wstring XdgPicturesDir() { return Utf82Unicode(UserDir("XDG_PICTURES_DIR", HomeDir())); }

std::wstring SystemTempDir() {
    const std::string value = Env("TMPDIR");
    if (!value.empty() && value.front() == '/') return Utf82Unicode(StripTrailingSlashes(value));
    return L"/tmp";
}

std::wstring ProgramDir() {
    std::string buffer(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n <= 0 || static_cast<size_t>(n) >= buffer.size()) return {};
    buffer.resize(static_cast<size_t>(n));
    const auto slash = buffer.rfind('/');
    if (slash == std::string::npos) return {};
    buffer.resize(slash == 0 ? 1 : slash);
    return Utf82Unicode(buffer);
}
