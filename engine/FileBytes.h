#pragma once
// Whole-file reads and writes for the engine's codecs. Reads refuse anything
// that is not a regular file before a single byte is read, so a FIFO or a
// device that carries an image's name cannot block or feed the decoders.
// Any thread.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "base/FilePath.h"

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

// The bytes of one file, in a malloc'd buffer so that it can be handed on to
// a library that takes ownership of such a buffer.
struct FileBytes {
    std::unique_ptr<unsigned char, FreeDeleter> data;
    size_t size = 0;
};

// Reads the regular file at path. Fails with a readable reason when the
// path cannot be opened, is not a regular file, or is larger than maxBytes.
[[nodiscard]] bool ReadRegularFile(const FilePath& path, FileBytes& out, std::string& error,
                                   uint64_t maxBytes = UINT64_C(1) << 31);

// Creates or truncates path and writes the bytes. On a failed write the file
// is truncated to nothing, so no half-written image is left behind; error
// then holds the path and the system's words.
[[nodiscard]] bool WriteWholeFile(const FilePath& path, const void* data, size_t size,
                                  std::string& error);

// The size of what path names, links followed (a link to a picture is sized
// by the picture); nothing when nothing is there or it cannot be reached.
std::optional<uint64_t> FileSizeOf(const FilePath& path);

// True when anything (links followed) is at path.
bool FileExists(const FilePath& path);

// Copies src over dst (dst replaced when it exists). False, with the reason in
// error when given, when src cannot be read or dst cannot be written.
bool CopyFileOver(const FilePath& src, const FilePath& dst, std::string* error = nullptr);

// Deletes a file; a missing one is fine.
void DeleteFileIfAny(const FilePath& path);
