#pragma once
// The image library's picture of a PNG working copy, for the library writers
// of the roads that leave the palette (the quantizer missed the quality, or
// the palette saved too little).
//
// Those roads used to read the working copy's file again for each question
// (is a pixel transparent? the library's PNG, then JPEG data), and when the
// working copy was the stand-in of PngWorkCopy.h they first had the library
// write its own lossless copy over it, only to read that back. A lossless PNG
// written and read by the same library gives back the picture it was written
// from: the same pixels at the same depth, in the same colour space, with the
// same profiles, texts and resolution. So for a stand-in the library reads
// the source itself and no copy is written; otherwise it reads the working
// copy's file, once. The outputs are the bytes the file roads wrote.
//
// Each write hands the picture it read to the encoder and lets it go, so no
// more than one picture is held at a time, as when every write read its own;
// a later write reads again.
//
// Threads: any; an object belongs to the one compress step that made it.

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "engine/ImageWriters.h"

struct WorkCopy;

class WorkCopyImage {
public:
    // Reads nothing yet: the first question reads. work must outlive this.
    explicit WorkCopyImage(const WorkCopy& work);
    ~WorkCopyImage();
    WorkCopyImage(const WorkCopyImage&) = delete;
    WorkCopyImage& operator=(const WorkCopyImage&) = delete;

    // At least one pixel not fully opaque; false when it cannot be read.
    bool HasTransparentPixel();
    // The library's PNG at quality q (zlib level and filter). Library
    // exceptions propagate, the read's included.
    WriteResult WritePng(const FilePath& dst, int q);
    // JPEG data at quality q (transparency laid onto white); never throws.
    WriteResult WriteJpeg(const FilePath& dst, int q);

private:
    // Reads the picture unless one is held; throws the read's exception,
    // each time when it failed.
    void Read();
    WriteResult Write(const FilePath& dst, const char* format, int q);

    const WorkCopy& m_work;
    std::unique_ptr<Magick::Image> m_picture;
    std::exception_ptr m_readFailure;
    std::optional<bool> m_transparent;  // known from the first read
};
