#pragma once
// Where kestrune-cli's outputs go: the output folder (Downloads unless -o
// names one), made absolute, and its sub-folder, which is made only by a run
// with images to compress. Main thread only.

#include <string>

#include "tools/kestrune-cli/CliOptions.h"

class OutputFolder {
public:
    explicit OutputFolder(const CliOptions& options);

    // The sub-folder the outputs go into (UTF-8); never walked as an input.
    const std::string& SubFolder() const { return m_sub; }

    // Makes the output folder (with at most one missing parent, like the
    // window) and its sub-folder, once. When the sub-folder cannot be made
    // the outputs go into the output folder itself, which is said once
    // (unless quiet). False, with the reason, when the output folder cannot
    // be used at all.
    [[nodiscard]] bool Prepare(std::string& error);

    // Where the outputs go; empty before Prepare.
    const std::string& Path() const { return m_path; }
    // True when the outputs go into the sub-folder, the folder the run owns.
    bool Owned() const { return !m_path.empty() && m_path == m_sub; }

private:
    std::wstring m_dir;
    std::string m_sub;
    std::string m_path;
    bool m_quiet;
};

// The output folder as an absolute path without a trailing '/'.
[[nodiscard]] bool ResolveOutputDir(std::wstring& dir, std::string& error);
