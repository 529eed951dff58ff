/*
 * Decodes 8-bit YCbCr or grey JPEG data into packed pixel rows with libjpeg, and encodes such
 * pixels back into a JPEG held in a string, either from scanlines or from coefficients chosen by
 * the rate-distortion quantizer. Each public call builds its own error trap and codec wrapper:
 * libjpeg errors longjmp back to the setjmp in DecodeInto or EncodeInto, and the wrapper's
 * destructor then frees the libjpeg object. JpegHeaderSegments lifts the APP and COM segments
 * after SOI as a marker byte plus payload. That is the form EncodeJpeg writes back through
 * settings.segments.
 */
#include "engine/JpegCodec.h"

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "engine/JpegRdQuantizer.h"

namespace {

// libjpeg reports errors through a callback that must not return: it jumps
// back to the call that set `jump`. Nothing with a destructor is created
// between that point and the library calls, so the jump skips no cleanup.
struct ErrorTrap {
    // manager must stay the first member: the callbacks cast codec->err, which points at it, back
    // to the whole ErrorTrap.
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};
    // Only the first warning's text is kept in message; later warnings leave it alone.
    bool warned = false;
    char message[JMSG_LENGTH_MAX] = {};
};

// format_message fills message with the library's text, then setjmp in DecodeInto or EncodeInto
// returns 1 and hands message on as the reason.
[[noreturn]] void JumpOnError(j_common_ptr codec) {
    auto* trap = reinterpret_cast<ErrorTrap*>(codec->err);
    (*codec->err->format_message)(codec, trap->message);
    std::longjmp(trap->jump, 1);
}

// Level -1 is a warning (a damaged stream the library can read past); the
// other levels are trace messages.
void NoteWarning(j_common_ptr codec, int level) {
    auto* trap = reinterpret_cast<ErrorTrap*>(codec->err);
    if (level < 0 && !trap->warned) {
        trap->warned = true;
        (*codec->err->format_message)(codec, trap->message);
    }
}

// Replacing error_exit keeps libjpeg's default handler, which ends the process, from running; the
// other fields keep jpeg_std_error's defaults.
void InstallTrap(ErrorTrap& trap) {
    jpeg_std_error(&trap.manager);
    trap.manager.error_exit = JumpOnError;
    trap.manager.emit_message = NoteWarning;
}

// Owns a decompressor from creation on.
struct Decompressor {
    jpeg_decompress_struct codec{};
    // Set right after jpeg_create_*, so an error before creation destroys nothing.
    bool created = false;
    ~Decompressor() {
        if (created) jpeg_destroy_decompress(&codec);
    }
};

struct Compressor {
    jpeg_compress_struct codec{};
    bool created = false;
    ~Compressor() {
        if (created) jpeg_destroy_compress(&codec);
    }
};

// A destination that appends to a string in fixed-size pieces.
struct StringDestination {
    // manager must be first: the destination callbacks cast codec->dest back to StringDestination.
    jpeg_destination_mgr manager{};
    std::string* out = nullptr;
    unsigned char buffer[64 * 1024];
};

void StartDestination(j_compress_ptr codec) {
    auto* dest = reinterpret_cast<StringDestination*>(codec->dest);
    dest->manager.next_output_byte = dest->buffer;
    dest->manager.free_in_buffer = sizeof(dest->buffer);
}

// Called only when the buffer is full, so the whole 64 KiB is appended; TRUE tells libjpeg it may
// go on without suspending.
boolean FlushDestination(j_compress_ptr codec) {
    auto* dest = reinterpret_cast<StringDestination*>(codec->dest);
    dest->out->append(reinterpret_cast<const char*>(dest->buffer), sizeof(dest->buffer));
    dest->manager.next_output_byte = dest->buffer;
    dest->manager.free_in_buffer = sizeof(dest->buffer);
    return TRUE;
}

// Appends only the filled part: with 1000 bytes still free, 65536 - 1000 = 64536 bytes are added.
void FinishDestination(j_compress_ptr codec) {
    auto* dest = reinterpret_cast<StringDestination*>(codec->dest);
    dest->out->append(reinterpret_cast<const char*>(dest->buffer),
                      sizeof(dest->buffer) - dest->manager.free_in_buffer);
}

