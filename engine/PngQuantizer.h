#pragma once
// PNG palette quantization: decode a PNG with lodepng, reduce it to at most
// 256 colours with libimagequant, and write an 8-bit palette PNG with lodepng.
//
// Threads: any; every call owns all its buffers and library objects.

#include <string>
#include <vector>

#include "base/FilePath.h"

struct ImgItem;

// A picture as 8-bit RGBA rows, as the PNG decoder gives one: 16-bit samples
// reduced to their high byte, grey spread to R, G and B, no alpha as 255.
struct RgbaPicture {
    std::vector<unsigned char> rgba;
    unsigned width = 0;
    unsigned height = 0;
    bool empty() const { return rgba.empty(); }
};

// Quantizes inPath into outPath with the quality range
// [qualityMin, qualityMax]. Results:
//  -1  inPath could not be read or decoded as PNG (or declares a size above
//      the decoder limit); nothing was written;
//   0  quantization missed the quality range, or encoding or writing failed
//      (an encoding failure writes "Can't encode image: ..." to stderr; a
//      write failure gives its reason in *failure when failure is given);
//   1  outPath holds the palette PNG; item->resultSize (when item is given) is
//      its size in bytes.
int QuantizePng(int qualityMin, int qualityMax, const FilePath& inPath, const FilePath& outPath,
                ImgItem* item, std::string* failure = nullptr);

// The same from pixels already in memory, the picture a decode of a PNG file
// would give: 0 or 1 as above (there is nothing to decode).
int QuantizeRgba(int qualityMin, int qualityMax, const RgbaPicture& picture,
                 const FilePath& outPath, ImgItem* item, std::string* failure = nullptr);

// The palette PNG of width x height 8-bit indices into paletteRgba (count
// RGBA entries), as the quantizer writes it: the colour mode and palette
// lodepng's automatic choice gives, in out. False on an encoder error.
bool EncodeIndexedPng(const unsigned char* paletteRgba, unsigned count,
                      const unsigned char* indices, unsigned width, unsigned height,
                      std::string& out);
