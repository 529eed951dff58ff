/*
 * Builds a minimal little-endian TIFF/DNG file in memory and writes it to disk. The image has one
 * 16-bit CFA strip whose left half is bright and right half dark. Each tag is kept as an Entry
 * with its bytes already encoded. The file is laid out in order: header, pixels, then values too
 * long to fit inline, then the single directory. The directory offset in the header is filled in
 * only once that position is known.
 */
#pragma once
// Writes a tiny uncompressed Bayer DNG (a TIFF with the DNG tags) that LibRaw
// accepts: the left half of the picture bright, the right half dark, so a test
// can tell from the decoded pixels which way the picture was turned.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace testdng {

inline bool WriteDng(const std::string& path, uint32_t width, uint32_t height,
                     uint16_t orientation) {
    // count is the number of values of the given type, not a byte count; data holds those values
    // already encoded little-endian.
    struct Entry {
        uint16_t tag;
        uint16_t type;  // 1 BYTE, 2 ASCII, 3 SHORT, 4 LONG, 5 RATIONAL, 10 SRATIONAL
        uint32_t count;
        std::vector<uint8_t> data;
    };
    auto le16 = [](std::vector<uint8_t>& v, uint32_t x) {
        v.push_back(x & 0xFF);
        v.push_back((x >> 8) & 0xFF);
    };
    // Writes the low 16 bits first, matching the "II" byte order that the header declares.
    auto le32 = [&](std::vector<uint8_t>& v, uint32_t x) {
        le16(v, x & 0xFFFF);
        le16(v, x >> 16);
    };
    auto shorts = [&](std::vector<uint32_t> xs) {
        std::vector<uint8_t> v;
        for (uint32_t x : xs) le16(v, x);
        return v;
    };
    auto longs = [&](std::vector<uint32_t> xs) {
        std::vector<uint8_t> v;
        for (uint32_t x : xs) le32(v, x);
        return v;
    };
    auto withNul = [](const char* s) {
        std::string t(s);
        std::vector<uint8_t> v(t.begin(), t.end());
        v.push_back(0);
        return v;
    };
    // Takes numerator/denominator pairs, so 18 ints make the 9 rationals of tag 50721, here a 3x3
    // identity matrix.
    auto rationals = [&](std::vector<int32_t> nd) {
        std::vector<uint8_t> v;
        for (int32_t x : nd) le32(v, static_cast<uint32_t>(x));
        return v;
    };

    // Two bytes per sample, so 64 x 32 gives 4096 bytes.
    const uint32_t pixelBytes = width * height * 2;
    const uint32_t headerSize = 8;
    // The pixel strip starts right after the 8-byte header.
    const uint32_t stripOffset = headerSize;
    std::vector<Entry> entries = {
        {254, 4, 1, longs({0})},
        {256, 4, 1, longs({width})},
        {257, 4, 1, longs({height})},
        {258, 3, 1, shorts({16})},
        {259, 3, 1, shorts({1})},
        {262, 3, 1, shorts({32803})},
        {271, 2, 9, withNul("Kestrune")},
        {272, 2, 5, withNul("Test")},
        {273, 4, 1, longs({stripOffset})},
        {274, 3, 1, shorts({orientation})},
        {277, 3, 1, shorts({1})},
        {278, 4, 1, longs({height})},
        {279, 4, 1, longs({pixelBytes})},
        {284, 3, 1, shorts({1})},
        {33421, 3, 2, shorts({2, 2})},
        {33422, 1, 4, {0, 1, 1, 2}},
        {50706, 1, 4, {1, 4, 0, 0}},
        {50707, 1, 4, {1, 1, 0, 0}},
        {50708, 2, 14, withNul("Kestrune Test")},
        {50717, 4, 1, longs({65535})},
        {50721, 10, 9, rationals({1, 1, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1, 0, 1, 0, 1, 1, 1})},
        {50728, 5, 3, rationals({1, 1, 1, 1, 1, 1})},
        {50778, 3, 1, shorts({21})},
    };

    // Bytes 4..7 hold the directory offset, left zero until the directory's position is known.
    std::vector<uint8_t> file = {'I', 'I', 42, 0, 0, 0, 0, 0};
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) le16(file, x < width / 2 ? 50000 : 3000);
    while (file.size() % 2) file.push_back(0);

    // Values longer than four bytes live after the pixels, the directory last.
    std::vector<uint32_t> valueOffsets(entries.size(), 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        // Values of up to four bytes are stored inside the entry itself, so only longer ones get
        // an offset.
        if (entries[i].data.size() <= 4) continue;
        valueOffsets[i] = static_cast<uint32_t>(file.size());
        file.insert(file.end(), entries[i].data.begin(), entries[i].data.end());
        while (file.size() % 2) file.push_back(0);
    }
    // Writing the directory last lets every out-of-line value offset be known before the entries
    // are emitted.
    const uint32_t ifdOffset = static_cast<uint32_t>(file.size());
    file[4] = ifdOffset & 0xFF;
    file[5] = (ifdOffset >> 8) & 0xFF;
    file[6] = (ifdOffset >> 16) & 0xFF;
    file[7] = (ifdOffset >> 24) & 0xFF;
    // The entries stay in the ascending tag order of the list above, as TIFF readers expect.
    le16(file, static_cast<uint32_t>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        le16(file, e.tag);
        le16(file, e.type);
        le32(file, e.count);
        if (e.data.size() > 4) {
            le32(file, valueOffsets[i]);
            continue;
        }
        std::vector<uint8_t> inl = e.data;
        // An inline value always fills exactly four bytes, zero-padded.
        inl.resize(4, 0);
        file.insert(file.end(), inl.begin(), inl.end());
    }
    // A next-directory offset of zero ends the chain after this one directory.
    le32(file, 0);

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    // Returns true only if the stream opened and the write did not fail.
    return static_cast<bool>(out);
}

}  // namespace testdng
