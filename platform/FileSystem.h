#pragma once
// Small file-system queries. Any thread.

#include <cstdint>
#include <string>

// Free bytes on the volume holding `path`, counting the blocks reserved for
// the super-user (total free, not the caller's quota). 0 when the volume
// cannot be queried.
uint64_t DiskFreeBytes(const std::wstring& path);

// The low 32 bits of the size of the entry at `path` as a directory listing
// reports it (a folder counts 0, a symbolic link its own size);
// 0xFFFFFFFF when nothing is there.
uint32_t FileSizeLow32(const std::wstring& path);

// True when anything (file, folder, even a dangling link) exists at `path`.
bool PathExists(const std::wstring& path);

// Whether a file can be made and written in `folder` (ending with '/'): 0
// when it can, else the errno of the step that failed (EROFS, ENOSPC,
// EACCES, ENOTDIR, ...). It writes and removes a small file, as much as a
// thumbnail takes, so a full volume shows too.
int FolderWriteError(const std::wstring& folder);
