#include "engine/WorkCopyImage.h"

#include <Magick++.h>

#include "engine/SafeImageReader.h"
#include "engine/WorkCopy.h"

WorkCopyImage::WorkCopyImage(const WorkCopy& work) : m_work(work) {}

WorkCopyImage::~WorkCopyImage() = default;

void WorkCopyImage::Read() {
    // A failed read is stored and rethrown here, so later questions never read the file again.
    if (m_readFailure) std::rethrow_exception(m_readFailure);
    if (m_picture) return;
    auto picture = std::make_unique<Magick::Image>();
    const FilePath& file = m_work.standIn ? m_work.source : m_work.path;
    try {
        ReadImageFile(file, *picture);
    } catch (...) {
        m_readFailure = std::current_exception();
        throw;
    }
    // Only the first successful read sets the answer; rereads after a write keep it.
    if (!m_transparent) m_transparent = picture->matte() && !picture->isOpaque();
    m_picture = std::move(picture);
}

// The encoder takes the picture itself: with no other holder the library
// sets format and quality in place instead of copying the pixels.
WriteResult WorkCopyImage::Write(const FilePath& dst, const char* format, int q) {
    Read();
    Magick::Image image = *m_picture;
    // After this, the next Write reads the file again, while m_transparent keeps its answer.
    m_picture.reset();
    image.magick(format);
    image.quality(static_cast<size_t>(q));
    return {true, EncodeImageToFile(image, dst), {}};
}

bool WorkCopyImage::HasTransparentPixel() {
    if (m_transparent) return *m_transparent;
    try {
        Read();
    } catch (const std::exception&) {
        // A failed read answers false but leaves m_transparent unset, so each later call rethrows
        // the stored failure and answers false again.
        return false;
    }
    return *m_transparent;
}

WriteResult WorkCopyImage::WritePng(const FilePath& dst, int q) { return Write(dst, "png", q); }

WriteResult WorkCopyImage::WriteJpeg(const FilePath& dst, int q) {
    try {
        return Write(dst, "jpg", q);
    } catch (const std::exception& e) {
        // Unlike WritePng, any std::exception (the read's included) becomes a failed result with 0
        // bytes and its reason.
        return {false, 0, ReasonOf(e)};
    }
}
