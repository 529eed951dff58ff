#pragma once
// A whole picture file as 8-bit RGBA pixels, read the way the engine reads a
// source (ReadImageFile: first frame, the engine's checks and limits), for
// front ends that show the pixels themselves.
//
// Threads: any; each call uses its own image objects. The picture is a value
// the caller owns.

#include <string>

#include "base/FilePath.h"
#include "engine/PngQuantizer.h"

// False, with the library's reason in `error`, when the file cannot be read.
[[nodiscard]] bool ReadRgbaPicture(const FilePath& path, RgbaPicture& picture, std::wstring& error);
