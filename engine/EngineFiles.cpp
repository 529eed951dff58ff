/*
 * Wide-path file helpers: each converts its path to UTF-8 first, and a failed conversion makes the
 * copy return false, the delete do nothing and NarrowPath return empty.
 */
#include "engine/EngineFiles.h"

#include <unistd.h>

#include "base/Text.h"
#include "engine/FileBytes.h"

bool CopyFileOver(const std::wstring& src, const std::wstring& dst) {
    std::string from, to, error;
    if (!Unicode2Utf8(src, from) || !Unicode2Utf8(dst, to)) return false;
    FileBytes bytes;
    if (!ReadRegularFile(from, bytes, error)) return false;
    // dst is opened only after the whole source is read, so a failed read leaves dst untouched.
    return WriteWholeFile(to, bytes.data.get(), bytes.size, error);
}

void DeleteFileIfAny(const std::wstring& path) {
    std::string narrow;
    if (Unicode2Utf8(path, narrow)) (void)::unlink(narrow.c_str());
}

std::string NarrowPath(const std::wstring& path) {
    std::string narrow;
    return Unicode2Utf8(path, narrow) ? narrow : std::string();
}
