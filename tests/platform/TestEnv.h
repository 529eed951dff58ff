/*
 * Gives tests two scoped helpers and two whole-file shortcuts. TempFolder makes a fresh, uniquely
 * named folder under the system temp directory and deletes it with everything in it when
 * destroyed. ScopedEnv sets or unsets one environment variable and puts back its earlier state
 * when it goes. WriteBytes and ReadBytes move a whole file's bytes in binary mode. Neither class
 * can be copied, so the folder removal and the variable restore happen once per object.
 */
#pragma once
// Test helpers: a temporary folder removed afterwards, and environment
// variables set for one scope.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

class TempFolder {
public:
    TempFolder() {
        // mkdtemp rewrites the trailing XXXXXX in place, which is why the pattern is a mutable
        // std::string; on failure m_path stays empty, and callers can test path().empty().
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kestrune-test-XXXXXX").string();
        if (mkdtemp(pattern.data())) m_path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        // An empty path means creation failed, so there is nothing to remove; errors from
        // remove_all go into the error_code so the destructor never throws.
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // The folder as a wide path with a trailing '/'.
    std::wstring dir() const { return m_path.wstring() + L"/"; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name) {
        // m_old stays disengaged when the variable was unset, so the destructor unsets it again
        // rather than leaving it set to an empty string.
        if (const char* old = std::getenv(name)) m_old = old;
        Apply(value);
    }
    ~ScopedEnv() { Apply(m_old); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void Apply(const std::optional<std::string>& value) {
        if (value)
            setenv(m_name.c_str(), value->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }
    std::string m_name;
    std::optional<std::string> m_old;
};

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
