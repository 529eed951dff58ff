#pragma once
// The framework's bitmap: a 32-bit premultiplied ARGB picture shared by value
// through std::shared_ptr. Immutable after creation, so a bitmap made on a
// worker thread may be handed to the window thread and drawn there.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <memory>
#include <string>

class IBitmap {
public:
    explicit IBitmap(QImage image);

    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    QSize Size() const { return m_image.size(); }
    const QImage& Image() const { return m_image; }

private:
    QImage m_image;  // Format_ARGB32_Premultiplied
};

using IBitmapPtr = std::shared_ptr<IBitmap>;

// Decodes a picture file or an in-memory encoded picture (PNG, JPEG, BMP, GIF
// first frame...). Null when the bytes are not a picture. Any thread.
IBitmapPtr SResLoadFromFile(const std::wstring& path);
IBitmapPtr SResLoadFromMemory(const void* data, size_t size);
IBitmapPtr SResLoadFromMemory(const QByteArray& bytes);
