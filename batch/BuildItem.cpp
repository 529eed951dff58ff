/*
 * Builds a list record from a path, taking fresh temporary numbers for each working file.
 */
#include "batch/BuildItem.h"

#include "engine/FormatTables.h"
#include "model/Naming.h"
#include "platform/CAppPath.h"

ImgItem BuildItem(const std::wstring& path, const std::wstring& tempDir) {
    ImgItem item;
    const size_t slash = path.rfind(L'/');
    item.fileName = slash == std::wstring::npos ? path : path.substr(slash + 1);
    // Returning before any number is taken leaves the counter untouched for unsupported files.
    if (!IsSupportedExt(item.fileName)) return item;

    item.srcPath = path;
    item.outPath = item.fileName;
    item.ext = item.fileName.substr(item.fileName.rfind(L'.') + 1);
    CAppPath::ToLowerAscii(item.ext);
    // The test uses the lower-cased extension, so "PNG" counts as PNG too.
    item.isPng = item.ext == L"png" ? 1 : 0;
    // The numbers are taken in this order: preview, thumbnail, working copy.
    item.previewPath = tempDir + NextTempNumber() + L".png";
    item.thumbPath = tempDir + NextTempNumber() + L".png";
    item.tempCopyPath = tempDir + NextTempNumber() + L"." + item.ext;
    // Only "nef" sources take a fourth number.
    if (item.ext == L"nef") item.rawPngPath = CAppPath::GetDngDir() + NextTempNumber() + L".png";
    item.supported = true;
    item.loaded = false;
    return item;
}
