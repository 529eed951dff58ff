#pragma once
// JPEG to JPEG without the image library's 16-bit pixel cache: libjpeg
// decodes and encodes (JpegCodec.h), and the image library still makes every
// decision it would make for the same file, so the result is the file the
// library would write:
//  - quality: the one asked for, or with none the library's default for this
//    source (its estimate of the source's quality);
//  - the source's luma sampling, the library's choice of transform for that
//    quality, baseline order, Huffman tables made for the picture unless the
//    quick coding of a working copy is asked for;
//  - the header segments the library carries from the source (JFIF density,
//    comment, EXIF with its orientation, ICC profile, XMP, IPTC), written by
//    the library itself.
// Anything else (CMYK, 12-bit, unusual chroma sampling, a damaged file the
// library would read past) is declined, and the caller uses the library.
//
// Threads: any; each call has its own objects.

#include <cstddef>
#include <string>

namespace Magick {
class Blob;
}

// Optimized and Quick are the library's own encodes (a compressed output and
// a working copy). Smallest keeps the quality's tables, the sampling and the
// header segments of Optimized, but chooses the coefficients for bytes
// against error with the accurate transform and writes progressive scans: a
// smaller file that decodes to nearly the same picture, for outputs only.
enum class JpegCoding { Optimized, Quick, Smallest };

// Re-encodes the JPEG file held in `file` into out. quality 0 means the
// library's default for this source. False, with out unspecified, when
// declined.
bool ReencodeJpegAsLibrary(const Magick::Blob& file, int quality, JpegCoding coding,
                           std::string& out);

// True when data starts like a JPEG file.
bool LooksLikeJpeg(const unsigned char* data, size_t size);
