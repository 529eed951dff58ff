#pragma once
// Every path of the program's data folder and the shared path helpers.
// Static, stateless, thread-safe; read from the environment on every call.
//
// {data} is $XDG_DATA_HOME/Kestrune/ (default ~/.local/share/Kestrune/).
// Folder paths built on {data} or the system temp folder end with '/';
// GetLocalAppDataDir and GetDownloadsDir come without it; file paths never
// end with it.

#include <cstdint>
#include <string>

class CAppPath {
public:
    static std::wstring GetLocalAppDataDir();  // XDG data home; empty when unknown
    static std::wstring GetDataDir();          // {data}
    static std::wstring GetTempDir();          // {data}temp/
    static std::wstring GetZipDir();           // {data}zip/
    static std::wstring GetDngDir();           // {data}dng/
    static std::wstring GetCookieDir();        // {data}cookie/
    static std::wstring GetCookieFile();       // {data}cookie/cookie.dat
    static std::wstring GetLogDir();           // {data}log/
    static std::wstring GetMagickTempDir();    // {data}magick/: the image library's private temp
    static std::wstring GetConfigFile();       // {data}config.ini

    // {log}YYYYMMDDhhmmss.log from the current UTC time.
    static std::wstring MakeLogFilePath();
    // Writes `bytes` unchanged into a new file named by MakeLogFilePath();
    // nothing when it cannot be created.
    static void WriteLogFile(const std::string& bytes);

    // $TMPDIR or /tmp, with '/'; GetLocalAppDataDir() + "/Temp/" when empty.
    static std::wstring GetSystemTempDir();
    // The XDG download folder, verbatim (no trailing '/'); empty when unknown.
    static std::wstring GetDownloadsDir();

    // Succeeds when `dir` exists or can be made; creates at most one missing
    // parent level (so with two missing levels above `dir` it fails).
    static bool EnsureDir(const std::wstring& dir);
    // Deletes the plain files (and symbolic links, never their targets)
    // directly inside `dir` (ending with '/'); folders stay. Always true.
    static bool DeleteFilesInDir(const std::wstring& dir);
    // Deletes the plain files directly inside `dir` whose names begin with
    // "magick-" (case-sensitive); folders stay. The program passes
    // GetMagickTempDir(), never the shared system temp folder.
    static void DeleteMagickTempFiles(const std::wstring& dir);

    static uint64_t GetDiskFreeBytes(const std::wstring& path);  // 0 when unknown
    static uint32_t GetFileSizeLow(const std::wstring& path);    // 0xFFFFFFFF when missing

    // "/a/b/c.jpg" -> "/a/b/"; empty when there is no '/'.
    static std::wstring GetDirPart(const std::wstring& path);
    // "/a/b/c.x.jpg" -> "c.x"; the whole name when it has no '.'.
    static std::wstring GetBaseName(const std::wstring& path);
    // The text after the last '.' of the file name; empty when the name has
    // no '.' or ends with one. A '.' in a folder name never counts.
    static std::wstring GetExtension(const std::wstring& path);
    // Lower-cases A-Z in place, nothing else.
    static void ToLowerAscii(std::wstring& text);
};
