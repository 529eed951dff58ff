#include "engine/WorkCopy.h"

#include <Magick++.h>

#include <algorithm>
#include <vector>

#include "engine/FileBytes.h"
#include "engine/PngWorkCopy.h"
#include "engine/SafeImageReader.h"

namespace {

// The PNG working copy's stand-in (PngWorkCopy.h): the picture decoded by
// libpng, the file written with the same pixels.
FastWrite WritePngStandIn(const FilePath& src, const FilePath& dst, RgbaPicture& picture,
                          std::string& failure) {
    FileBytes file;
    if (dst.Empty() || !ReadSourceFor("PNG", src, file) ||
        !DecodePngAsWorkingCopy(file.data.get(), file.size, picture))
        return FastWrite::Declined;
    std::string encoded;
    if (!EncodePngStandIn(picture, encoded)) {
        picture = RgbaPicture();
        return FastWrite::Declined;
    }
    if (!WriteWholeFile(dst, encoded.data(), encoded.size(), failure))
        return FastWrite::WriteFailed;
    return FastWrite::Written;
}

// The picture lodepng decodes from a PNG the library wrote for image: the
// file holds the library's samples at their depth (8 or 16 bits), and the
// decoder keeps the high byte of each; an 8-bit sample v is held as v * 257,
// whose high byte is v again. Exported a band of rows at a time.
void ExportAsDecoded(Magick::Image& image, RgbaPicture& picture) {
    const size_t width = image.columns();
    const size_t height = image.rows();
    picture.width = static_cast<unsigned>(width);
    picture.height = static_cast<unsigned>(height);
    picture.rgba.resize(width * height * 4);
    constexpr size_t kBandRows = 64;
    std::vector<unsigned short> band(width * 4 * kBandRows);
    for (size_t y = 0; y < height; y += kBandRows) {
        const size_t rows = std::min(kBandRows, height - y);
        image.write(0, static_cast<ssize_t>(y), width, rows, "RGBA", Magick::ShortPixel,
                    band.data());
        unsigned char* out = picture.rgba.data() + y * width * 4;
        const size_t count = rows * width * 4;
        for (size_t i = 0; i < count; ++i) out[i] = static_cast<unsigned char>(band[i] >> 8);
    }
}

// The library's PNG working copy, with the picture a decode of it gives.
void WritePngWithPicture(WorkCopy& work, CopyEncoding encoding) {
    try {
        Magick::Image image;
        ReadImageFile(work.source, image);
        image.magick("png");
        SetCopyEncoding(image, encoding);
        (void)EncodeImageToFile(image, work.path);
        const Magick::ColorspaceType space = image.colorSpace();
        if (space == Magick::sRGBColorspace || space == Magick::GRAYColorspace)
            ExportAsDecoded(image, work.picture);
    } catch (const std::exception& e) {
        work.picture = RgbaPicture();
        work.failure = ReasonOf(e);
    }
}

}  // namespace

WorkCopy MakeWorkCopy(const FilePath& source, const FilePath& path, bool png, CopyEncoding encoding,
                      StandIn standIn) {
    WorkCopy work;
    work.path = path;
    work.source = source;
    work.formatId = png ? 2 : 0;
    if (!png) {
        work.failure = WriteCopy(work.formatId, source, path, encoding).failure;
        return work;
    }
    if (standIn == StandIn::Allowed && encoding == CopyEncoding::Quick) {
        switch (WritePngStandIn(source, path, work.picture, work.failure)) {
            case FastWrite::Written:
                work.standIn = true;
                return work;
            case FastWrite::WriteFailed:
                work.picture = RgbaPicture();
                return work;
            case FastWrite::Declined:
                break;
        }
    }
    WritePngWithPicture(work, encoding);
    return work;
}

WorkCopy WorkCopyAt(const FilePath& path, bool png) {
    WorkCopy work;
    work.path = path;
    work.formatId = png ? 2 : 0;
    return work;
}

bool PutWorkCopyAt(const WorkCopy& work, const FilePath& dst) {
    if (!work.source.Empty() &&
        WriteCopy(work.formatId, work.source, dst, CopyEncoding::LibraryDefault).written)
        return true;
    return CopyFileOver(work.path, dst);
}
