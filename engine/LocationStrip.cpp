#include "engine/LocationStrip.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/FileBytes.h"

namespace {

// EXIF tags (TIFF/EP and EXIF 2.3 numbering).
constexpr uint16_t kTagMake = 0x010F;
constexpr uint16_t kTagExifIfd = 0x8769;
constexpr uint16_t kTagGpsIfd = 0x8825;
constexpr uint16_t kTagMakerNote = 0x927C;
constexpr uint16_t kSerialTags[] = {
    0xA431,  // BodySerialNumber
    0xA435,  // LensSerialNumber
    0xC62F,  // CameraSerialNumber (DNG)
};
constexpr uint16_t kCanonSerialTag = 0x000C;
constexpr uint16_t kNikonSerialTag = 0x001D;

// The XMP properties that carry the same facts; every exif:GPS... property
// is matched by its prefix.
constexpr std::string_view kXmpSerialNames[] = {"SerialNumber", "BodySerialNumber",
                                                "LensSerialNumber", "CameraSerialNumber",
                                                "InternalSerialNumber"};

// No inflated metadata chunk of a written output comes near this.
constexpr size_t kMaxInflated = size_t{16} << 20;

// A TIFF structure (EXIF) in place: reads and writes its numbers in its own
// byte order, every access checked against its size.
class Tiff {
public:
    Tiff(unsigned char* data, size_t size) : m_data(data), m_size(size) {}

    bool ReadHeader() {
        if (m_size < 8) return false;
        if (m_data[0] == 'I' && m_data[1] == 'I')
            m_little = true;
        else if (m_data[0] == 'M' && m_data[1] == 'M')
            m_little = false;
        else
            return false;
        return U16(2) == 42;
    }
    size_t FirstIfd() const { return U32(4); }

    bool Has(size_t at, size_t length) const { return at <= m_size && length <= m_size - at; }
    uint16_t U16(size_t at) const {
        if (!Has(at, 2)) return 0;
        return m_little ? static_cast<uint16_t>(m_data[at] | m_data[at + 1] << 8)
                        : static_cast<uint16_t>(m_data[at] << 8 | m_data[at + 1]);
    }
    uint32_t U32(size_t at) const {
        if (!Has(at, 4)) return 0;
        const uint32_t a = m_data[at], b = m_data[at + 1], c = m_data[at + 2], d = m_data[at + 3];
        return m_little ? a | b << 8 | c << 16 | d << 24 : a << 24 | b << 16 | c << 8 | d;
    }
    void Put16(size_t at, uint16_t value) {
        if (!Has(at, 2)) return;
        m_data[at + (m_little ? 0 : 1)] = static_cast<unsigned char>(value);
        m_data[at + (m_little ? 1 : 0)] = static_cast<unsigned char>(value >> 8);
    }
    void Put32(size_t at, uint32_t value) {
        if (!Has(at, 4)) return;
        for (size_t i = 0; i < 4; ++i)
            m_data[at + (m_little ? i : 3 - i)] = static_cast<unsigned char>(value >> (8 * i));
    }
    void Zero(size_t at, size_t length) {
        if (Has(at, length)) std::memset(m_data + at, 0, length);
    }
    const unsigned char* Data() const { return m_data; }
    unsigned char* MutableData() { return m_data; }

    // Entries of the directory at `ifd`: how many fit, 0 for a directory
    // outside the data.
    size_t EntryCount(size_t ifd) const {
        if (!Has(ifd, 2)) return 0;
        const size_t count = U16(ifd);
        return Has(ifd + 2, count * 12) ? count : 0;
    }
    static size_t Entry(size_t ifd, size_t i) { return ifd + 2 + 12 * i; }
    uint16_t Tag(size_t entry) const { return U16(entry); }

