#include "engine/PngQuantizer.h"

#include <libdeflate.h>
#include <libimagequant.h>
#include <lodepng.h>
#include <omp.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/FileBytes.h"
#include "engine/ImageLimits.h"
#include "engine/PngMetadataCap.h"
#include "model/ImgItem.h"

namespace {

struct LiqAttrDeleter {
    void operator()(liq_attr* p) const { liq_attr_destroy(p); }
};
struct LiqImageDeleter {
    void operator()(liq_image* p) const { liq_image_destroy(p); }
};
struct LiqResultDeleter {
    void operator()(liq_result* p) const { liq_result_destroy(p); }
};
using LiqAttr = std::unique_ptr<liq_attr, LiqAttrDeleter>;
using LiqImage = std::unique_ptr<liq_image, LiqImageDeleter>;
using LiqResult = std::unique_ptr<liq_result, LiqResultDeleter>;
using MallocBuffer = std::unique_ptr<unsigned char, FreeDeleter>;

// The encoder state, initialised and cleaned up by lodepng.
class PngEncoderState {
public:
    PngEncoderState() { lodepng_state_init(&m_state); }
    ~PngEncoderState() { lodepng_state_cleanup(&m_state); }
    PngEncoderState(const PngEncoderState&) = delete;
    PngEncoderState& operator=(const PngEncoderState&) = delete;
    LodePNGState* get() { return &m_state; }

private:
    LodePNGState m_state;
};

// A PNG decoded to 8-bit RGBA.
struct QuantInput {
    MallocBuffer rgba;
    unsigned width = 0;
    unsigned height = 0;
};

// The quantization result and the palette borrowed from it: the palette
// pointer is only valid while `result` lives, and they travel together.
struct Quantization {
    LiqResult result;
    const liq_palette* palette = nullptr;
};

// The palette PNG's zlib stream comes from libdeflate rather than lodepng's own
// deflate: at this level it is about 1.6 times as fast and the files come out
// smaller or within a fraction of a percent (measured on photos, graphics and
// screenshots). The pixels and palette are the same either way. Small
// pictures keep lodepng's deflate, which packs their busy dithered indices a
// few percent tighter, at a cost of milliseconds.
constexpr int kDeflateLevel = 7;
constexpr size_t kLibdeflateMinPixels = 512 * 512;

unsigned DeflateZlib(unsigned char** out, size_t* outSize, const unsigned char* in, size_t inSize,
                     const LodePNGCompressSettings*) {
    struct CompressorDeleter {
        void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
    };
    std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(
        libdeflate_alloc_compressor(kDeflateLevel));
    if (!compressor) return 1;
    const size_t bound = libdeflate_zlib_compress_bound(compressor.get(), inSize);
    // lodepng releases the stream with free().
    auto* buffer = static_cast<unsigned char*>(std::malloc(bound));
    if (!buffer) return 1;
    const size_t written = libdeflate_zlib_compress(compressor.get(), in, inSize, buffer, bound);
    if (written == 0) {
        std::free(buffer);
        return 1;
    }
    *out = buffer;
    *outSize = written;
    return 0;
}

bool DecodePng(const FilePath& path, QuantInput& input) {
    FileBytes file;
    std::string error;
    if (!ReadRegularFile(path, file, error)) return false;
    // Only the pixels are needed: no text, and colour profiles within the
    // metadata budget.
    std::string capped;
    const unsigned char* bytes = file.data.get();
    size_t size = file.size;
    if (CapPngMetadata(bytes, size, capped)) {
        bytes = reinterpret_cast<const unsigned char*>(capped.data());
        size = capped.size();
    }
    // Check the declared size before decoding: a tiny file may claim a
    // picture of many gigabytes.
    PngEncoderState state;
    unsigned w = 0, h = 0;
    if (lodepng_inspect(&w, &h, state.get(), bytes, size) != 0) return false;
    if (!ImageSizeAllowed(w, h)) return false;
    state.get()->decoder.read_text_chunks = 0;
    state.get()->decoder.remember_unknown_chunks = 0;
    state.get()->info_raw.colortype = LCT_RGBA;
    state.get()->info_raw.bitdepth = 8;
    unsigned char* pixels = nullptr;
    unsigned err = lodepng_decode(&pixels, &w, &h, state.get(), bytes, size);
    input.rgba.reset(pixels);
    if (err != 0) return false;
    input.width = w;
    input.height = h;
    return true;
}

}  // namespace

