#pragma once
// A bound on the metadata a PNG file may carry into the decoders.
//
// Compressed ancillary chunks (zTXt, compressed iTXt, iCCP) can inflate a
// thousandfold: a few hundred kilobytes of them become hundreds of megabytes
// of text that every decode of the file would build again. Before a decoder
// sees a PNG, its compressed chunks are inflated here into nothing (only
// counted, in a small buffer) and each one that does not fit the budget is
// left out. The picture itself is untouched.
//
// Threads: any.

#include <cstddef>
#include <string>

// The inflated size all kept compressed metadata chunks of one file may have
// together: far above real text, colour profiles (rarely over a megabyte) and
// raw EXIF or XMP profiles kept as text.
constexpr size_t kMaxPngMetadataBytes = size_t{8} << 20;

// The inflating the check may do on one file, kept and dropped chunks
// together; past it every further compressed chunk is left out unread. This
// bounds the time a file of many just-too-large chunks costs.
constexpr size_t kMaxPngMetadataWork = size_t{32} << 20;

// When `data` (size bytes) is a PNG with compressed metadata chunks over the
// budget, `out` receives the file without them and the result is true. False
// (out untouched) when nothing needs leaving out, including for anything that
// is not a PNG.
bool CapPngMetadata(const unsigned char* data, size_t size, std::string& out);
