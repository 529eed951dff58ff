#include "batch/KeepSource.h"

#include <cstdio>

#include "base/FilePath.h"
#include "engine/FileBytes.h"
#include "model/Naming.h"
#include "platform/CAppPath.h"

bool KeepSourceBytes(const std::wstring& sourcePath, std::wstring& outPath, uint64_t& outSize) {
    const FilePath source = FilePath::FromWide(sourcePath);
    const std::optional<uint64_t> sourceSize = FileSizeOf(source);
    if (!sourceSize) return false;
    // The shown name (stray bytes as \xNN), as every output is named.
    const std::wstring sourceName = ShownFileName(sourcePath.substr(sourcePath.rfind(L'/') + 1));
    const std::wstring copy = MakeUniqueOutputPath(CAppPath::GetDirPart(outPath) + sourceName,
                                                   OutputNaming::WithSuffix, Operation::Zip);
    const FilePath copyPath = FilePath::FromWide(copy);
    if (!CopyFileOver(source, copyPath) || FileSizeOf(copyPath) != sourceSize) {
        DeleteFileIfAny(copyPath);
        return false;
    }
    // Same extension, spelt the same: the output's name already is the
    // source's name made unique.
    if (CAppPath::GetExtension(sourceName) == CAppPath::GetExtension(outPath)) {
        if (::rename(copyPath.CStr(), FilePath::FromWide(outPath).CStr()) != 0) {
            DeleteFileIfAny(copyPath);
            return false;
        }
    } else {
        DeleteFileIfAny(FilePath::FromWide(outPath));
        outPath = copy;
    }
    outSize = *sourceSize;
    return true;
}
