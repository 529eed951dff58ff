// The engine's safe image reader over any bytes under any accepted name.

#include <Magick++.h>

#include "base/Text.h"
#include "engine/MagickSetup.h"
#include "engine/SafeImageReader.h"
#include "tests/fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The library is set up once per process. The comma expression runs the three calls in order
    // and keeps only the last one's result.
    static const bool ready = (FuzzDir(), PrepareProcessForImages(), StartImageLibrary());
    if (!ready) std::abort();
    // Sixteen names: the first input byte modulo 16 picks the extension, so every name-based
    // decoder path can be reached.
    static const char* const exts[] = {"png", "jpg", "gif", "bmp",  "tif", "webp", "psd", "ico",
                                       "tga", "pcx", "svg", "heic", "xcf", "pnm",  "dds", "nef"};
    // The returned path is reused on every call, and each input overwrites the file.
    const std::string path = WriteFuzzFile(data, size, exts, sizeof exts / sizeof *exts);
    Magick::Image image;
    std::wstring error;
    (void)TryReadImageFile(FilePath::FromBytes(path), image, error);
    return 0;
}
