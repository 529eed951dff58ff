#pragma once
// Where a batch writes one image. Any thread; the name reservation shares the
// process-wide naming mutex (model/Naming.h), so concurrent runs never get the
// same name.

#include <string>

#include "model/ImgItem.h"
#include "model/ImgSettings.h"

// The sub-folder of the output folder that receives every output.
inline constexpr wchar_t kOutputSubfolder[] = L"Kestrune图片压缩软件";

// Reserves the output file of `entry` (by creating it empty) and returns its
// path: the sub-folder kOutputSubfolder of settings.outputDir (the output
// folder itself when the sub-folder cannot be made), the source's name with
// "png" for PNG sources and "jpg" for every other, made unique with the
// operation's suffix and "(n)". Sets entry.outExt, entry.outPath and the
// extension of entry.tempCopyPath (the caller's copy; not written back).
// With settings.keepStructure the output goes into entry.subFolder below
// that folder, made as needed (unique names per sub-folder); a sub-folder
// that would lead outside it (".." or a link) or cannot be made gives way to
// the folder itself.
// Returns an empty path, and reserves nothing, when settings.outputDir is empty.
std::wstring MakeOutputPath(ImgItem& entry, const ImgSettings& settings);
