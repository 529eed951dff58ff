#pragma once
// Whole-file reads and writes for the engine's codecs. Reads refuse anything
// that is not a regular file before a single byte is read, so a FIFO or a
// device that carries an image's name cannot block or feed the decoders.
// Any thread.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

// The bytes of one file, in a malloc'd buffer so that it can be handed on to
// a library that takes ownership of such a buffer.
struct FileBytes {
    std::unique_ptr<unsigned char, FreeDeleter> data;
    size_t size = 0;
};

// Reads the regular file at utf8Path. Fails with a readable reason when the
// path cannot be opened, is not a regular file, or is larger than maxBytes.
bool ReadRegularFile(const std::string& utf8Path, FileBytes& out, std::string& error,
                     uint64_t maxBytes = UINT64_C(1) << 31);

// Creates or truncates utf8Path and writes the bytes. On a failed write the
// file is truncated to nothing, so no half-written image is left behind.
bool WriteWholeFile(const std::string& utf8Path, const void* data, size_t size, std::string& error);

// The reason of the last failed WriteWholeFile on this thread (path and the
// system's words, as its error); ClearWriteFailure forgets it. The engine's
// writers that swallow failures leave it here for the caller to report.
const std::string& LastWriteFailure();
void ClearWriteFailure();
