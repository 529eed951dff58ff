#pragma once
// Turning one path into a list record. Any thread; the temporary numbers come
// from the process-wide counter of model/Naming.h.

#include <string>

#include "model/ImgItem.h"

// Builds the record of `path` with its working paths in `tempDir` (ending
// with '/'); a Nikon raw source also gets its converted PNG's path in the
// camera-raw folder. An unsupported extension gives a record with only
// fileName set and `supported` false. Nothing is created on disk.
ImgItem BuildItem(const std::wstring& path, const std::wstring& tempDir);
