#pragma once
// Location privacy for written outputs: the GPS location and the camera's
// serial numbers leave the file's metadata, everything else stays.
//
// What goes: the EXIF GPS directory (its entries and values zeroed, the
// pointer to it removed), the EXIF serial numbers (BodySerialNumber,
// LensSerialNumber, CameraSerialNumber) and the serial number of Canon and
// Nikon maker notes (zeroed; the other makers' notes are left as they are),
// and the XMP properties of the same meaning (every exif:GPS..., the serial
// number properties), blanked. What stays: every other entry, among them the
// orientation and the capture time, the colour profile, and every byte of
// the picture's data. The metadata is edited in place wherever it can be, so
// no offset inside it moves.
//
// JPEG (APP1 Exif and XMP) and PNG (eXIf, the raw EXIF and XMP profiles kept
// as text, the XMP iTXt chunk) are handled; the outputs of the batch are
// never anything else.
//
// Threads: any; nothing is shared.

#include <string>

#include "base/FilePath.h"

// True when the bytes are a JPEG or a PNG, the formats StripLocation handles.
bool CanStripLocation(const std::string& bytes);

// The same for the file at `path`, by its first bytes; false when it cannot
// be read.
bool CanStripLocationAt(const FilePath& path);

// Strips the bytes of a JPEG or PNG file in memory. False, with the bytes
// untouched, for anything else.
bool StripLocation(std::string& bytes);

// Strips the file at `path` and writes it back when anything changed. False,
// with the reason in `failure`, when it cannot be read, is neither JPEG nor
// PNG, or cannot be written back (it is then empty: no half-written file).
[[nodiscard]] bool StripLocationFromFile(const FilePath& path, std::string& failure);
