#pragma once
// The one way the engine reads an image file with the image library.
//
// A read:
//  - refuses until the library has started with its security policy in
//    force (StartImageLibrary, which a read also runs on first use);
//  - opens the path itself and refuses anything but a regular file (a FIFO or
//    a device named photo.png fails at once instead of blocking);
//  - decodes camera-raw extensions with LibRaw (ReadCameraRaw);
//  - renders SVG with librsvg, which follows no outside reference;
//  - for everything else, names the decoder explicitly: the format the file's
//    signature shows when it is one of the common raster formats (a JPEG
//    named .png still reads), else the format of its extension. The library
//    never guesses from content, so no script coder can be reached, and it
//    never interprets the file name (no "|", "@", "[...]" or "format:");
//  - checks the header's width and height against the pixel limit before
//    decoding (kMaxImagePixels);
//  - leaves out a PNG's compressed metadata beyond a budget (CapPngMetadata);
//  - keeps the first frame only.
// A library warning while decoding (a slightly damaged file) is harmless: the
// image as decoded is kept. When nothing could be decoded the read fails.
//
// Threads: any; each call uses its own image objects.

#include <exception>
#include <string>

#include "base/FilePath.h"

namespace Magick {
class Blob;
class Image;
}  // namespace Magick

// Reads `path` into image. Failures throw a Magick::Error subclass whose
// what() is the library's text, or ours for refusals (Magick::ErrorFileOpen,
// Magick::ErrorResourceLimit, Magick::ErrorPolicy, Magick::ErrorMissingDelegate).
void ReadImageFile(const FilePath& path, Magick::Image& image);

// Reads the width and height of `path` from its header alone, no pixels; the
// same checks as ReadImageFile. False, with nothing read, for the formats
// that have no header to read alone (camera raw, SVG). Failures throw as
// ReadImageFile's.
[[nodiscard]] bool ReadImageHeaderSize(const FilePath& path, size_t& columns, size_t& rows);

// The header of an image already in memory, read by `decoder` (a format name
// from ChooseDecoder). Failures throw as ReadImageFile's.
void PingImageBlob(const Magick::Blob& file, const std::string& decoder, Magick::Image& probe);

// The same without exceptions: false with the error text on failure.
[[nodiscard]] bool TryReadImageFile(const FilePath& path, Magick::Image& image,
                                    std::wstring& error);

// The reason a failed read or write gives, for a reader: the library's text
// without the program's name it puts first and the source location it puts
// last ("prog: no decode delegate `x' @ error/constitute.c/ReadImage/746"
// gives "no decode delegate `x'"); other exceptions' text as it is.
std::string ReasonOf(const std::exception& error);

// The decoder chosen for a file with this lower-case extension whose first
// bytes are `head` (count n): an image-library format name such as "JPEG",
// "SVG" for the SVG renderer, or empty when the extension has no decoder.
std::string ChooseDecoder(const std::string& lowerExt, const unsigned char* head, size_t n);