    // Zeroes the value of an entry, where it lies.
    void ZeroValue(size_t entry) {
        static constexpr size_t kTypeSize[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
        const uint16_t type = U16(entry + 2);
        const uint64_t count = U32(entry + 4);
        const uint64_t bytes = type < std::size(kTypeSize) ? count * kTypeSize[type] : 0;
        if (bytes <= 4)
            Zero(entry + 8, 4);
        else
            Zero(U32(entry + 8), static_cast<size_t>(std::min<uint64_t>(bytes, m_size)));
    }

    // Removes every entry of the directory at `ifd` whose tag `drop` names,
    // its value zeroed; the later entries and the next-directory pointer
    // move up, the freed tail is zeroed. Returns how many went.
    template <typename Drop>
    int RemoveEntries(size_t ifd, Drop drop) {
        const size_t count = EntryCount(ifd);
        if (count == 0) return 0;
        const bool hasNext = Has(Entry(ifd, count), 4);
        const uint32_t next = hasNext ? U32(Entry(ifd, count)) : 0;
        size_t kept = 0;
        for (size_t i = 0; i < count; ++i) {
            const size_t entry = Entry(ifd, i);
            if (drop(Tag(entry))) {
                ZeroValue(entry);
                continue;
            }
            if (kept != i) std::memmove(m_data + Entry(ifd, kept), m_data + entry, 12);
            ++kept;
        }
        if (kept == count) return 0;
        Put16(ifd, static_cast<uint16_t>(kept));
        Zero(Entry(ifd, kept), 12 * (count - kept) + (hasNext ? 4 : 0));
        if (hasNext) Put32(Entry(ifd, kept), next);
        return static_cast<int>(count - kept);
    }

    // The first entry with `tag` in the directory at `ifd`; 0 when none.
    size_t Find(size_t ifd, uint16_t tag) const {
        for (size_t i = 0, n = EntryCount(ifd); i < n; ++i)
            if (Tag(Entry(ifd, i)) == tag) return Entry(ifd, i);
        return 0;
    }

    // Zeroes the directory at `ifd` with every value it points at.
    void ZeroDirectory(size_t ifd) {
        const size_t count = EntryCount(ifd);
        for (size_t i = 0; i < count; ++i) ZeroValue(Entry(ifd, i));
        Zero(ifd, 2 + 12 * count + (Has(Entry(ifd, count), 4) ? 4 : 0));
    }

private:
    unsigned char* m_data;
    size_t m_size;
    bool m_little = true;
};

bool IsSerialTag(uint16_t tag) {
    return std::find(std::begin(kSerialTags), std::end(kSerialTags), tag) != std::end(kSerialTags);
}

// The maker's serial number inside the maker note of entry `note`, where its
// place is known: a Canon note is a directory whose offsets count from the
// EXIF data's start, a Nikon note carries a TIFF structure of its own after
// "Nikon\0" and a version.
void StripMakerNote(Tiff& tiff, size_t note, const std::string& make) {
    const size_t at = tiff.U32(note + 8);
    const size_t length = tiff.U32(note + 4);
    if (length < 18 || !tiff.Has(at, length)) return;
    if (make.starts_with("Canon")) {
        if (const size_t serial = tiff.Find(at, kCanonSerialTag)) tiff.ZeroValue(serial);
        return;
    }
    if (std::memcmp(tiff.Data() + at, "Nikon\0", 6) == 0) {
        Tiff nikon(tiff.MutableData() + at + 10, length - 10);
        if (!nikon.ReadHeader()) return;
        if (const size_t serial = nikon.Find(nikon.FirstIfd(), kNikonSerialTag))
            nikon.ZeroValue(serial);
    }
}

// Strips an EXIF TIFF structure in place.
void StripTiff(unsigned char* data, size_t size) {
    Tiff tiff(data, size);
    if (!tiff.ReadHeader()) return;
    const size_t ifd0 = tiff.FirstIfd();
    if (tiff.EntryCount(ifd0) == 0) return;

    std::string make;
    if (const size_t entry = tiff.Find(ifd0, kTagMake)) {
        const size_t count = tiff.U32(entry + 4);
        const size_t at = count <= 4 ? entry + 8 : tiff.U32(entry + 8);
        if (tiff.Has(at, count)) make.assign(reinterpret_cast<const char*>(data + at), count);
    }
    if (const size_t gps = tiff.Find(ifd0, kTagGpsIfd)) {
        const size_t gpsIfd = tiff.U32(gps + 8);
        // A pointer that leads back into the first directory would zero it.
        if (gpsIfd != ifd0) tiff.ZeroDirectory(gpsIfd);
    }
    const size_t exifEntry = tiff.Find(ifd0, kTagExifIfd);
    const size_t exifIfd = exifEntry ? tiff.U32(exifEntry + 8) : 0;
    // The pointer goes with the directory; the Exif pointer is read before
    // the entries move.
    tiff.RemoveEntries(ifd0, [](uint16_t tag) { return tag == kTagGpsIfd || IsSerialTag(tag); });
    if (exifIfd == 0 || exifIfd == ifd0) return;
    if (const size_t note = tiff.Find(exifIfd, kTagMakerNote)) StripMakerNote(tiff, note, make);
    tiff.RemoveEntries(exifIfd, IsSerialTag);
}

bool IsNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsLocationProperty(std::string_view local, std::string_view prefix) {
    if (prefix == "exif" && local.starts_with("GPS")) return true;
    return std::find(std::begin(kXmpSerialNames), std::end(kXmpSerialNames), local) !=
           std::end(kXmpSerialNames);
}

// Blanks the XMP properties of the location and the serial numbers in place
// with spaces, in both the attribute form (exif:GPSLatitude="...") and the
// element form (<exif:GPSLatitude>...</exif:GPSLatitude>); the XML stays
// well-formed and keeps its length.
void BlankXmp(char* text, size_t size) {
    size_t i = 1;
    while (i < size) {
        const char before = text[i - 1];
        if (!IsNameChar(text[i]) || (before != '<' && !IsSpace(before))) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < size && (IsNameChar(text[end]) || text[end] == ':')) ++end;
        const std::string_view name(text + i, end - i);
        const size_t colon = name.find(':');
        if (colon == std::string_view::npos ||
            !IsLocationProperty(name.substr(colon + 1), name.substr(0, colon))) {
            i = end;
            continue;
        }
        if (before == '<') {
            // The element up to its end tag, or to "/>" when it has none.
            const std::string closing = "</" + std::string(name) + ">";
            const std::string_view rest(text + end, size - end);
            const size_t tagEnd = rest.find('>');
            if (tagEnd == std::string_view::npos) return;
            size_t last = end + tagEnd;  // the '>' of the start tag
            if (text[last - 1] != '/') {
                const size_t close = rest.find(closing);
                if (close == std::string_view::npos) return;
                last = end + close + closing.size() - 1;
            }
            std::memset(text + i - 1, ' ', last - (i - 1) + 1);
            i = last + 1;
            continue;
        }
        size_t at = end;
        while (at < size && IsSpace(text[at])) ++at;
        if (at >= size || text[at] != '=') {
            i = end;
            continue;
        }
        ++at;
        while (at < size && IsSpace(text[at])) ++at;
        if (at >= size || (text[at] != '"' && text[at] != '\'')) {
            i = end;
            continue;
        }
        const char* close =
            static_cast<const char*>(std::memchr(text + at + 1, text[at], size - at - 1));
        if (!close) return;
        const size_t last = static_cast<size_t>(close - text);
        std::memset(text + i, ' ', last - i + 1);
        i = last + 1;
    }
}

constexpr std::string_view kExifHeader{"Exif\0\0", 6};
constexpr std::string_view kXmpHeader{"http://ns.adobe.com/xap/1.0/\0", 29};

// EXIF data that may begin with the APP1 header.
void StripExifPayload(unsigned char* data, size_t size) {
    if (size >= kExifHeader.size() && std::memcmp(data, kExifHeader.data(), 6) == 0) {
        data += kExifHeader.size();
        size -= kExifHeader.size();
    }
    StripTiff(data, size);
}

uint32_t Be32(const unsigned char* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

void AppendBe32(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

bool StripJpeg(std::string& bytes) {
    auto* data = reinterpret_cast<unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    size_t at = 2;
    while (at + 4 <= size && data[at] == 0xFF) {
        const unsigned char marker = data[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        // The metadata comes before the scan.
        if (marker == 0xDA || marker == 0xD9) break;
        const size_t length = size_t{data[at + 2]} << 8 | data[at + 3];
        if (length < 2 || at + 2 + length > size) break;
        unsigned char* payload = data + at + 4;
        const size_t payloadSize = length - 2;
        const std::string_view head(reinterpret_cast<const char*>(payload), payloadSize);
        if (marker == 0xE1 && head.starts_with(kExifHeader)) {
            StripExifPayload(payload, payloadSize);
        } else if (marker == 0xE1 && head.starts_with(kXmpHeader)) {
            BlankXmp(reinterpret_cast<char*>(payload) + kXmpHeader.size(),
                     payloadSize - kXmpHeader.size());
        }
        at += 2 + length;
    }
    return true;
}

bool Inflate(std::string_view in, std::string& out) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    stream.avail_in = static_cast<uInt>(in.size());
    out.clear();
    char buffer[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof(buffer);
        status = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, sizeof(buffer) - stream.avail_out);
        if (out.size() > kMaxInflated) status = Z_MEM_ERROR;
        if (status == Z_BUF_ERROR && stream.avail_in == 0) break;
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END;
}

bool Deflate(std::string_view in, std::string& out) {
    uLongf length = compressBound(static_cast<uLong>(in.size()));
    out.resize(length);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &length,
                  reinterpret_cast<const Bytef*>(in.data()), static_cast<uLong>(in.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        return false;
    out.resize(length);
    return true;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A raw profile kept as text ("\nexif\n   1234\n" and hex lines): the bytes
// are edited by `edit` and written back over the same hex digits.
template <typename Edit>
void EditRawProfile(std::string& text, Edit edit) {
    // The header: a newline, the profile's name, a newline, its length.
    size_t at = text.find('\n', 1);
    if (at == std::string::npos) return;
    at = text.find('\n', at + 1);
    if (at == std::string::npos) return;
    std::vector<size_t> digits;  // where each byte's first digit is
    std::string bytes;
    for (size_t i = at + 1; i + 1 < text.size();) {
        const int high = HexValue(text[i]);
        if (high < 0) {
            ++i;
            continue;
        }
        const int low = HexValue(text[i + 1]);
        if (low < 0) return;
        digits.push_back(i);
        bytes.push_back(static_cast<char>(high << 4 | low));
        i += 2;
    }
    edit(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
    static constexpr char kHex[] = "0123456789abcdef";
    for (size_t b = 0; b < bytes.size(); ++b) {
        const auto value = static_cast<unsigned char>(bytes[b]);
        text[digits[b]] = kHex[value >> 4];
        text[digits[b] + 1] = kHex[value & 15];
    }
}

// Strips the text of one text chunk (tEXt, zTXt or iTXt, already inflated)
// by its keyword.
void StripText(std::string_view keyword, std::string& text) {
    if (keyword == "XML:com.adobe.xmp") {
        BlankXmp(text.data(), text.size());
    } else if (keyword == "Raw profile type exif" || keyword == "Raw profile type APP1") {
        EditRawProfile(text, StripExifPayload);
    } else if (keyword == "Raw profile type xmp") {
        EditRawProfile(text, [](unsigned char* data, size_t size) {
            BlankXmp(reinterpret_cast<char*>(data), size);
        });
    }
}

// One PNG chunk's data after stripping; false to keep the chunk unchanged.
bool StripChunk(std::string_view type, std::string_view data, std::string& out) {
    if (type == "eXIf") {
        out.assign(data);
        StripExifPayload(reinterpret_cast<unsigned char*>(out.data()), out.size());
        return true;
    }
    const size_t nul = data.find('\0');
    if (nul == std::string_view::npos || nul == 0) return false;
    const std::string_view keyword = data.substr(0, nul);
    if (type == "tEXt") {
        std::string text(data.substr(nul + 1));
        StripText(keyword, text);
        out = std::string(data.substr(0, nul + 1)) + text;
        return true;
    }
    if (type == "zTXt") {
        std::string text, packed;
        if (nul + 2 > data.size() || data[nul + 1] != 0 || !Inflate(data.substr(nul + 2), text))
            return false;
        StripText(keyword, text);
        if (!Deflate(text, packed)) return false;
        out = std::string(data.substr(0, nul + 2)) + packed;
        return true;
    }
    if (type == "iTXt") {
        // keyword\0 flag method language\0 translated keyword\0 text
        if (nul + 3 > data.size()) return false;
        const bool compressed = data[nul + 1] != 0;
        const size_t language = data.find('\0', nul + 3);
        const size_t translated =
            language == std::string_view::npos ? language : data.find('\0', language + 1);
        if (translated == std::string_view::npos) return false;
        const std::string_view body = data.substr(translated + 1);
        std::string text(body), packed;
        if (compressed && !Inflate(body, text)) return false;
        StripText(keyword, text);
        if (compressed && !Deflate(text, packed)) return false;
        out = std::string(data.substr(0, translated + 1)) + (compressed ? packed : text);
        return true;
    }
    return false;
}

bool StripPng(std::string& bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::string result(bytes, 0, 8);
    size_t at = 8;
    while (at + 12 <= bytes.size()) {
        const size_t length = Be32(data + at);
        if (length > bytes.size() - at - 12) break;
        const std::string_view type(bytes.data() + at + 4, 4);
        const std::string_view chunkData(bytes.data() + at + 8, length);
        std::string stripped;
        if (StripChunk(type, chunkData, stripped)) {
            AppendBe32(result, static_cast<uint32_t>(stripped.size()));
            const std::string typed = std::string(type) + stripped;
            result += typed;
            AppendBe32(result,
                       static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                                                   static_cast<uInt>(typed.size()))));
        } else {
            result.append(bytes, at, length + 12);
        }
        at += length + 12;
    }
    // Whatever follows the last whole chunk stays as it was.
    result.append(bytes, at, std::string::npos);
    bytes.swap(result);
    return true;
}

bool IsJpeg(const std::string& bytes) {
    return bytes.size() >= 4 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8;
}

bool IsPng(const std::string& bytes) { return bytes.starts_with("\x89PNG\r\n\x1a\n"); }

}  // namespace

bool CanStripLocation(const std::string& bytes) { return IsJpeg(bytes) || IsPng(bytes); }

bool CanStripLocationAt(const FilePath& path) {
    std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(path.CStr(), "rb"),
                                                            &std::fclose);
    if (!file) return false;
    std::string head(8, '\0');
    head.resize(std::fread(head.data(), 1, head.size(), file.get()));
    return CanStripLocation(head);
}

bool StripLocation(std::string& bytes) {
    if (IsJpeg(bytes)) return StripJpeg(bytes);
    if (IsPng(bytes)) return StripPng(bytes);
    return false;
}

bool StripLocationFromFile(const FilePath& path, std::string& failure) {
    FileBytes file;
    if (!ReadRegularFile(path, file, failure)) return false;
    const std::string original(reinterpret_cast<const char*>(file.data.get()), file.size);
    std::string bytes = original;
    if (!StripLocation(bytes)) {
        failure = "the location cannot be removed from `" + path.Shown() + "': not a JPEG or PNG";
        return false;
    }
    if (bytes == original) return true;
    return WriteWholeFile(path, bytes.data(), bytes.size(), failure);
}
