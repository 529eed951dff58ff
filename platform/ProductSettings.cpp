#include "platform/ProductSettings.h"

#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <string>

#include "base/Text.h"
#include "platform/BuildTree.h"

namespace {

constexpr char kFileName[] = "kestrune.conf";

struct Settings {
    std::string file;
    std::map<std::string, std::string> values;
};

std::string ProgramDir() {
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    std::string path(buffer, static_cast<std::size_t>(n));
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string TrimAscii(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

void ReadFile(const std::string& path, Settings& settings) {
    std::ifstream in(path);
    if (!in) return;
    settings.file = path;
    std::string line;
    while (std::getline(in, line)) {
        line = TrimAscii(line);
        if (line.empty() || line[0] == '#') continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        settings.values[TrimAscii(line.substr(0, equals))] = TrimAscii(line.substr(equals + 1));
    }
}

const Settings& Loaded() {
    static std::once_flag once;
    static Settings settings;
    std::call_once(once, [] {
        const std::string beside = ProgramDir() + kFileName;
        if (access(beside.c_str(), R_OK) == 0) return ReadFile(beside, settings);
#ifdef KESTRUNE_SETTINGS_SOURCE_FILE
        // An installed program whose file is missing runs on its defaults
        // rather than on whatever a build tree on the machine holds.
        if (RunsFromBuildTree()) ReadFile(KESTRUNE_SETTINGS_SOURCE_FILE, settings);
#endif
    });
    return settings;
}

std::string EnvironmentName(const std::string& key) {
    std::string name = "KESTRUNE_SETTING_";
    for (unsigned char c : key) name += std::isalnum(c) ? static_cast<char>(std::toupper(c)) : '_';
    return name;
}

}  // namespace

std::wstring ProductSetting(const std::string& key, const std::wstring& fallback) {
    // The environment steers the addresses and modules only of a program the
    // build left in its tree (the tests, a developer's run): an installed
    // program must not be pointed at another server or module by whoever can
    // set its environment.
    static const bool overridable = RunsFromBuildTree();
    if (const char* value = overridable ? std::getenv(EnvironmentName(key).c_str()) : nullptr)
        return Utf82Unicode(value);
    const Settings& settings = Loaded();
    const auto it = settings.values.find(key);
    if (it == settings.values.end()) return fallback;
    return Utf82Unicode(it->second);
}

bool ProductFlag(const std::string& key, bool fallback) {
    const std::wstring value = ProductSetting(key);
    if (value.empty()) return fallback;
    return value == L"1" || value == L"true" || value == L"yes" || value == L"on";
}

std::wstring ProductSettingsFile() { return Utf82Unicode(Loaded().file); }
