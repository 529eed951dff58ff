#pragma once
// The general image writers on the image library. They differ on purpose in
// the quality they set, in what they record and in which library exceptions
// they swallow; callers rely on those differences:
//  - JpegWrite never reports failure (callers measure the output);
//  - PngWrite lets every exception through (the batch counts the image as
//    failed);
//  - ConvertWrite and ConvertFormat treat a coder warning as success and
//    every other exception as failure.
// Every read goes through ReadImageFile (SafeImageReader.h). The encoded
// bytes are written only once encoding succeeded, so a failed operation
// leaves the destination as it was. Nothing changes orientation, metadata,
// interlacing or colour space beyond the library's defaults.
//
// Threads: any; each call uses its own image object.

#include <cstddef>
#include <string>

#include "engine/PngQuantizer.h"

namespace Magick {
class Image;
}
struct ImgItem;

// Reads srcPath, writes it to dstPath as JPEG at quality q. When item is given
// its resultSize becomes the written size. Returns at once when srcPath does
// not exist; any exception ends it silently (resultSize then unchanged).
void JpegWrite(const std::wstring& srcPath, const std::wstring& dstPath, ImgItem* item, int q);

// Reads srcPath (UTF-8), writes it to dstPath (UTF-8) as PNG with quality q
// (which the library reads as zlib level and filter). When item is given its
// resultSize becomes the written size. Library exceptions propagate.
void PngWrite(const std::string& srcPath, const std::string& dstPath, ImgItem* item, int q);

// Reads srcPath, writes it to dstPath in `format` (a format name such as
// "png" or "jpg") at quality q. True when written; a coder warning counts as
// success; every other failure gives false.
bool ConvertWrite(const std::wstring& srcPath, const std::wstring& dstPath,
                  const std::wstring& format, int q);

// Writes srcPath to dstPath in the format of formatId (ExtByFormatId; 60
// writes JPEG) with the library's default quality. 1 written, 0 not (unknown
// id, missing source, or failure other than a coder warning).
int ConvertFormat(int formatId, const std::wstring& srcPath, const std::wstring& dstPath);

// True when the image at srcPath has at least one pixel that is not fully
// opaque. False when it is opaque or cannot be read.
bool HasTransparentPixel(const std::wstring& srcPath);

// How the engine's intermediate copies (working copies, decoded again at
// once) are encoded. Quick changes only the lossless entropy coding, several
// times faster than the library's default: for PNG zlib's run-length
// strategy, for JPEG Huffman tables without the optimising pass. Everything
// else (colour type, bit depth, filters, quality, sampling, every other chunk
// or marker) is the library's default, so the decoded picture is the same.
enum class CopyEncoding { LibraryDefault, Quick };

// Applies `encoding` to the next encode of image (PNG or JPEG).
void SetCopyEncoding(Magick::Image& image, CopyEncoding encoding);

// Writes srcPath to dstPath as PNG (formatId 2) or JPEG (any other id) with
// the library's defaults (no quality set), encoded as asked. True when dstPath
// was written; a coder warning while reading is harmless; anything else
// leaves dstPath as it was and, when error is given, says why there.
bool WriteCopy(int formatId, const std::wstring& srcPath, const std::wstring& dstPath,
               CopyEncoding encoding, std::string* error = nullptr);

// WriteCopy of a PNG working copy that also hands back the picture a PNG
// decode of the written file gives (RgbaPicture), from the same decode, so the
// quantizer need not read the file again. The picture stays empty when it
// cannot be told without reading the file back (colour spaces other than
// sRGB and grey); the file is written all the same.
// With standIn given and the quick encoding, a PNG source may instead get the
// stand-in of PngWorkCopy.h (same picture, no metadata); *standIn then says
// so, and the file must be written again by WriteCopy before the library
// reads it.
bool WritePngCopyWithPicture(const std::wstring& srcPath, const std::wstring& dstPath,
                             CopyEncoding encoding, RgbaPicture& picture,
                             std::string* error = nullptr, bool* standIn = nullptr);

// Encodes image in its current format (and quality, when set) and writes the
// bytes to dstPath; returns their count. Throws the library's exception, or
// Magick::ErrorFileOpen when the file cannot be written. An encoder warning is
// harmless when the data was still produced.
size_t EncodeImageToFile(Magick::Image& image, const std::wstring& dstPath);

// The JPEG writes above take a quicker road for a JPEG source: libjpeg
// decodes and encodes, the image library still decides quality, sampling and
// the carried metadata (FastJpeg.h), so the file is the one the library would
// write. WriteJpegFast is that road alone: Written when dstPath holds the
// JPEG (its byte count in *written), WriteFailed when dstPath could not be
// written, Declined when the source is not a JPEG it handles (nothing done).
// quality 0 means the library's default for the source.
enum class FastWrite { Declined, Written, WriteFailed };
FastWrite WriteJpegFast(const std::wstring& srcPath, const std::wstring& dstPath, int quality,
                        CopyEncoding encoding, size_t* written = nullptr);
