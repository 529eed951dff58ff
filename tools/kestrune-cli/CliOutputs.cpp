/*
 * Settles where kestrune-cli writes. ResolveOutputDir makes the chosen folder absolute.
 * OutputFolder, built from the completed options, makes the folders on the first Prepare call and
 * records in m_path where the outputs go. Later Prepare calls return at once because m_path is no
 * longer empty.
 */
#include "tools/kestrune-cli/CliOutputs.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/FilePath.h"
#include "base/Text.h"
#include "batch/OutputPath.h"
#include "platform/CAppPath.h"

namespace {

bool IsFolder(const std::wstring& path) {
    struct stat st {};
    return ::stat(FilePath::FromWide(path).CStr(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// A relative path is joined to the current folder, then trailing slashes are dropped except for a
// lone "/": "out/" run from "/home/u" becomes "/home/u/out".
bool ResolveOutputDir(std::wstring& dir, std::string& error) {
    if (dir.front() != L'/') {
        std::error_code ec;
        const std::filesystem::path cwd = std::filesystem::current_path(ec);
        if (ec) {
            error = "cannot resolve the output folder";
            return false;
        }
        dir = WidenFileName(cwd.string()) + L"/" + dir;
    }
    while (dir.size() > 1 && dir.back() == L'/') dir.pop_back();
    return true;
}

OutputFolder::OutputFolder(const CliOptions& options)
    : m_dir(options.outputDir),
      m_sub(FilePath::FromWide(options.outputDir + L"/" + kOutputSubfolder).Bytes()),
      m_quiet(options.quiet) {}

bool OutputFolder::Prepare(std::string& error) {
    if (!m_path.empty()) return true;
    const std::string dir = FilePath::FromWide(m_dir).Bytes();
    // EnsureDir alone is not enough, since the path may exist as a file; it must also be a folder.
    if (!CAppPath::EnsureDir(m_dir) || !IsFolder(m_dir)) {
        error = "cannot use the output folder '" + Unicode2Utf8(ShownFileName(m_dir)) + "'";
        return false;
    }
    // The batch falls back to the output folder itself when its sub-folder
    // cannot be made: say so once instead of staying silent.
    struct stat st {};
    m_path = m_sub;
    // EEXIST is accepted, but the existing name may be a file, which the stat below catches;
    // either failure leaves m_path at the output folder, so Owned() is false.
    if (::mkdir(m_sub.c_str(), 0755) != 0 && errno != EEXIST) {
        if (!m_quiet)
            std::fprintf(stderr, "kestrune-cli: cannot make %s (%s): outputs go into %s\n",
                         m_sub.c_str(), std::strerror(errno), dir.c_str());
        m_path = dir;
    } else if (::stat(m_sub.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
        if (!m_quiet)
            std::fprintf(stderr, "kestrune-cli: %s is not a folder: outputs go into %s\n",
                         m_sub.c_str(), dir.c_str());
        m_path = dir;
    }
    return true;
}
