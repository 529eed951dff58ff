#pragma once
// Camera-raw input decoded with LibRaw inside our own process. ImageMagick's
// raw delegate runs an outside program, which stays off; every camera-raw
// extension the program accepts is read through here instead.
//
// Threads: both functions may be called from any thread at once; every call
// owns its own decoder.

#include <string>
#include <string_view>

#include "base/FilePath.h"

namespace Magick {
class Image;
}

// True for a lower-case extension (no dot) that names a camera-raw format.
bool IsCameraRawExt(std::string_view lowerExt);

// Decodes the raw file at path into out as 8-bit RGB, with the file's
// orientation applied. On failure out is left as it was, error holds a
// readable reason and the result is false.
[[nodiscard]] bool ReadCameraRaw(const FilePath& path, Magick::Image& out, std::wstring& error);
