#pragma once
// Reading and writing INI files the way the Windows private-profile functions
// do, for files in UTF-16LE with a byte-order mark.
//
// Sections and keys match without regard to ASCII case; leading and trailing
// blanks around keys and values are ignored; a value enclosed in one pair of
// single or double quotes is returned without them. A file without a BOM is
// read as UTF-8 and written back the same way; a new file is UTF-16LE with a
// BOM. Writing keeps every other line (keys, sections, comments) as it was,
// and replaces the file atomically (temporary file in the same folder, then
// rename), so a crash leaves either the old or the new file.
//
// Thread-safe: writes within the process are serialised.

#include <cstddef>
#include <string>

// The value of `key` in `section`, or `defaultValue` (trailing blanks removed)
// when the key or the file is missing. Like a buffer of `bufferChars`
// characters, at most bufferChars - 1 characters are returned.
std::wstring ReadProfileString(const std::wstring& path, const std::wstring& section,
                               const std::wstring& key, const std::wstring& defaultValue,
                               std::size_t bufferChars = 260);

// Sets `key` in `section` to `value`, adding the section or key when missing.
// False when the file cannot be written, or when a name or the value would
// change the file's structure (a line break anywhere, '=' or a leading '['
// or ';' in the key, ']' in the section, an empty key or section).
bool WriteProfileString(const std::wstring& path, const std::wstring& section,
                        const std::wstring& key, const std::wstring& value);

// Creates an empty UTF-16LE file holding only the BOM when nothing exists at
// `path` (never truncates an existing file). True when the file exists after.
bool CreateEmptyProfile(const std::wstring& path);
