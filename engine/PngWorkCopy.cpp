#include "engine/PngWorkCopy.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/ImageLimits.h"

namespace {

// The widest and tallest picture the image library's policy lets it read;
// beyond, the library refuses and so does this.
constexpr png_uint_32 kMaxSide = 64000;

// gAMA as libpng gives it: 1/2.2 times 100000. The library reads a PNG with
// another gamma (1.0 above all) in a colour space other than sRGB.
constexpr png_fixed_point kUsualGamma = 45455;

// Ancillary chunks nothing here needs: libpng discards them unread (zTXt and
// iCCP would otherwise be inflated). gAMA and tRNS stay.
constexpr png_byte kIgnoredChunks[] =
    "bKGD\0cHRM\0eXIf\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0"
    "sBIT\0sCAL\0sPLT\0sRGB\0tEXt\0tIME\0zTXt";

struct MemoryReader {
    const unsigned char* data;
    size_t size;
    size_t offset;
};

void ReadFromMemory(png_structp png, png_bytep out, size_t count) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (count > reader->size - reader->offset) png_error(png, "unexpected end of data");
    std::memcpy(out, reader->data + reader->offset, count);
    reader->offset += count;
}

void IgnoreWarning(png_structp, png_const_charp) {}

// A file libpng cannot read is left to the image library, which says why:
// nothing is printed here.
[[noreturn]] void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// What libpng's error path must find intact after a long jump: kept on the
// heap and reached through a pointer that is set before the jump target.
struct DecodeState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    MemoryReader reader{};
    std::vector<png_bytep> rows;
    ~DecodeState() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

bool DecodeRows(DecodeState* const state, RgbaPicture* const picture) {
    png_structp png = state->png;
    png_infop info = state->info;
    if (setjmp(png_jmpbuf(png))) return false;

    png_set_read_fn(png, &state->reader, ReadFromMemory);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kIgnoredChunks,
                                static_cast<int>(sizeof kIgnoredChunks / 5));
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_read_info(png, info);

    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colorType = 0;
    int interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
    if (width > kMaxSide || height > kMaxSide || !ImageSizeAllowed(width, height)) return false;
    png_fixed_point gamma = 0;
    if (png_get_gAMA_fixed(png, info, &gamma) != 0 &&
        (gamma < kUsualGamma - 1 || gamma > kUsualGamma + 1))
        return false;

    // To 8-bit RGBA, as a PNG decoder hands the quantizer any PNG: palette
    // and low-depth grey spread to 8 bits, a tRNS colour as alpha, 16-bit
    // samples cut to their high byte, grey copied to R, G and B, and no alpha
    // as opaque.
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    const bool keyed = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (keyed) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if ((colorType & PNG_COLOR_MASK_ALPHA) == 0 && !keyed)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    if (interlace != PNG_INTERLACE_NONE) (void)png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t stride = static_cast<size_t>(width) * 4;
    if (png_get_rowbytes(png, info) != stride) return false;

    picture->rgba.resize(stride * height);
    state->rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) state->rows[y] = picture->rgba.data() + y * stride;
    png_read_image(png, state->rows.data());
    picture->width = width;
    picture->height = height;
    return true;
}

void AppendBigEndian32(std::string& out, uint32_t value) {
    const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    out.append(bytes, 4);
}

void AppendChunk(std::string& out, const char type[4], const unsigned char* data, size_t size) {
    AppendBigEndian32(out, static_cast<uint32_t>(size));
    const size_t start = out.size();
    out.append(type, 4);
    if (size != 0) out.append(reinterpret_cast<const char*>(data), size);
    const auto* typed = reinterpret_cast<const Bytef*>(out.data() + start);
    AppendBigEndian32(out, static_cast<uint32_t>(crc32(0, typed, static_cast<uInt>(size + 4))));
}

}  // namespace

// Each row takes the Sub filter (each byte less the same channel of the
// pixel before), which makes the run-length deflate of a photograph several
// times smaller at almost no cost.
bool EncodePngStandIn(const RgbaPicture& picture, std::string& out) {
    const size_t stride = static_cast<size_t>(picture.width) * 4;
    out.clear();
    out.append("\x89PNG\r\n\x1a\n", 8);
    unsigned char header[13];
    for (int i = 0; i < 4; ++i) {
        header[i] = static_cast<unsigned char>(picture.width >> (24 - 8 * i));
        header[4 + i] = static_cast<unsigned char>(picture.height >> (24 - 8 * i));
    }
    header[8] = 8;   // bits per sample
    header[9] = 6;   // RGBA
    header[10] = 0;  // deflate
    header[11] = 0;  // adaptive filtering, one filter type per row
    header[12] = 0;  // not interlaced
    AppendChunk(out, "IHDR", header, sizeof header);

    z_stream stream{};
    if (deflateInit2(&stream, 1, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) return false;
    std::vector<unsigned char> row(stride + 1);
    std::vector<unsigned char> chunk(1 << 18);
    stream.next_out = chunk.data();
    stream.avail_out = static_cast<uInt>(chunk.size());
    bool ok = true;
    for (unsigned y = 0; y <= picture.height && ok; ++y) {
        const bool last = y == picture.height;
        if (!last) {
            const unsigned char* in = picture.rgba.data() + y * stride;
            row[0] = 1;  // Sub
            const size_t head = stride < 4 ? stride : 4;
            std::memcpy(row.data() + 1, in, head);
            for (size_t i = 4; i < stride; ++i)
                row[1 + i] = static_cast<unsigned char>(in[i] - in[i - 4]);
            stream.next_in = row.data();
            stream.avail_in = static_cast<uInt>(row.size());
        }
        for (;;) {
            const int result = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            if (result == Z_STREAM_ERROR) {
                ok = false;
                break;
            }
            const bool full = stream.avail_out == 0;
            if (full || (last && result == Z_STREAM_END)) {
                AppendChunk(out, "IDAT", chunk.data(), chunk.size() - stream.avail_out);
                stream.next_out = chunk.data();
                stream.avail_out = static_cast<uInt>(chunk.size());
            }
            if (last ? result == Z_STREAM_END : (stream.avail_in == 0 && !full)) break;
        }
    }
    deflateEnd(&stream);
    if (!ok) return false;
    AppendChunk(out, "IEND", nullptr, 0);
    return true;
}

bool DecodePngAsWorkingCopy(const unsigned char* data, size_t size, RgbaPicture& picture) {
    picture = RgbaPicture();
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
    auto state = std::make_unique<DecodeState>();
    state->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, IgnoreWarning);
    if (!state->png) return false;
    state->info = png_create_info_struct(state->png);
    if (!state->info) return false;
    state->reader = MemoryReader{data, size, 0};
    if (!DecodeRows(state.get(), &picture)) {
        picture = RgbaPicture();
        return false;
    }
    return true;
}
