#pragma once
// Metadata as a camera writes it, for the location-privacy tests: an EXIF
// block with a GPS position, the camera's serial numbers (the EXIF tag and a
// Canon maker note's), orientation 6 and a capture time; an XMP packet with
// the same facts in both of XMP's forms; a stand-in colour profile.

#include <cstdint>
#include <string>
#include <vector>

namespace locationfixture {

inline constexpr char kSerial[] = "SN-40413377";
inline constexpr uint32_t kMakerSerial = 0x0BADCAFE;  // a Canon maker note's
inline constexpr char kNikonSerial[] = "N-77553311";  // a Nikon maker note's
inline constexpr char kCaptured[] = "2024:05:01 10:20:30";
inline constexpr char kLatitudeText[] = "48,51.4N";

// A TIFF structure in either byte order, laid out as: header, IFD0, the Exif
// directory, the GPS directory, the maker note, then the values.
class TiffBuilder {
public:
    explicit TiffBuilder(bool little) : m_little(little) {}

    struct Entry {
        uint16_t tag;
        uint16_t type;
        uint32_t count;
        std::string value;  // the value's bytes in the file's byte order
    };

    std::string U16(uint16_t v) const {
        return m_little ? std::string{char(v), char(v >> 8)} : std::string{char(v >> 8), char(v)};
    }
    std::string U32(uint32_t v) const {
        return m_little ? U16(uint16_t(v)) + U16(uint16_t(v >> 16))
                        : U16(uint16_t(v >> 16)) + U16(uint16_t(v));
    }
    static Entry Ascii(uint16_t tag, const std::string& text) {
        return {tag, 2, uint32_t(text.size() + 1), text + std::string(1, '\0')};
    }
    Entry Short(uint16_t tag, uint16_t v) const { return {tag, 3, 1, U16(v)}; }
    Entry Long(uint16_t tag, uint32_t v) const { return {tag, 4, 1, U32(v)}; }
    Entry Rationals(uint16_t tag, const std::vector<std::pair<uint32_t, uint32_t>>& values) const {
        std::string bytes;
        for (const auto& [n, d] : values) bytes += U32(n) + U32(d);
        return {tag, 5, uint32_t(values.size()), bytes};
    }

    // Lays out `directories` one after the other from `start`, their long
    // values after them; a directory's pointer entries (type 13 placeholders
    // naming a directory by index) become offsets. Offsets count from `base`.
    std::string Lay(std::vector<std::vector<Entry>> directories, size_t start, size_t base) const {
        std::vector<size_t> at;
        size_t offset = start;
        for (const auto& d : directories) {
            at.push_back(offset);
            offset += 2 + 12 * d.size() + 4;
        }
        std::string heads, values;
        const size_t valuesAt = offset;
        for (auto& d : directories) {
            heads += U16(uint16_t(d.size()));
            for (Entry& e : d) {
                if (e.type == 13) {
                    heads += U16(e.tag) + U16(4) + U32(1) + U32(uint32_t(at[e.count] - base));
                    continue;
                }
                std::string value = e.value;
                heads += U16(e.tag) + U16(e.type) + U32(e.count);
                if (value.size() <= 4) {
                    heads += value + std::string(4 - value.size(), '\0');
                } else {
                    heads += U32(uint32_t(valuesAt + values.size() - base));
                    values += value;
                    if (values.size() % 2) values += '\0';
                }
            }
            heads += U32(0);
        }
        return heads + values;
    }

private:
    bool m_little;
};

enum class Maker { Canon, Nikon };

// The maker note of `maker`, with
// the camera's serial number: Canon's a directory whose offsets count from
// the EXIF data's start; Nikon's "Nikon\0", a version and a TIFF structure
// of its own.
inline std::string MakerNote(const TiffBuilder& b, Maker maker, bool little) {
    if (maker == Maker::Canon)
        return b.U16(1) + b.U16(0x000C) + b.U16(4) + b.U32(1) + b.U32(kMakerSerial) + b.U32(0);
    const std::string serial = std::string(kNikonSerial) + std::string(1, '\0');
    const std::string nested = (little ? std::string("II") : std::string("MM")) + b.U16(42) +
                               b.U32(8) + b.U16(1) + b.U16(0x001D) + b.U16(2) +
                               b.U32(uint32_t(serial.size())) + b.U32(8 + 2 + 12 + 4) + b.U32(0) +
                               serial;
    return std::string("Nikon\0\x02\x10\0\0", 10) + nested;
}

// The EXIF block of an APP1 segment (after "Exif\0\0"): the camera's make,
// orientation 6, capture time, body serial, a maker note with its serial, a
// GPS position.
inline std::string CameraExif(bool little, Maker maker = Maker::Canon) {
    TiffBuilder b(little);
    using E = TiffBuilder::Entry;
    const std::string header =
        (little ? std::string("II") : std::string("MM")) + b.U16(42) + b.U32(8);
    const size_t ifd0 = 2 + 12 * 4 + 4;  // IFD0's 4 entries come first
    std::vector<std::vector<E>> dirs = {
        {b.Ascii(0x010F, maker == Maker::Canon ? "Canon" : "NIKON CORPORATION"), b.Short(0x0112, 6),
         E{0x8769, 13, 1, {}}, E{0x8825, 13, 2, {}}},
        {b.Ascii(0x9003, kCaptured), b.Ascii(0xA431, kSerial), E{0x927C, 7, 0, {}}},
        {b.Ascii(0x0001, "N"), b.Rationals(0x0002, {{48, 1}, {51, 1}, {2400, 100}}),
         b.Ascii(0x0003, "E"), b.Rationals(0x0004, {{2, 1}, {21, 1}, {700, 100}})},
    };
    // The maker note goes at the very end; its entry (the Exif directory's
    // third) gets its size and offset.
    std::string laid = b.Lay(dirs, 8, 0);
    const size_t noteAt = 8 + laid.size();
    const std::string note = MakerNote(b, maker, little);
    const size_t entry = ifd0 + 2 + 12 * 2;
    laid.replace(entry, 12,
                 b.U16(0x927C) + b.U16(7) + b.U32(uint32_t(note.size())) + b.U32(uint32_t(noteAt)));
    return header + laid + note;
}

// An XMP packet with the position as attributes and the serial as elements.
inline std::string CameraXmp() {
    return std::string(
               "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
               "<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n"
               "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
               "<rdf:Description rdf:about='' xmlns:exif='http://ns.adobe.com/exif/1.0/'\n"
               " xmlns:aux='http://ns.adobe.com/exif/1.0/aux/'\n"
               " xmlns:xmp='http://ns.adobe.com/xap/1.0/'\n"
               " exif:GPSLatitude='") +
           kLatitudeText +
           "' exif:GPSLongitude=\"2,21.1E\"\n"
           " xmp:CreateDate='2024-05-01T10:20:30'>\n"
           "<aux:SerialNumber>" +
           kSerial +
           "</aux:SerialNumber>\n"
           "<exif:GPSAltitude>35/1</exif:GPSAltitude>\n"
           "<exif:GPSTimeStamp/>\n"
           "</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end='w'?>";
}

// Bytes that stand for a colour profile (the decoders carry it unread).
inline std::string ColourProfile() {
    std::string profile(560, '\0');
    for (size_t i = 0; i < profile.size(); ++i) profile[i] = char(i * 7 + 3);
    profile.replace(36, 4, "acsp");
    return profile;
}

}  // namespace locationfixture
