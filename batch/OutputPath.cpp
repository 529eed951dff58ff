#include "batch/OutputPath.h"

#include <sys/stat.h>

#include <vector>

#include "base/FilePath.h"
#include "model/Naming.h"
#include "platform/CAppPath.h"

namespace {

bool IsFolder(const std::wstring& path) {
    struct stat st {};
    return ::stat(FilePath::FromWide(path).CStr(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A folder itself, not a link to one: a link met on the way below the output
// folder could lead anywhere.
bool IsRealFolder(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// `root` (ending with '/') followed by the entry's sub-folder, made as
// needed; `root` itself when the sub-folder climbs ("..") or cannot be made,
// so an output never lands outside the output folder, also not through a
// link met on the way. Empty and "." parts are skipped.
std::wstring StructureFolder(const std::wstring& root, const std::wstring& subFolder) {
    std::vector<std::wstring> parts;
    size_t start = 0;
    while (start < subFolder.size()) {
        size_t end = subFolder.find(L'/', start);
        if (end == std::wstring::npos) end = subFolder.size();
        // As the file names: a stray byte of the source's folder reads \xNN.
        std::wstring part = ShownFileName(subFolder.substr(start, end - start));
        start = end + 1;
        if (part == L"..") return root;  // before anything is made
        if (!part.empty() && part != L".") parts.push_back(std::move(part));
    }
    std::wstring folder = root;
    for (const std::wstring& part : parts) {
        folder += part;
        const std::string bytes = FilePath::FromWide(folder).Bytes();
        (void)::mkdir(bytes.c_str(), 0755);
        if (!IsRealFolder(bytes)) return root;
        folder += L'/';
    }
    return folder;
}

}  // namespace

std::wstring MakeOutputPath(ImgItem& entry, const ImgSettings& settings) {
    // An empty folder would put the output at the root of the file system.
    if (settings.outputDir.empty()) return {};

    // A name that is not valid UTF-8 gives its output the shown name (stray
    // bytes as \xNN), as kestrune-cli shows it: valid text for every later
    // reader of the output.
    const size_t dot = entry.fileName.rfind(L'.');
    const std::wstring stem =
        ShownFileName(dot == std::wstring::npos ? entry.fileName : entry.fileName.substr(0, dot));
    entry.outExt = entry.isPng == 1 ? L"png" : L"jpg";
    entry.tempCopyPath = CAppPath::GetDirPart(entry.tempCopyPath) +
                         CAppPath::GetBaseName(entry.tempCopyPath) + L"." + entry.outExt;

    std::wstring base = settings.outputDir;
    if (base.back() != L'/') base += L'/';
    std::wstring folder = base + kOutputSubfolder;
    // EnsureDir also succeeds for a plain file of that name, which cannot
    // hold the output.
    folder = CAppPath::EnsureDir(folder) && IsFolder(folder) ? folder + L"/" : base;
    if (settings.keepStructure && !entry.subFolder.empty())
        folder = StructureFolder(folder, entry.subFolder);

    entry.outPath = MakeUniqueOutputPath(folder + stem + L"." + entry.outExt,
                                         OutputNaming::WithSuffix, settings.operation);
    return entry.outPath;
}
