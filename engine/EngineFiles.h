#pragma once
// Small file operations of the compress pipeline. Any thread.

#include <string>

// Copies src over dst (dst replaced when it exists). False when src cannot be
// read or dst cannot be written.
bool CopyFileOver(const std::wstring& src, const std::wstring& dst);

// Deletes a file; a missing one is fine.
void DeleteFileIfAny(const std::wstring& path);

// The path as UTF-8 for the quantizer; empty when it cannot be expressed
// (the open then fails as for any name that does not exist).
std::string NarrowPath(const std::wstring& path);
