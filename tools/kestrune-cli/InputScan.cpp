#include "tools/kestrune-cli/InputScan.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "base/FilePath.h"
#include "base/Text.h"
#include "engine/FormatTables.h"

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

class Scanner {
public:
    explicit Scanner(InputScan& scan) : m_scan(scan) {}

    // `sub`: the path's folder below the folder given ("" for a path given).
    void Visit(const std::string& path, bool given, const std::string& sub = {}) {
        struct stat st {};
        // A link to a folder is not followed (no loops); anything else that
        // is not a folder is judged by its name, as the window does. The
        // engine's reader then refuses what is not a regular file.
        if (lstat(path.c_str(), &st) != 0) {
            Problem(path, std::strerror(errno));
            return;
        }
        if (S_ISLNK(st.st_mode) && given) {
            struct stat target {};
            if (stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode)) st = target;
        }
        if (S_ISDIR(st.st_mode)) {
            if (m_skip.count({st.st_dev, st.st_ino})) {
                m_scan.skipped.push_back(ShownName(path));
                return;
            }
            Walk(path, given ? std::string() : sub + path.substr(path.rfind('/') + 1) + "/");
            return;
        }
        const std::wstring shown = ShownName(path);
        if (!IsSupportedExt(shown)) {
            m_scan.unsupported.push_back(shown);
            return;
        }
        if (m_seen.insert(path).second) {
            m_scan.images.push_back(WidenFileName(path));
            m_scan.imageBytes.push_back(path);
            m_scan.subFolders.push_back(WidenFileName(sub));
        }
    }

private:
    // `sub`: the folder's path below the folder given ("" for that one).
    void Walk(const std::string& folder, const std::string& sub) {
        std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
        if (!dir) {
            Problem(folder, std::strerror(errno));
            return;
        }
        const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
        std::vector<std::string> names;
        while (const dirent* entry = readdir(dir.get())) {
            std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            names.push_back(std::move(name));
        }
        dir.reset();  // no open folder per level while walking deep trees
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) Visit(prefix + name, false, sub);
    }

public:
    void Skip(const std::string& folder) {
        struct stat st {};
        if (stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            m_skip.insert({st.st_dev, st.st_ino});
    }

private:
    void Problem(const std::string& path, const std::string& reason) {
        m_scan.problems.push_back(ShownName(path) + L": " + Utf82Unicode(reason));
    }

    InputScan& m_scan;
    std::set<std::string> m_seen;
    std::set<std::pair<dev_t, ino_t>> m_skip;  // folders never entered
};

}  // namespace

std::wstring ShownName(const std::string& bytes) { return ShownFileName(WidenFileName(bytes)); }

InputScan ScanInputs(const std::vector<std::string>& inputs, const std::vector<std::string>& skip) {
    InputScan scan;
    Scanner scanner(scan);
    for (const std::string& folder : skip) scanner.Skip(folder);
    for (const std::string& input : inputs) scanner.Visit(input, true);
    return scan;
}
