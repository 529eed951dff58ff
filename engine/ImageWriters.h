#pragma once
// The general image writers on the image library. They differ on purpose in
// the quality they set, in what they record and in which library exceptions
// they swallow; callers rely on those differences:
//  - JpegWrite never reports failure (callers measure the output);
//  - PngWrite lets every exception through (the batch counts the image as
//    failed);
//  - ConvertWrite and ConvertFormat treat a coder warning as success and
//    every other exception as failure.
// Those four take the program's text paths and are thin wrappers over the
// engine's own writers below, which take FilePath and return what they did
// with the reason of a failure. Every read goes through ReadImageFile
// (SafeImageReader.h). The encoded bytes are written only once encoding
// succeeded, so a failed operation leaves the destination as it was. Nothing
// changes orientation, metadata, interlacing or colour space beyond the
// library's defaults, but for one thing: JPEG keeps no transparency, so a
// picture with an alpha channel is laid onto white before it becomes JPEG.
//
// Threads: any; each call uses its own image object. Results are values the
// caller owns.

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/FilePath.h"

namespace Magick {
class Image;
}
struct ImgItem;

// What one write did: written with its byte count, or not with the reason.
struct [[nodiscard]] WriteResult {
    bool written = false;
    uint64_t bytes = 0;
    std::string failure;  // the system's or the image library's words; empty when written
};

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

// JpegWrite's road: never throws; not written (nothing done) when src does not exist.
WriteResult WriteJpeg(const FilePath& src, const FilePath& dst, int q);
// PngWrite's road: library exceptions propagate.
WriteResult WritePng(const FilePath& src, const FilePath& dst, int q);
// ConvertWrite's road (format: a format name such as "png" or "jpg").
WriteResult WriteConverted(const FilePath& src, const FilePath& dst, const std::string& format,
                           int q);

// True when the image at src has at least one pixel that is not fully
// opaque. False when it is opaque or cannot be read.
bool HasTransparentPixel(const FilePath& src);

// How the engine's intermediate copies (working copies, decoded again at
// once) are encoded. Quick changes only the lossless entropy coding, several
// times faster than the library's default: for PNG zlib's run-length
// strategy, for JPEG Huffman tables without the optimising pass. Everything
// else (colour type, bit depth, filters, quality, sampling, every other chunk
// or marker) is the library's default, so the decoded picture is the same.
enum class CopyEncoding { LibraryDefault, Quick };

// Applies `encoding` to the next encode of image (PNG or JPEG).
void SetCopyEncoding(Magick::Image& image, CopyEncoding encoding);

// Writes src to dst as PNG (formatId 2) or JPEG (any other id) with the
// library's defaults (no quality set), encoded as asked. A coder warning
// while reading is harmless; anything else leaves dst as it was.
WriteResult WriteCopy(int formatId, const FilePath& src, const FilePath& dst,
                      CopyEncoding encoding);

// Encodes image in its current format (and quality, when set) and writes the
// bytes to dst; returns their count. Throws the library's exception, or
// Magick::ErrorFileOpen when the file cannot be written. An encoder warning is
// harmless when the data was still produced.
size_t EncodeImageToFile(Magick::Image& image, const FilePath& dst);

// The JPEG writes above take a quicker road for a JPEG source: libjpeg
// decodes and encodes, the image library still decides quality, sampling and
// the carried metadata (FastJpeg.h). ConvertFormat and the working copies get
// the file the library would write; WriteJpeg and WriteConverted, which make
// outputs, get the smallest coding of the same tables, sampling and metadata
// (JpegCoding::Smallest). WriteJpegFast is the library's road alone: Written when dst holds the
// JPEG, WriteFailed when dst could not be written (result.failure says why), Declined when the
// source is not a JPEG it handles (nothing done). quality 0 means the library's default for the
// source.
enum class FastWrite { Declined, Written, WriteFailed };
FastWrite WriteJpegFast(const FilePath& src, const FilePath& dst, int quality,
                        CopyEncoding encoding, WriteResult* result = nullptr);

// The bytes of a source that the library would read with `decoder` (a format
// name from ChooseDecoder), for the roads that go around the library. False
// (decline) for anything else; camera-raw files are read by their own decoder
// whatever they start with.
struct FileBytes;
bool ReadSourceFor(const char* decoder, const FilePath& src, FileBytes& file);
