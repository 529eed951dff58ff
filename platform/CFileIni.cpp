/*
 * Keeps a configuration file's path and current section and passes both, with each key, to the
 * profile read and write functions. A process-wide atomic pointer lets other code reach the
 * program's instance.
 */
#include "platform/CFileIni.h"

#include <atomic>

#include "platform/ProfileIni.h"

namespace {
std::atomic<CFileIni*> g_global{nullptr};

// The buffer the value is read through: at most 259 characters come back.
constexpr std::size_t kValueBufferChars = 260;
}  // namespace

void CFileIni::SetPath(const std::wstring& path) {
    m_path = path;
    // Setting the path also makes sure a file exists there, so later reads and writes find one.
    CreateEmptyProfile(path);
}

void CFileIni::SetSection(const std::wstring& section) { m_section = section; }

bool CFileIni::GetString(const std::wstring& key, std::wstring& out) const {
    out.clear();
    out = ReadProfileString(m_path, m_section, key, L"", kValueBufferChars);
    return !out.empty();
}

bool CFileIni::WriteString(const std::wstring& key, const std::wstring& value) const {
    return WriteProfileString(m_path, m_section, key, value);
}

void CFileIni::SetGlobal(CFileIni* ini) { g_global.store(ini); }

CFileIni* CFileIni::Global() { return g_global.load(); }
