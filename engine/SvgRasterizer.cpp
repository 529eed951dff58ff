/*
 * Parses SVG bytes with librsvg, finds a whole-pixel size from the intrinsic size or the viewBox,
 * draws the document over white on a Cairo RGB24 surface and copies its pixels into an 8-bit RGB
 * Magick::Image. Each library object is held by a unique_ptr with its own deleter, so every early
 * return frees what was made so far.
 */
#include "engine/SvgRasterizer.h"

#include <Magick++.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/ImageLimits.h"

namespace {

struct GObjectDeleter {
    void operator()(void* p) const { g_object_unref(p); }
};
struct GErrorDeleter {
    void operator()(GError* p) const { g_error_free(p); }
};
struct SurfaceDeleter {
    void operator()(cairo_surface_t* p) const { cairo_surface_destroy(p); }
};
struct CairoDeleter {
    void operator()(cairo_t* p) const { cairo_destroy(p); }
};

// Cairo's image surfaces are limited to 32767 pixels a side.
constexpr double kMaxSide = 32767;

// error may be null; its message is used when present, else the fallback.
std::string Message(GError* error, const char* fallback) {
    return error && error->message ? std::string(error->message) : std::string(fallback);
}

}  // namespace

bool RasterizeSvg(const unsigned char* data, size_t size, Magick::Image& out, std::string& error) {
    GError* rawError = nullptr;
    std::unique_ptr<RsvgHandle, GObjectDeleter> handle(
        rsvg_handle_new_from_data(data, size, &rawError));
    // Owns any error whether or not the handle was made, so it is freed on both paths.
    std::unique_ptr<GError, GErrorDeleter> loadError(rawError);
    if (!handle) {
        error = "SVG: " + Message(loadError.get(), "not an SVG document");
        return false;
    }
    // A fixed resolution makes lengths in physical units convert to the same pixel count on every
    // run.
    rsvg_handle_set_dpi(handle.get(), 96.0);

    double width = 0, height = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &width, &height)) {
        // Width or height given in percent (or not at all): use the viewBox.
        gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
        RsvgLength w{}, h{};
        RsvgRectangle viewBox{};
        rsvg_handle_get_intrinsic_dimensions(handle.get(), &hasWidth, &w, &hasHeight, &h,
                                             &hasViewBox, &viewBox);
        if (!hasViewBox) {
            error = "SVG: the document declares no size";
            return false;
        }
        width = viewBox.width;
        height = viewBox.height;
    }
    // Rounding up keeps a partial last pixel: 10.2 by 5.5 becomes 11 by 6.
    width = std::ceil(width);
    height = std::ceil(height);
    // The negated test also refuses NaN, which fails every comparison, and bounds each side before
    // the casts to uint64_t and int.
    if (!(width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide) ||
        !ImageSizeAllowed(static_cast<uint64_t>(width), static_cast<uint64_t>(height))) {
        error = "SVG: unsupported picture size";
        return false;
    }
    const int w = static_cast<int>(width), h = static_cast<int>(height);

    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        error = "SVG: out of memory";
        return false;
    }
    {
        // Scoped so the drawing context is gone before the surface is flushed and read.
        std::unique_ptr<cairo_t, CairoDeleter> cr(cairo_create(surface.get()));
        // RGB24 has no alpha, so transparent parts of the document end up white.
        cairo_set_source_rgb(cr.get(), 1, 1, 1);
        cairo_paint(cr.get());
        // The viewport matches the surface, so the document fills it.
        RsvgRectangle viewport{0, 0, width, height};
        GError* renderError = nullptr;
        gboolean ok = rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &renderError);
        std::unique_ptr<GError, GErrorDeleter> renderErrorOwner(renderError);
        if (!ok) {
            error = "SVG: " + Message(renderError, "cannot render the document");
            return false;
        }
    }
    cairo_surface_flush(surface.get());

    // RGB24 keeps each pixel in a native-endian 32-bit word, 0x00RRGGBB.
    const unsigned char* base = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    // Packed rows with no padding, unlike the surface, whose stride may exceed w * 4.
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(base + static_cast<size_t>(y) * stride);
        unsigned char* dst = rgb.data() + static_cast<size_t>(y) * w * 3;
        for (int x = 0; x < w; ++x) {
            uint32_t px = row[x];
            // Reading whole words keeps the channel order right on either endianness; the top byte
            // is unused.
            dst[3 * x] = static_cast<unsigned char>(px >> 16);
            dst[3 * x + 1] = static_cast<unsigned char>(px >> 8);
            dst[3 * x + 2] = static_cast<unsigned char>(px);
        }
    }
    out = Magick::Image(static_cast<size_t>(w), static_cast<size_t>(h), "RGB", Magick::CharPixel,
                        rgb.data());
    return true;
}