namespace {

// The encoder's automatic colour choice walks every pixel through a colour
// tree twice (to count the colours used, then to convert to the palette it
// chose), which costs more than the deflate of a large picture. For a picture
// with colour in it its outcome is plain, and is made here from the indices
// alone: with more than 16 colours used, the palette as it is at 8 bits per
// pixel; with 16 or fewer, a palette of the colours used in the order they
// first appear, at 1, 2 or 4 bits per pixel. Pictures that are all grey (the
// encoder may choose grey then) or have fewer than twice as many pixels as
// colours are left to the encoder.
struct EncoderChoice {
    bool keepPalette = false;            // the palette as it is, 8 bits per pixel
    unsigned bits = 8;                   // otherwise: bits per pixel of `packed`
    std::vector<unsigned char> palette;  // RGBA of each entry, in order
    std::vector<unsigned char> packed;   // indices into `palette`, rows not padded
};

bool ChooseLikeEncoder(const unsigned char* paletteRgba, unsigned count,
                       const unsigned char* indices, size_t pixelCount, EncoderChoice& choice) {
    if (count == 0 || count > 256) return false;
    // One id per distinct colour: the first entry that has it.
    std::array<unsigned char, 256> same{};
    unsigned distinct = 0;
    for (unsigned i = 0; i < count; ++i) {
        same[i] = static_cast<unsigned char>(i);
        for (unsigned j = 0; j < i; ++j) {
            if (std::memcmp(paletteRgba + 4 * i, paletteRgba + 4 * j, 4) == 0) {
                same[i] = static_cast<unsigned char>(j);
                break;
            }
        }
        if (same[i] == i) ++distinct;
    }
    // The colours in order of first appearance; the scan ends once every
    // distinct colour has appeared.
    std::array<int, 256> order;
    order.fill(-1);
    unsigned used = 0;
    for (size_t i = 0; i < pixelCount && used < distinct; ++i) {
        const unsigned id = indices[i] < count ? same[indices[i]] : 256;
        if (id == 256) return false;
        if (order[id] < 0) order[id] = static_cast<int>(used++);
    }
    bool colored = false;
    for (unsigned i = 0; i < count; ++i) {
        const unsigned char* c = paletteRgba + 4 * same[i];
        if (order[same[i]] >= 0 && (c[0] != c[1] || c[1] != c[2])) colored = true;
    }
    if (!colored || pixelCount < 2 * static_cast<size_t>(used)) return false;
    if (used > 16) {
        choice.keepPalette = true;
        return true;
    }
    choice.bits = used <= 2 ? 1 : (used <= 4 ? 2 : 4);
    choice.palette.assign(static_cast<size_t>(used) * 4, 0);
    std::array<unsigned char, 256> slot{};
    for (unsigned i = 0; i < count; ++i) {
        const int position = order[same[i]];
        if (position < 0) continue;
        slot[i] = static_cast<unsigned char>(position);
        std::memcpy(&choice.palette[static_cast<size_t>(position) * 4], paletteRgba + 4 * same[i],
                    4);
    }
    // Packed from the high bits of each byte, one pixel after the other.
    const unsigned perByte = 8 / choice.bits;
    choice.packed.assign((pixelCount + perByte - 1) / perByte, 0);
    for (size_t i = 0; i < pixelCount; ++i) {
        const unsigned shift = 8 - choice.bits * (1 + static_cast<unsigned>(i % perByte));
        choice.packed[i / perByte] |= static_cast<unsigned char>(slot[indices[i]] << shift);
    }
    return true;
}

// libimagequant runs OpenMP teams. Its parallel steps are many and short
// (clustering passes over the histogram, a remap pass before the dithering,
// which itself runs on one thread), and a second thread cost more than it gave:
// over the test corpus' PNGs one thread took a fifth less CPU time and less
// wall time too, with the same output bytes, and a batch of two jobs no longer
// runs four threads on two cores. The count is the calling thread's own
// setting, so it is made here, on every thread that quantizes; a count the
// user gave the runtime stays.
void OneQuantizerThread() {
    if (!std::getenv("OMP_NUM_THREADS")) omp_set_num_threads(1);
}

// The palette PNG of width x height indices into paletteRgba (count
// entries) as lodepng's automatic colour choice writes it, in *png (freed
// with free()). lodepng's error code, 0 when written.
unsigned EncodeIndexedPngWith(PngEncoderState& state, const unsigned char* paletteRgba,
                              unsigned count, const unsigned char* indices, unsigned width,
                              unsigned height, unsigned char** png, size_t* pngSize) {
    LodePNGState* s = state.get();
    const size_t pixelCount = static_cast<size_t>(width) * height;
    if (pixelCount >= kLibdeflateMinPixels) s->encoder.zlibsettings.custom_zlib = DeflateZlib;
    EncoderChoice choice;
    const unsigned char* raw = indices;
    const unsigned char* palette = paletteRgba;
    unsigned entries = count;
    unsigned bits = 8;
    if (ChooseLikeEncoder(paletteRgba, count, indices, pixelCount, choice)) {
        s->encoder.auto_convert = 0;
        if (!choice.keepPalette) {
            raw = choice.packed.data();
            palette = choice.palette.data();
            entries = static_cast<unsigned>(choice.palette.size() / 4);
            bits = choice.bits;
        }
    }
    for (LodePNGColorMode* mode : {&s->info_raw, &s->info_png.color}) {
        mode->colortype = LCT_PALETTE;
        mode->bitdepth = bits;
        for (unsigned i = 0; i < entries; ++i) {
            const unsigned char* c = palette + 4 * i;
            if (const unsigned err = lodepng_palette_add(mode, c[0], c[1], c[2], c[3])) return err;
        }
    }
    return lodepng_encode(png, pngSize, raw, width, height, s);
}

// Quantizes width x height RGBA pixels (borrowed, alive for the call) into a
// palette PNG at outPath.
int QuantizePixels(int qualityMin, int qualityMax, const unsigned char* rgba, unsigned width,
                   unsigned height, const FilePath& outPath, ImgItem* item, std::string* failure) {
    PngEncoderState state;
    LiqAttr attr;
    LiqImage image;
    Quantization quant;
    MallocBuffer encoded;
    std::unique_ptr<unsigned char[]> indices;

    OneQuantizerThread();
    attr.reset(liq_attr_create());
    if (!attr) return 0;
    (void)liq_set_quality(attr.get(), qualityMin, qualityMax);
    image.reset(liq_image_create_rgba(attr.get(), rgba, static_cast<int>(width),
                                      static_cast<int>(height), 0.0));
    liq_result* result = nullptr;
    if (!image || liq_image_quantize(image.get(), attr.get(), &result) != LIQ_OK) {
        // The quality target was missed: a decision for the caller, not a
        // fault worth a message.
        quant.result.reset(result);
        return 0;
    }
    quant.result.reset(result);

    size_t pixelCount = static_cast<size_t>(width) * height;
    indices.reset(new unsigned char[pixelCount]);
    liq_set_dithering_level(quant.result.get(), 1.0f);
    liq_write_remapped_image(quant.result.get(), image.get(), indices.get(), pixelCount);
    quant.palette = liq_get_palette(quant.result.get());

    std::vector<unsigned char> paletteRgba;
    paletteRgba.reserve(static_cast<size_t>(quant.palette->count) * 4);
    for (unsigned i = 0; i < quant.palette->count; ++i) {
        const liq_color& c = quant.palette->entries[i];
        paletteRgba.insert(paletteRgba.end(), {c.r, c.g, c.b, c.a});
    }
    unsigned char* png = nullptr;
    size_t pngSize = 0;
    const unsigned err = EncodeIndexedPngWith(state, paletteRgba.data(), quant.palette->count,
                                              indices.get(), width, height, &png, &pngSize);
    encoded.reset(png);
    if (err != 0) {
        std::fprintf(stderr, "Can't encode image: %s\n", lodepng_error_text(err));
        return 0;
    }

    std::string writeError;
    if (!WriteWholeFile(outPath, encoded.get(), pngSize, writeError)) {
        if (failure) *failure = writeError;
        return 0;
    }
    if (item) item->resultSize = pngSize;
    return 1;
}

}  // namespace