bool DecodeInto(Decompressor& d, ErrorTrap& trap, const unsigned char* data, size_t size,
                size_t maxPixels, JpegPixels& out, std::string& why) {
    if (setjmp(trap.jump) != 0) {
        why = trap.message;
        return false;
    }
    jpeg_create_decompress(&d.codec);
    d.created = true;
    // libjpeg reads straight from data without copying it, so data must stay valid until this call
    // returns.
    jpeg_mem_src(&d.codec, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&d.codec, TRUE) != JPEG_HEADER_OK) {
        why = "no image in the JPEG stream";
        return false;
    }
    jpeg_decompress_struct& c = d.codec;
    // CMYK, YCCK, other component counts and 12-bit data are refused here.
    const bool colour = c.jpeg_color_space == JCS_YCbCr && c.num_components == 3;
    const bool grey = c.jpeg_color_space == JCS_GRAYSCALE && c.num_components == 1;
    if ((!colour && !grey) || c.data_precision != 8) {
        why = "a JPEG layout left to the image library";
        return false;
    }
    // Chroma must be 1x1, so the luma factors alone describe the subsampling: 4:2:0 has luma 2x2,
    // 4:4:4 has luma 1x1.
    if (colour) {
        for (int i = 1; i < 3; ++i) {
            if (c.comp_info[i].h_samp_factor != 1 || c.comp_info[i].v_samp_factor != 1) {
                why = "chroma sampling left to the image library";
                return false;
            }
        }
    }
    // The product is taken in size_t, so 20000 x 20000 = 400 million is compared with maxPixels
    // without wrapping in 32 bits.
    if (c.image_width == 0 || c.image_height == 0 ||
        static_cast<size_t>(c.image_width) * c.image_height > maxPixels) {
        why = "picture too large or empty";
        return false;
    }
    c.out_color_space = colour ? JCS_RGB : JCS_GRAYSCALE;
    c.dct_method = JDCT_ISLOW;
    c.do_fancy_upsampling = TRUE;
    jpeg_start_decompress(&c);
    out.width = c.output_width;
    out.height = c.output_height;
    out.components = c.output_components;
    out.lumaH = c.comp_info[0].h_samp_factor;
    out.lumaV = c.comp_info[0].v_samp_factor;
    // Rows are packed without padding: 100 RGB pixels take 300 bytes.
    const size_t stride = static_cast<size_t>(out.width) * out.components;
    out.size = stride * out.height;
    out.data = std::make_unique_for_overwrite<unsigned char[]>(out.size);
    while (c.output_scanline < c.output_height) {
        JSAMPROW row = out.data.get() + stride * c.output_scanline;
        // A call that yields no row stops the loop; the check below then rejects the picture.
        if (jpeg_read_scanlines(&c, &row, 1) != 1) break;
    }
    if (c.output_scanline < c.output_height) {
        why = "the JPEG data ends early";
        return false;
    }
    jpeg_finish_decompress(&c);
    // A stream libjpeg had to read past damage is rejected even though every row arrived, with the
    // first warning's text as the reason.
    if (trap.warned) {
        why = trap.message;
        return false;
    }
    return true;
}

// Each segment is its marker code followed by its payload; jpeg_write_marker adds the 0xFF and the
// length field. Empty strings are skipped.
void WriteSegments(jpeg_compress_struct& c, const JpegEncodeSettings& settings) {
    for (const std::string& segment : settings.segments) {
        if (segment.empty()) continue;
        jpeg_write_marker(&c, static_cast<unsigned char>(segment[0]),
                          reinterpret_cast<const JOCTET*>(segment.data() + 1),
                          static_cast<unsigned>(segment.size() - 1));
    }
}

// The library's compressor, set up with tables and sampling, writes
// coefficients chosen here: it sees them as a transcoder would, so its own
// entropy coding (optimised tables, progressive scans) is used unchanged.
// Errors jump back to EncodeInto's trap.
static_assert(sizeof(JCOEF) == sizeof(int16_t), "the quantizer writes 16-bit coefficients");

