#pragma once
// Renders SVG documents with librsvg from memory. With no base file or
// address, librsvg resolves no outside reference at all (no <image href> to a
// file or URL, no XInclude, no external entity), so an SVG can only show what
// it carries itself. The picture is drawn on opaque white, as the image
// library draws SVG by default.
//
// Threads: any; each call owns its renderer.

#include <cstddef>
#include <string>

namespace Magick {
class Image;
}

// Renders `size` bytes of SVG at 96 dots per inch into out (8-bit RGB).
// False with a readable reason when the data is not a drawable SVG document
// or declares a size above the decoder limit.
bool RasterizeSvg(const unsigned char* data, size_t size, Magick::Image& out, std::string& error);
