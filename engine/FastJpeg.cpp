#include "engine/FastJpeg.h"

#include <Magick++.h>

#include <vector>

#include "engine/ImageLimits.h"
#include "engine/JpegCodec.h"
#include "engine/SafeImageReader.h"

namespace {

// With no quality given, the library writes its estimate of the source's
// quality, or 92 when it has none.
constexpr int kLibraryDefaultQuality = 92;

// The library picks the fast integer transform up to this quality when none
// is named, the accurate one above it.
constexpr int kFastDctMaxQuality = 90;

// The weight of a bit against squared error for the smallest coding, in units
// of the mean squared luma step (JpegRdQuantizer.h). Measured on photographs at quality 66 and 56
// against the library's encode: this weight keeps the mean PSNR within 0.1 dB and writes about 5 %
// fewer bytes (7 % where metadata weighs little); progressive scans take another 1 to 2 %, but only
// from about this many pixels on: below, their extra scan headers and tables cost more than they
// save.
constexpr double kRateDistortionWeight = 0.0035;
constexpr size_t kProgressiveMinPixels = 512 * 512;

// The header segments the library writes for an image with the source's
// metadata: it writes them itself, for a one-pixel picture that carries the
// source's profiles, comment, density and orientation, and they are taken
// from there.
// None of them depends on the pixels.
std::vector<std::string> LibraryHeaderSegments(const Magick::Image& probe) {
    Magick::Image carrier(Magick::Geometry(1, 1), Magick::Color("black"));
    const MagickCore::Image* source = probe.constImage();
    MagickCore::Image* target = carrier.image();
    MagickCore::ResetImageProfileIterator(source);
    for (const char* name = MagickCore::GetNextImageProfile(source); name != nullptr;
         name = MagickCore::GetNextImageProfile(source)) {
        const MagickCore::StringInfo* profile = MagickCore::GetImageProfile(source, name);
        if (profile) (void)MagickCore::SetImageProfile(target, name, profile);
    }
    if (const char* comment = MagickCore::GetImageProperty(source, "comment"))
        (void)MagickCore::SetImageProperty(target, "comment", comment);
    target->x_resolution = source->x_resolution;
    target->y_resolution = source->y_resolution;
    target->units = source->units;
    // The library writes these back into the EXIF data it carries (the
    // header read keeps the orientation in range, see SafeImageReader.h).
    target->orientation = source->orientation;
    carrier.magick("JPEG");
    Magick::Blob blob;
    carrier.write(&blob);
    return JpegHeaderSegments(static_cast<const unsigned char*>(blob.data()), blob.length());
}

}  // namespace

bool LooksLikeJpeg(const unsigned char* data, size_t size) {
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool ReencodeJpegAsLibrary(const Magick::Blob& file, int quality, JpegCoding coding,
                           std::string& out) {
    const auto* data = static_cast<const unsigned char*>(file.data());
    const size_t size = file.length();
    if (!LooksLikeJpeg(data, size)) return false;
    try {
        Magick::Image probe;
        PingImageBlob(file, "JPEG", probe);
        const Magick::ColorspaceType space = probe.colorSpace();
        if (space != Magick::sRGBColorspace && space != Magick::GRAYColorspace) return false;

        JpegPixels pixels;
        std::string why;
        if (!DecodeJpeg(data, size, kMaxImagePixels, pixels, why)) return false;
        // The library reads a grey JPEG as grey and a colour one as colour;
        // a disagreement is left to it.
        if ((pixels.components == 1) != (space == Magick::GRAYColorspace)) return false;

        JpegEncodeSettings settings;
        settings.quality = quality;
        if (settings.quality <= 0) {
            const size_t estimated = probe.quality();
            settings.quality = estimated >= 1 && estimated <= 100 ? static_cast<int>(estimated)
                                                                  : kLibraryDefaultQuality;
        }
        if (settings.quality > 100) settings.quality = 100;
        settings.lumaH = pixels.lumaH;
        settings.lumaV = pixels.lumaV;
        settings.fastDct = settings.quality <= kFastDctMaxQuality;
        settings.optimizeCoding = coding != JpegCoding::Quick;
        if (coding == JpegCoding::Smallest) {
            settings.rateDistortion = kRateDistortionWeight;
            settings.progressive =
                static_cast<size_t>(pixels.width) * pixels.height >= kProgressiveMinPixels;
        }
        settings.segments = LibraryHeaderSegments(probe);
        return EncodeJpeg(pixels, settings, out, why);
    } catch (const std::exception&) {
        return false;
    }
}