bool EncodeIndexedPng(const unsigned char* paletteRgba, unsigned count,
                      const unsigned char* indices, unsigned width, unsigned height,
                      std::string& out) {
    PngEncoderState state;
    unsigned char* png = nullptr;
    size_t size = 0;
    const unsigned err =
        EncodeIndexedPngWith(state, paletteRgba, count, indices, width, height, &png, &size);
    MallocBuffer owned(png);
    if (err != 0) return false;
    out.assign(reinterpret_cast<const char*>(png), size);
    return true;
}

int QuantizePng(int qualityMin, int qualityMax, const FilePath& inPath, const FilePath& outPath,
                ImgItem* item, std::string* failure) {
    QuantInput input;
    if (!DecodePng(inPath, input)) return -1;
    return QuantizePixels(qualityMin, qualityMax, input.rgba.get(), input.width, input.height,
                          outPath, item, failure);
}

int QuantizeRgba(int qualityMin, int qualityMax, const RgbaPicture& picture,
                 const FilePath& outPath, ImgItem* item, std::string* failure) {
    if (picture.width == 0 || picture.height == 0 ||
        picture.rgba.size() != static_cast<size_t>(picture.width) * picture.height * 4)
        return 0;
    return QuantizePixels(qualityMin, qualityMax, picture.rgba.data(), picture.width,
                          picture.height, outPath, item, failure);
}
