#pragma once
// The working copy the compress step starts from, as one value: made by one
// call (MakeWorkCopy) and handed to the compress step, which is all that
// knows of it. A PNG source's copy is PNG, every other source's JPEG, at the
// library's default quality.
//
// Threads: any; a WorkCopy is a plain value its holder owns.

#include <string>

#include "base/FilePath.h"
#include "engine/ImageWriters.h"
#include "engine/PngQuantizer.h"

struct WorkCopy {
    FilePath path;        // the working copy's file
    RgbaPicture picture;  // what a PNG decode of the file gives, when known; else empty
    // path holds the stand-in of PngWorkCopy.h (the same picture, none of the
    // source's metadata): no library writer may read it as the working copy
    // (WorkCopyImage.h reads the source instead).
    bool standIn = false;
    FilePath source;      // the source it was made from; empty when unknown
    int formatId = 0;     // 2 PNG, 0 JPEG (ExtByFormatId)
    std::string failure;  // why it could not be written; empty when it was

    bool Made() const { return failure.empty(); }
};

// Whether a PNG source may get the stand-in instead of the library's copy.
enum class StandIn { Allowed, Refused };

// Writes source's working copy at path: PNG when png, else JPEG, with the
// encoding asked. With the quick encoding and the stand-in allowed, a PNG
// source may get the stand-in; a PNG copy also hands back its picture where
// it can be told without reading the file again (sRGB and grey).
WorkCopy MakeWorkCopy(const FilePath& source, const FilePath& path, bool png, CopyEncoding encoding,
                      StandIn standIn);

// A working copy known by its file alone (made elsewhere).
WorkCopy WorkCopyAt(const FilePath& path, bool png);

// Writes the working copy at dst as the library's default conversion of its
// source would have written it; a copy of unknown source is copied as it is.
[[nodiscard]] bool PutWorkCopyAt(const WorkCopy& work, const FilePath& dst);
