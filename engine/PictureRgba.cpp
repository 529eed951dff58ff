/*
 * Reads a picture through the engine's file reader, converts it to sRGB when it is neither sRGB
 * nor gray, and copies its pixels into the caller's RgbaPicture as 8-bit RGBA.
 */
#include "engine/PictureRgba.h"

#include <Magick++.h>

#include "base/Text.h"
#include "engine/SafeImageReader.h"

bool ReadRgbaPicture(const FilePath& path, RgbaPicture& picture, std::wstring& error) {
    // Reset first, so any failure below leaves an empty picture.
    picture = RgbaPicture();
    Magick::Image image;
    if (!TryReadImageFile(path, image, error)) return false;
    try {
        // CMYK and other spaces give their pixels as RGB only once converted.
        if (image.colorSpace() != Magick::sRGBColorspace &&
            image.colorSpace() != Magick::GRAYColorspace)
            image.colorSpace(Magick::sRGBColorspace);
        const size_t width = image.columns();
        const size_t height = image.rows();
        // Four bytes per pixel: a 100 by 50 picture takes 20000 bytes.
        std::vector<unsigned char> rgba(width * height * 4);
        image.write(0, 0, width, height, "RGBA", Magick::CharPixel, rgba.data());
        picture.rgba = std::move(rgba);
        picture.width = static_cast<unsigned>(width);
        picture.height = static_cast<unsigned>(height);
        return true;
    } catch (const std::exception& e) {
        error = Utf82Unicode(ReasonOf(e));
        return false;
    }
}
