#include "platform/ProductSettings.h"

#include <cstdlib>
#include <fstream>

#include "base/Text.h"
#include "base/TrimSplit.h"
#include "platform/KnownFolders.h"

namespace settings {

std::wstring SettingsFile() {
    if (const char* path = std::getenv("KESTRUNE_SETTINGS"); path && *path)
        return Utf82Unicode(path);
    const std::wstring dir = ProgramDir();
    if (dir.empty()) return {};
    return dir + L"/kestrune.conf";
}

std::map<std::wstring, std::wstring> ReadAll() {
    std::map<std::wstring, std::wstring> pairs;
    const std::string path = Unicode2Utf8(SettingsFile());
    if (path.empty()) return pairs;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        std::wstring wide;
        if (!Utf82Unicode(line, wide)) continue;  // a malformed line is skipped
        wide = Trim(wide);
        if (wide.empty() || wide[0] == L'#') continue;
        const auto equals = wide.find(L'=');
        if (equals == std::wstring::npos) continue;
        const std::wstring key = Trim(wide.substr(0, equals));
        if (!key.empty()) pairs[key] = Trim(wide.substr(equals + 1));
    }
    return pairs;
}

std::wstring Get(const std::wstring& key, const std::wstring& fallback) {
    const auto pairs = ReadAll();
    const auto it = pairs.find(key);
    if (it == pairs.end() || it->second.empty()) return fallback;
    return it->second;
}

}  // namespace settings
