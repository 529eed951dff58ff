/*
 * The zip/ and dng/ folders are made before they are emptied. temp/ is only emptied, and the image
 * library's folder goes through its own "magick-" clean-up.
 */
#include "app/startup/CleanPreviousRun.h"

#include "platform/CAppPath.h"

void CleanPreviousRun() {
    CAppPath::EnsureDir(CAppPath::GetZipDir());
    CAppPath::EnsureDir(CAppPath::GetDngDir());
    CAppPath::DeleteFilesInDir(CAppPath::GetZipDir());
    CAppPath::DeleteFilesInDir(CAppPath::GetTempDir());
    CAppPath::DeleteFilesInDir(CAppPath::GetDngDir());
    CAppPath::DeleteMagickTempFiles(CAppPath::GetMagickTempDir());
}
