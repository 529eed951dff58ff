#pragma once
// The command line of kestrune-cli.

#include <string>
#include <vector>

struct CliOptions {
    int level = 5;           // effect level 0..100
    std::wstring outputDir;  // empty: the Downloads folder
    int jobs = 0;            // images at once; 0: one per core
    bool json = false;       // one machine-readable summary on standard output
    bool quiet = false;      // errors only
    bool help = false;
    bool version = false;
    std::vector<std::string> inputs;  // files and folders, as given
};

// Parses argv. On a usage error returns false with the reason in `error`.
bool ParseCliOptions(int argc, char** argv, CliOptions& options, std::string& error);

// The --help text.
const char* CliUsage();