bool EncodeCoefficients(jpeg_compress_struct& c, const JpegPixels& pixels,
                        const JpegEncodeSettings& settings) {
    // The largest sampling factors give the MCU size in blocks.
    const int count = c.num_components;
    int maxH = 1, maxV = 1;
    for (int i = 0; i < count; ++i) {
        maxH = std::max(maxH, c.comp_info[i].h_samp_factor);
        maxV = std::max(maxV, c.comp_info[i].v_samp_factor);
    }
    RdComponent components[MAX_COMPONENTS];
    jvirt_barray_ptr arrays[MAX_COMPONENTS] = {};
    // Tables the compressor does not define are left unfilled; only tables named by a component's
    // quant_tbl_no are read.
    uint16_t steps[NUM_QUANT_TBLS][DCTSIZE2];
    for (int t = 0; t < NUM_QUANT_TBLS; ++t) {
        if (!c.quant_tbl_ptrs[t]) continue;
        for (int i = 0; i < DCTSIZE2; ++i) steps[t][i] = c.quant_tbl_ptrs[t]->quantval[i];
    }
    for (int i = 0; i < count; ++i) {
        const jpeg_component_info& info = c.comp_info[i];
        RdComponent& comp = components[i];
        comp.h = info.h_samp_factor;
        comp.v = info.v_samp_factor;
        // The component's size in samples, rounded up, then in blocks.
        const unsigned long wide = (static_cast<unsigned long>(c.image_width) * comp.h + maxH - 1) /
                                   static_cast<unsigned long>(maxH);
        const unsigned long high =
            (static_cast<unsigned long>(c.image_height) * comp.v + maxV - 1) /
            static_cast<unsigned long>(maxV);
        comp.widthInBlocks = static_cast<unsigned>((wide + 7) / 8);
        comp.heightInBlocks = static_cast<unsigned>((high + 7) / 8);
        comp.steps = steps[info.quant_tbl_no];
        comp.codeTable = info.ac_tbl_no;
        // Whole rows of MCUs: the coefficient writer reads them so.
        const unsigned rowsInArray = (comp.heightInBlocks + comp.v - 1) / comp.v * comp.v;
        arrays[i] = (*c.mem->request_virt_barray)(reinterpret_cast<j_common_ptr>(&c), JPOOL_IMAGE,
                                                  TRUE, comp.widthInBlocks, rowsInArray, comp.v);
    }
    // Starts compression from virtual coefficient arrays; the header segments must follow it and
    // come before any data, as they do in the scanline path.
    jpeg_write_coefficients(&c, arrays);
    WriteSegments(c, settings);
    {
        // Gone before the library's last call, which may still jump back.
        // Within the quantizer only a wrong row number could make the
        // library jump, and the rows asked for are always in the arrays.
        const RdBlockRow rows = [&](int component, unsigned blockRow) {
            // Opens one block row for writing and gives the quantizer the coefficients of its
            // first block as 16-bit values.
            JBLOCKARRAY row = (*c.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&c),
                                                           arrays[component], blockRow, 1, TRUE);
            return reinterpret_cast<int16_t*>(row[0]);
        };
        RdSettings rd;
        rd.lambda = settings.rateDistortion;
        RdQuantize(pixels.data.get(), pixels.width, pixels.height, pixels.components, components,
                   count, rows, rd);
    }
    // Entropy coding of all stored coefficients happens here and may still jump to the trap.
    jpeg_finish_compress(&c);
    return true;
}

