#pragma once
// The working copy of a PNG source without the image library.
//
// The library's own working copy costs a decode into its 16-bit pixel cache,
// an export to 8 bits and a full PNG encode, while all that is used of it in
// most runs is the picture the quantizer starts from. Here libpng decodes the
// source straight to the 8-bit RGBA picture the quantizer takes (the picture
// a decode of the library's working copy gives), and the file written is a
// stand-in with exactly those pixels: 8-bit RGBA, quickly deflated, with none
// of the source's metadata. The library never reads the stand-in: its
// fallback writers read the source (WorkCopyImage.h), and the copy that takes
// the output's place is written from the source (PutWorkCopyAt).
//
// Declined, for the library to do as before: anything but a PNG by its
// signature, a gamma other than the usual 1/2.2 (the library then reads the
// picture in another colour space), a size above the limits, and any file
// libpng reports an error for.
//
// The file-level step is WritePngCopyWithPicture's (ImageWriters.h).
//
// Threads: any; each call owns its codec state.

#include <cstddef>
#include <string>

#include "engine/PngQuantizer.h"

// Decodes the PNG file `data` into picture, the picture a decode of the
// library's working copy gives. False (picture empty) when it declines.
bool DecodePngAsWorkingCopy(const unsigned char* data, size_t size, RgbaPicture& picture);

// The stand-in file of picture: an 8-bit RGBA PNG, quickly deflated, in out.
// False on a compressor failure.
bool EncodePngStandIn(const RgbaPicture& picture, std::string& out);
