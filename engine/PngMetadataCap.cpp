#include "engine/PngMetadataCap.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t ReadU32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// The offset of the zlib stream inside a compressed metadata chunk's data,
// or npos when the chunk carries none (an uncompressed iTXt, a malformed one).
size_t ZlibStart(const char* type, const unsigned char* d, size_t n) {
    const auto* end = d + n;
    const auto* nul = static_cast<const unsigned char*>(std::memchr(d, 0, n));
    if (!nul) return std::string::npos;
    const unsigned char* p = nul + 1;  // after the keyword or profile name
    if (std::memcmp(type, "zTXt", 4) == 0 || std::memcmp(type, "iCCP", 4) == 0) {
        return p + 1 <= end ? static_cast<size_t>(p + 1 - d) : std::string::npos;
    }
    // iTXt: compression flag, method, language tag\0, translated keyword\0.
    if (p + 2 > end || p[0] != 1) return std::string::npos;
    p += 2;
    for (int field = 0; field < 2; ++field) {
        nul = static_cast<const unsigned char*>(std::memchr(p, 0, static_cast<size_t>(end - p)));
        if (!nul) return std::string::npos;
        p = nul + 1;
    }
    return static_cast<size_t>(p - d);
}

// Inflates the stream into a scratch buffer, stopping once more than `limit`
// bytes came out. Returns the count (limit + 1 when it went over).
size_t InflatedSize(const unsigned char* d, size_t n, size_t limit) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return limit + 1;
    std::vector<unsigned char> scratch(64 * 1024);
    z.next_in = const_cast<Bytef*>(d);
    z.avail_in = static_cast<uInt>(n);
    size_t total = 0;
    int r = Z_OK;
    while (r == Z_OK && total <= limit) {
        z.next_out = scratch.data();
        z.avail_out = static_cast<uInt>(scratch.size());
        r = inflate(&z, Z_NO_FLUSH);
        total += scratch.size() - z.avail_out;
        if (r == Z_BUF_ERROR && z.avail_in == 0) break;  // truncated: what came out counts
    }
    inflateEnd(&z);
    return total > limit ? limit + 1 : total;
}

bool IsCompressedMetadata(const unsigned char* type) {
    for (const char* t : {"zTXt", "iTXt", "iCCP"})
        if (std::memcmp(type, t, 4) == 0) return true;
    return false;
}

}  // namespace

bool CapPngMetadata(const unsigned char* data, size_t size, std::string& out) {
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0) return false;
    // The chunks to leave out, as (offset, length) of the whole chunk.
    std::vector<std::pair<size_t, size_t>> dropped;
    size_t kept = 0;
    size_t work = 0;
    size_t at = 8;
    while (at + 12 <= size) {
        const uint32_t length = ReadU32(data + at);
        if (length > size - at - 12) break;  // truncated: the decoder reports it
        const unsigned char* type = data + at + 4;
        const unsigned char* body = data + at + 8;
        if (IsCompressedMetadata(type)) {
            const size_t start = ZlibStart(reinterpret_cast<const char*>(type), body, length);
            if (start != std::string::npos) {
                bool keep = false;
                if (work < kMaxPngMetadataWork) {
                    const size_t limit =
                        std::min(kMaxPngMetadataBytes - kept, kMaxPngMetadataWork - work);
                    const size_t inflated = InflatedSize(body + start, length - start, limit);
                    work += std::min(inflated, limit);
                    keep = inflated <= limit && kept + inflated <= kMaxPngMetadataBytes;
                    if (keep) kept += inflated;
                }
                if (!keep) dropped.emplace_back(at, size_t{length} + 12);
            }
        }
        if (std::memcmp(type, "IEND", 4) == 0) break;
        at += size_t{length} + 12;
    }
    if (dropped.empty()) return false;
    out.clear();
    out.reserve(size);
    size_t from = 0;
    for (const auto& [offset, length] : dropped) {
        out.append(reinterpret_cast<const char*>(data) + from, offset - from);
        from = offset + length;
    }
    out.append(reinterpret_cast<const char*>(data) + from, size - from);
    return true;
}
