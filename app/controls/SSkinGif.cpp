/*
 * Turns GIF bytes into SSkinAni frames. QImageReader decodes the images, and ReadGifDelays walks
 * the raw stream for each image's delay. The two lists are matched by position.
 */
#include "app/controls/SSkinGif.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include "ui/SResProvider.h"

bool SSkinGif::IsClass(const QString& name) const {
    return name.compare("gif", Qt::CaseInsensitive) == 0 || SSkinAni::IsClass(name);
}

bool SSkinGif::SetAttribute(const QString& name, const QString& value) {
    if (name != "src") return SSkinAni::SetAttribute(name, value);
    const QString src = value.trimmed();
    // Any colon marks a typed name, so "logo" becomes "gif:logo" and "img:logo" stays. Empty bytes
    // keep the old frames, yet the attribute still succeeds.
    const QString resource = src.contains(':') ? src : "gif:" + src;
    const QByteArray bytes = SResProvider::Instance().Load(resource);
    if (!bytes.isEmpty()) LoadFromMemory(bytes);
    return true;
}

int SSkinGif::LoadFromFile(const std::wstring& path) {
    QFile file(QString::fromStdWString(path));
    if (!file.open(QIODevice::ReadOnly)) return 0;
    return LoadFromMemory(file.readAll());
}

std::vector<int> SSkinGif::ReadGifDelays(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const size_t size = static_cast<size_t>(bytes.size());
    if (size < 13 || bytes.left(3) != "GIF") return {};
    size_t pos = 13;
    // Byte 10's top bit flags a global colour table of 3 × 2^(n+1) bytes, where n is its low three
    // bits; n = 7 skips 768 bytes.
    if (p[10] & 0x80) pos += 3u * (1u << ((p[10] & 0x07) + 1));  // global colour table
    auto skipSubBlocks = [&](size_t at) -> size_t {
        while (at < size && p[at] != 0) at += p[at] + 1u;
        return at + 1;  // past the terminator
    };
    std::vector<int> delays;
    int pendingDelay = 0;
    while (pos < size) {
        const unsigned char introducer = p[pos];
        if (introducer == 0x3B) break;  // trailer
        if (introducer == 0x21) {       // extension
            if (pos + 1 >= size) return {};
            // A graphic control extension of block size 4 holds the delay little-endian in bytes 4
            // and 5; it belongs to the next image.
            if (p[pos + 1] == 0xF9 && pos + 7 < size && p[pos + 2] == 4)
                pendingDelay = p[pos + 4] | (p[pos + 5] << 8);
            pos = skipSubBlocks(pos + 2);
            continue;
        }
        // Anything other than an extension, an image or the trailer, or a truncated image
        // descriptor, makes the whole stream malformed.
        if (introducer != 0x2C || pos + 10 > size) return {};
        const unsigned char packed = p[pos + 9];
        pos += 10;
        if (packed & 0x80) pos += 3u * (1u << ((packed & 0x07) + 1));  // local colour table
        pos = skipSubBlocks(pos + 1);                                  // LZW code size, image data
        delays.push_back(pendingDelay);
        pendingDelay = 0;
    }
    // Sub-block lengths that jump past the end also count as malformed.
    if (pos > size) return {};
    return delays;
}

int SSkinGif::LoadFromMemory(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    if (!reader.canRead()) return 0;
    std::vector<int> delays = ReadGifDelays(bytes);
    std::vector<Frame> frames;
    for (QImage image = reader.read(); !image.isNull(); image = reader.read()) {
        Frame frame;
        frame.bitmap = std::make_shared<IBitmap>(image);
        // Qt reports the delay in milliseconds; the stream's own value wins.
        frame.delay =
            frames.size() < delays.size() ? delays[frames.size()] : reader.nextImageDelay() / 10;
        frames.push_back(std::move(frame));
    }
    const int count = static_cast<int>(frames.size());
    if (count > 0) SetFrames(std::move(frames));
    return count;
}
