// The PNG side of the engine's compress step on any bytes: the metadata cap,
// the palette quantizer and the library's PNG writer.

#include <Magick++.h>

#include "engine/ImageWriters.h"
#include "engine/MagickSetup.h"
#include "engine/PngMetadataCap.h"
#include "engine/PngQuantizer.h"
#include "tests/fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (FuzzDir(), PrepareProcessForImages(), StartImageLibrary());
    if (!ready) std::abort();
    std::string capped;
    (void)CapPngMetadata(data, size, capped);
    static const char* const exts[] = {"png"};
    // The whole input is the file: prepend the byte WriteFuzzFile drops.
    std::string bytes(1, '\0');
    bytes.append(reinterpret_cast<const char*>(data), size);
    const std::string in =
        WriteFuzzFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), exts, 1);
    const std::string out = FuzzDir() + "/out.png";
    if (QuantizePng(30, 30, FilePath::FromBytes(in), FilePath::FromBytes(out), nullptr) == 0) {
        try {
            PngWrite(in, out, nullptr, 30);
        } catch (const std::exception&) {
        }
    }
    return 0;
}
