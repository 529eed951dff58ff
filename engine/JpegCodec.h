#pragma once
// A thin seam over libjpeg(-turbo): one JPEG in memory to 8-bit pixels, and
// 8-bit pixels to one JPEG in memory with the settings the caller chose. Only
// the two layouts the engine re-encodes itself are handled (YCbCr colour and
// greyscale, 8 bits per sample, chroma at one sample per block); everything
// else is refused, and so is any file the library only warns about, so that
// the caller can leave it to the image library.
//
// Threads: any; each call has its own codec objects.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// A decoded picture: rows of width * components bytes, RGB or grey. The
// buffer is not cleared first: the decoder writes every byte of it.
struct JpegPixels {
    std::unique_ptr<unsigned char[]> data;
    size_t size = 0;
    unsigned width = 0;
    unsigned height = 0;
    int components = 0;  // 3 (RGB) or 1 (grey)
    // The luma sampling factors of the file it came from (chroma is 1x1).
    int lumaH = 1;
    int lumaV = 1;
};

// Decodes a baseline, extended or progressive JPEG with the accurate integer
// transform and smooth chroma upsampling (the image library's decode). False,
// with `why` set, for a layout this seam does not handle, a damaged file (a
// warning counts), or a picture of more than maxPixels.
bool DecodeJpeg(const unsigned char* data, size_t size, size_t maxPixels, JpegPixels& out,
                std::string& why);

struct JpegEncodeSettings {
    int quality = 75;  // 1..100, the standard tables scaled
    int lumaH = 2;     // luma sampling factors; chroma stays 1x1
    int lumaV = 2;
    bool fastDct = false;        // the fast integer transform instead of the accurate one
    bool optimizeCoding = true;  // Huffman tables made for the picture (smaller, slower)
    bool progressive = false;
    // Coefficients chosen for bytes against error (JpegRdQuantizer.h) with
    // this weight of a bit, instead of rounded by the library; 0 keeps the
    // library's own quantisation. The tables, the sampling and the segments
    // are the same either way; the transform is then always the accurate
    // one, in floating point.
    double rateDistortion = 0;
    // APPn and COM segments written after SOI, in order: the marker code
    // (0xE0..0xEF, 0xFE) followed by the payload.
    std::vector<std::string> segments;
};

// Encodes pixels (RGB as YCbCr, or grey) with settings into out, which holds
// the whole file. No JFIF or Adobe segment of its own: the caller's segments
// are the only ones. False with `why` on a library error.
bool EncodeJpeg(const JpegPixels& pixels, const JpegEncodeSettings& settings, std::string& out,
                std::string& why);

// The APPn and COM segments of a JPEG file, in order, each as its marker code
// followed by the payload; stops at the first other segment.
std::vector<std::string> JpegHeaderSegments(const unsigned char* data, size_t size);
