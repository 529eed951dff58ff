#pragma once
// How alike a compressed image is to its source, from their pixels: the
// structural similarity index (SSIM) of their brightness, 1.0 for identical
// pictures and lower the more the structure differs.
//
// The score follows the common reference form: brightness (BT.601 luma) of
// the pixels over a white background where they are transparent; both
// pictures first averaged down by the same whole factor, so that the shorter
// side is about 256 pixels (the scale the index was designed at, and what
// keeps a 40-megapixel photo cheap); then an 11 x 11 Gaussian window
// (sigma 1.5) with the constants K1 = 0.01 and K2 = 0.03 for 8-bit values,
// averaged over every window that lies wholly inside the picture. A picture
// smaller than the window is scored as one window.
//
// Threads: any; nothing is shared. Results are plain values the caller owns.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/FilePath.h"

// One brightness value per pixel, 0..255, row by row.
struct LumaPlane {
    int width = 0;
    int height = 0;
    std::vector<float> values;
};

// The brightness of 8-bit RGBA pixels (width * height * 4 bytes, row by row),
// transparent parts over white.
LumaPlane LumaFromRgba(const uint8_t* rgba, int width, int height);

// The SSIM of two planes of the same size, in -1..1 (1: identical); none
// when the sizes differ or a plane is empty.
std::optional<double> Ssim(const LumaPlane& a, const LumaPlane& b);

// Reads both files the way the engine reads a source (first frame, the
// engine's checks and limits) and scores `result` against `source`. None,
// with the reason in error when given, when either cannot be read or their
// pixel sizes differ.
std::optional<double> FileSsim(const FilePath& source, const FilePath& result,
                               std::wstring* error = nullptr);

// FileSsim's score, to the last bit, of two pictures already read as 8-bit
// RGBA (width * height * 4 bytes each, row by row), for a caller that holds
// them: nothing is read again. None, with the reason, when empty.
std::optional<double> RgbaSsim(const uint8_t* source, const uint8_t* result, int width, int height,
                               std::wstring* error = nullptr);
