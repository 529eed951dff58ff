/*
 * Decodes pictures with QImageReader, from a file or from bytes in memory, and wraps each one in
 * an IBitmap converted to premultiplied ARGB. Empty input and a failed read both yield null.
 */
#include "ui/IBitmap.h"

#include <QBuffer>
#include <QImageReader>

IBitmap::IBitmap(QImage image)
    : m_image(image.convertToFormat(QImage::Format_ARGB32_Premultiplied)) {}

namespace {
IBitmapPtr Decode(QImageReader& reader) {
    QImage image = reader.read();
    if (image.isNull()) return nullptr;
    return std::make_shared<IBitmap>(std::move(image));
}
}  // namespace

IBitmapPtr SResLoadFromFile(const std::wstring& path) {
    QImageReader reader(QString::fromStdWString(path));
    // The format comes from the content, so a file whose name does not match its format still
    // decodes.
    reader.setDecideFormatFromContent(true);
    return Decode(reader);
}

IBitmapPtr SResLoadFromMemory(const QByteArray& bytes) {
    if (bytes.isEmpty()) return nullptr;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    return Decode(reader);
}

IBitmapPtr SResLoadFromMemory(const void* data, size_t size) {
    // A null pointer or a zero size returns null before any QByteArray is built.
    if (!data || size == 0) return nullptr;
    return SResLoadFromMemory(
        QByteArray(static_cast<const char*>(data), static_cast<qsizetype>(size)));
}
