#pragma once
// Quantisation of a JPEG's DCT coefficients that weighs bytes against error,
// inside the quantisation tables it is given: each block's AC coefficients
// are chosen by a shortest-path search over the run-length symbols the
// entropy coder will write (a trellis), so that a coefficient costing more
// bits than the error it saves is lowered or left out. The tables stay as
// they are, so a reader's estimate of the quality is unchanged; only which
// multiples of each step are stored changes.
//
// It works on 8-bit RGB or grey pixels: colour conversion (the JFIF YCbCr
// equations), chroma averaging for the sampling asked for, and the transform
// are done here in floating point, and the quantised blocks are handed to the
// caller's storage row by row (libjpeg's coefficient arrays in practice).
//
// Threads: any; each call keeps its own state. Nothing it returns is owned
// by it.

#include <cstdint>
#include <functional>

struct RdComponent {
    int h = 1;  // sampling factors (luma carries the larger ones)
    int v = 1;
    unsigned widthInBlocks = 0;       // blocks that hold picture, edges repeated
    unsigned heightInBlocks = 0;      // likewise
    const uint16_t* steps = nullptr;  // 64 quantiser steps, natural order
    int codeTable = 0;                // entropy table: 0 luma, 1 chroma
};

// One block row of a component: widthInBlocks blocks of 64 coefficients in
// natural order, written by the quantizer and read back by it.
using RdBlockRow = std::function<int16_t*(int component, unsigned blockRow)>;

struct RdSettings {
    // The weight of one bit against squared error, in units of the mean
    // squared luma step: 0 gives plain rounding.
    double lambda = 0;
};

// Quantises pixels (rows of width * components bytes; 3 is RGB, 1 grey) into
// the component rows. components[0] is luma; with colour, 1 and 2 are Cb and
// Cr. The blocks are first filled with the unquantised coefficients (scaled
// by 8), then rewritten in place with the chosen values.
void RdQuantize(const unsigned char* pixels, unsigned width, unsigned height, int channels,
                const RdComponent* components, int componentCount, const RdBlockRow& rows,
                const RdSettings& settings);
