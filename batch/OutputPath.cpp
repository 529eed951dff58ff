#include "batch/OutputPath.h"

#include <sys/stat.h>

#include "base/FilePath.h"
#include "model/Naming.h"
#include "platform/CAppPath.h"

namespace {

bool IsFolder(const std::wstring& path) {
    struct stat st {};
    return ::stat(FilePath::FromWide(path).CStr(), &st) == 0 && S_ISDIR(st.st_mode);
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

    entry.outPath = MakeUniqueOutputPath(folder + stem + L"." + entry.outExt,
                                         OutputNaming::WithSuffix, settings.operation);
    return entry.outPath;
}
