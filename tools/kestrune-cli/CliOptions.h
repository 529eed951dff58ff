#pragma once
// The command line of kestrune-cli.

#include <optional>
#include <string>
#include <vector>

struct CliOptions {
    int level = 5;             // effect level 0..100
    std::wstring outputDir;    // empty: the Downloads folder
    int jobs = 0;              // images at once; 0: one per core
    bool json = false;         // one machine-readable summary on standard output
    bool quiet = false;        // errors only
    bool neverLarger = false;  // a result not smaller leaves the source's bytes, name and extension
    bool keepStructure = false;  // images of a folder go into their sub-folder of the outputs
    bool stripLocation = false;  // outputs carry no GPS location or camera serial number
    bool help = false;
    bool version = false;
    int shard = 0;                    // with shardCount > 0: this run takes share `shard` (1-based)
    int shardCount = 0;               // 0: no sharding
    std::vector<std::string> inputs;  // files and folders, as given
};

// The command line read and completed: the output folder made absolute (the
// Downloads folder unless -o names one), one job per core unless -j says
// otherwise. Answers --help and --version and prints usage errors; returns the
// exit code then, nothing when the run goes on.
std::optional<int> ReadCommandLine(int argc, char** argv, CliOptions& options);

// Parses argv. On a usage error returns false with the reason in `error`.
bool ParseCliOptions(int argc, char** argv, CliOptions& options, std::string& error);

// True when this run takes the image at `path`: always without --shard; with
// it, the share is chosen by the file name without its extension, so images
// whose outputs would share a name are always in the same share and get the
// names one run gives them.
bool InShard(const CliOptions& options, const std::string& path);

// The --help text.
const char* CliUsage();