bool EncodeInto(Compressor& e, ErrorTrap& trap, StringDestination& dest, const JpegPixels& pixels,
                const JpegEncodeSettings& settings, std::string& why) {
    if (setjmp(trap.jump) != 0) {
        why = trap.message;
        return false;
    }
    jpeg_create_compress(&e.codec);
    e.created = true;
    jpeg_compress_struct& c = e.codec;
    dest.manager.init_destination = StartDestination;
    dest.manager.empty_output_buffer = FlushDestination;
    dest.manager.term_destination = FinishDestination;
    c.dest = &dest.manager;

    c.image_width = pixels.width;
    c.image_height = pixels.height;
    c.input_components = pixels.components;
    // Three components are taken as RGB; jpeg_set_defaults then picks YCbCr for the file.
    c.in_color_space = pixels.components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    // jpeg_set_defaults reads in_color_space, so it must follow it; jpeg_set_quality then replaces
    // the default tables, and TRUE keeps every quantization step within the baseline range 1..255.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, settings.quality, TRUE);
    c.dct_method = settings.fastDct ? JDCT_IFAST : JDCT_ISLOW;
    c.optimize_coding = settings.optimizeCoding ? TRUE : FALSE;
    // Any APP0 or APP14 in the output comes only from settings.segments.
    c.write_JFIF_header = FALSE;
    c.write_Adobe_marker = FALSE;
    // Only luma factors change; chroma keeps the 1x1 that jpeg_set_defaults set. Grey pictures
    // keep their single component at the default.
    if (pixels.components == 3) {
        c.comp_info[0].h_samp_factor = settings.lumaH;
        c.comp_info[0].v_samp_factor = settings.lumaV;
    }
    // The progression script depends on the component count, so it comes after the colour space is
    // set.
    if (settings.progressive) jpeg_simple_progression(&c);
    // A positive rateDistortion takes the coefficient path; zero or less encodes from scanlines.
    if (settings.rateDistortion > 0) return EncodeCoefficients(c, pixels, settings);

    jpeg_start_compress(&c, TRUE);
    WriteSegments(c, settings);
    const size_t stride = static_cast<size_t>(pixels.width) * pixels.components;
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = pixels.data.get() + stride * c.next_scanline;
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    return true;
}

}  // namespace

bool DecodeJpeg(const unsigned char* data, size_t size, size_t maxPixels, JpegPixels& out,
                std::string& why) {
    ErrorTrap trap;
    InstallTrap(trap);
    Decompressor d;
    d.codec.err = &trap.manager;
    return DecodeInto(d, trap, data, size, maxPixels, out, why);
}

bool EncodeJpeg(const JpegPixels& pixels, const JpegEncodeSettings& settings, std::string& out,
                std::string& why) {
    // Only 1 or 3 components are encoded.
    if (pixels.components != 1 && pixels.components != 3) {
        why = "pixels must be RGB or grey";
        return false;
    }
    // The buffer must match width * height * components exactly, so every row the loop reads lies
    // inside it.
    if (!pixels.data || pixels.size != static_cast<size_t>(pixels.width) * pixels.height *
                                           static_cast<size_t>(pixels.components)) {
        why = "pixel buffer does not match the size";
        return false;
    }
    for (const std::string& segment : settings.segments) {
        // The 16-bit length field counts itself, which leaves at most 65533 payload bytes, plus
        // the marker byte kept in front.
        if (segment.size() > 65533 + 1) {
            why = "a header segment is too long";
            return false;
        }
    }
    ErrorTrap trap;
    InstallTrap(trap);
    Compressor e;
    e.codec.err = &trap.manager;
    // Held on the heap because of its 64 KiB buffer.
    auto dest = std::make_unique<StringDestination>();
    dest->out = &out;
    // On failure out may hold the part of the stream flushed before the error, and why says what
    // failed.
    out.clear();
    return EncodeInto(e, trap, *dest, pixels, settings, why);
}

std::vector<std::string> JpegHeaderSegments(const unsigned char* data, size_t size) {
    std::vector<std::string> segments;
    // Returns nothing unless the data starts with SOI (0xFF 0xD8).
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return segments;
    size_t at = 2;
    // Walks the segments that follow SOI and stops at the first marker that is neither APPn nor
    // COM (such as DQT), at a segment that runs past the end, or when fewer than 4 bytes remain.
    while (at + 4 <= size && data[at] == 0xFF) {
        const unsigned char marker = data[at + 1];
        const bool app = marker >= 0xE0 && marker <= 0xEF;
        if (!app && marker != 0xFE) break;
        // The big-endian length counts its own two bytes: a length of 16 holds 14 payload bytes,
        // and the next marker starts 18 bytes on.
        const size_t length = (static_cast<size_t>(data[at + 2]) << 8) | data[at + 3];
        if (length < 2 || at + 2 + length > size) break;
        // Kept as marker code plus payload, the form WriteSegments writes back.
        std::string segment(1, static_cast<char>(marker));
        segment.append(reinterpret_cast<const char*>(data + at + 4), length - 2);
        segments.push_back(std::move(segment));
        at += 2 + length;
    }
    return segments;
}
