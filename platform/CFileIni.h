#pragma once
// The configuration-file accessor: a path and a current section over the
// profile functions of platform/ProfileIni.h. One thread at a time per object
// (the file itself may be written from several objects).

#include <string>

// The settings the program itself keeps in config.ini.
namespace appini {
inline constexpr wchar_t kSection[] = L"App";
inline constexpr wchar_t kFrameState[] = L"frameState";
inline constexpr wchar_t kFrameMax[] = L"max";        // shown maximised
inline constexpr wchar_t kFrameNormal[] = L"normal";  // any other value or none: normal
// The folder the add pickers last took files or folders from; they open there.
inline constexpr wchar_t kPickFolder[] = L"pickFolder";
// The output options of the settings panel: "1" on, anything else or none off.
inline constexpr wchar_t kNeverLarger[] = L"neverLarger";
inline constexpr wchar_t kKeepStructure[] = L"keepStructure";
inline constexpr wchar_t kStripLocation[] = L"stripLocation";
inline constexpr wchar_t kOptionOn[] = L"1";
inline constexpr wchar_t kOptionOff[] = L"0";
}  // namespace appini

class CFileIni {
public:
    // Stores the path; creates an empty UTF-16LE file (BOM only) when nothing
    // exists there. A failure to create is ignored.
    void SetPath(const std::wstring& path);
    void SetSection(const std::wstring& section);

    // Empties `out`, then reads the value with an empty default through a
    // 260-character buffer (at most 259 characters). True when at least one
    // character was read: a missing key and an empty value look the same.
    bool GetString(const std::wstring& key, std::wstring& out) const;
    bool WriteString(const std::wstring& key, const std::wstring& value) const;

    // The program's instance while the main window lives: start-up publishes
    // it, teardown clears it (nullptr). Read on the window thread.
    static void SetGlobal(CFileIni* ini);
    static CFileIni* Global();

    const std::wstring& path() const { return m_path; }
    const std::wstring& section() const { return m_section; }

private:
    std::wstring m_path;
    std::wstring m_section;
};
