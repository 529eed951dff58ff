/*
 * Turns kestrune-cli's arguments into a CliOptions and completes it for a run. ReadCommandLine
 * calls ParseCliOptions first and answers --help before --version. Only then does it fill in the
 * Downloads folder, make the output folder absolute through ResolveOutputDir and pick one job per
 * online core. Usage errors go out through UsageError, whose result becomes the exit code. InShard
 * is a separate per-image test that splits one batch over several runs by a hash of each file's
 * bare name.
 */
#include "tools/kestrune-cli/CliOptions.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "base/Text.h"
#include "platform/CAppPath.h"
#include "tools/kestrune-cli/CliOutputs.h"
#include "tools/kestrune-cli/CliWork.h"

#ifndef KESTRUNE_VERSION
// Used when the build defines no version; --version then prints "kestrune-cli 0".
#define KESTRUNE_VERSION "0"
#endif

namespace {

// The most images compressed at once; more would only compete for memory.
constexpr int kMaxJobs = 64;

// Accepts only a whole decimal number that fills the text and lies in [low, high], bounds
// included; out is written only on success. "7" with 0..100 gives 7, while "", " 7", "7x", "+7"
// and "101" all fail, since from_chars takes no sign or leading space and must stop at the text's
// end.
bool ParseInt(std::string_view text, int low, int high, int& out) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return false;
    out = value;
    return true;
}

}  // namespace

// Images are split by their bare file name: the folder part and the last extension go, so
// "a/photo.v2.jpg" and "b/photo.v2.png" both hash "photo.v2" and fall in the same share. A
// shardCount of 0 (no --shard) or 1 takes everything.
bool InShard(const CliOptions& options, const std::string& path) {
    if (options.shardCount <= 1) return true;
    const size_t slash = path.rfind('/');
    std::string stem = path.substr(slash == std::string::npos ? 0 : slash + 1);
    const size_t dot = stem.rfind('.');
    if (dot != std::string::npos) stem.erase(dot);
    // FNV-1a: the same on every machine and every build.
    uint64_t hash = 14695981039346656037ull;
    // Each byte is xored into the hash, which is then multiplied by the prime; the unsigned
    // multiplication wraps modulo 2^64, which FNV-1a relies on.
    for (unsigned char c : stem) hash = (hash ^ c) * 1099511628211ull;
    // The remainder is 0..N-1 while K is 1-based, hence K-1: with --shard 2/4 an image is taken
    // when hash % 4 == 1.
    return static_cast<int>(hash % static_cast<uint64_t>(options.shardCount)) == options.shard - 1;
}

// Printed on standard output by ReadCommandLine for --help and -h.
const char* CliUsage() {
    return "Usage: kestrune-cli [options] FILE-OR-FOLDER...\n"
           "Compresses images in a batch, exactly as the Kestrune window does: PNG sources become\n"
           "palette PNGs, every other format a JPEG, written under unique names into the\n"
           "sub-folder \"Kestrune图片压缩软件\" of the output folder. Folders are walked with all\n"
           "their sub-folders; files of other types are counted and skipped. No source file is\n"
           "changed and no existing file is overwritten.\n"
           "\n"
           "Options:\n"
           "  -l, --level N    effect level 0-100 (default 5); higher gives smaller files\n"
           "  -o, --output DIR output folder (default: your Downloads folder)\n"
           "  -j, --jobs N     images compressed at once (default: one per core)\n"
           "      --json       print one JSON summary on standard output\n"
           "  -q, --quiet      print errors only\n"
           "      --never-larger\n"
           "                   when the result would not be smaller, the output is a copy of\n"
           "                   the source (same bytes, name and extension)\n"
           "      --keep-structure\n"
           "                   an image found in a sub-folder of a folder given goes into the\n"
           "                   same sub-folder of the outputs\n"
           "      --strip-location\n"
           "                   remove the GPS location and the camera's serial number from the\n"
           "                   outputs (orientation, colour profile and capture time stay)\n"
           "      --shard K/N  take only the K-th of N shares of the images, to run the shares\n"
           "                   on N machines into one shared output folder; a share run again\n"
           "                   skips what it finished before\n"
           "      --help       show this text\n"
           "      --version    show the version\n"
           "\n"
           "Put -- before names that begin with a dash: kestrune-cli -- -photo.jpg\n"
           "Ctrl-C stops after the images in progress and still prints the summary; a second\n"
           "Ctrl-C quits at once.\n"
           "Exit status: 0 every image compressed, 1 some failed, 2 usage error.\n";
}

// Reads the arguments left to right; a later copy of an option overwrites an earlier one, and
// inputs keep their order, duplicates included. Stops at the first bad argument with its reason in
// error, leaving options partly filled.
bool ParseCliOptions(int argc, char** argv, CliOptions& options, std::string& error) {
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        // After "--", and for anything not starting with a dash (an empty argument and a lone "-"
        // included), the argument is an input.
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            options.inputs.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Flags take no value and must stand alone: "-qh" or "--json=1" matches none of these and
        // ends below as an unknown option.
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            continue;
        }
        if (arg == "--version") {
            options.version = true;
            continue;
        }
        if (arg == "--json") {
            options.json = true;
            continue;
        }
        if (arg == "-q" || arg == "--quiet") {
            options.quiet = true;
            continue;
        }
        if (arg == "--never-larger") {
            options.neverLarger = true;
            continue;
        }
        if (arg == "--keep-structure") {
            options.keepStructure = true;
            continue;
        }
        if (arg == "--strip-location") {
            options.stripLocation = true;
            continue;
        }

        // Options with a value: "-l 5", "-l5", "--level 5", "--level=5".
        std::string_view name = arg;
        std::string_view value;
        bool hasValue = false;
        // Long options take a value only after '='; short ones take everything after their first
        // two characters, so "-l5" gives "5" and "-ofoo" gives "foo".
        if (arg.starts_with("--")) {
            const size_t eq = arg.find('=');
            if (eq != std::string_view::npos) {
                name = arg.substr(0, eq);
                value = arg.substr(eq + 1);
                hasValue = true;
            }
        } else if (arg.size() > 2) {
            name = arg.substr(0, 2);
            value = arg.substr(2);
            hasValue = true;
        }
        // key names the option whatever spelling was used; 0 means no option that takes a value
        // matched.
        char key = 0;
        if (name == "-l" || name == "--level")
            key = 'l';
        else if (name == "-o" || name == "--output")
            key = 'o';
        else if (name == "-j" || name == "--jobs")
            key = 'j';
        else if (name == "--shard")
            key = 's';
        if (key == 0) {
            error = "unknown option '" + std::string(arg) + "'";
            return false;
        }
        // Without an attached value the next argument is consumed even when it starts with a dash:
        // "-o -x" names the folder "-x". A value option as the last argument is an error.
        if (!hasValue) {
            if (i + 1 >= argc) {
                error = "option '" + std::string(name) + "' needs a value";
                return false;
            }
            value = argv[++i];
        }
        switch (key) {
            case 'l':
                if (!ParseInt(value, 0, 100, options.level)) {
                    error = "the level must be a whole number from 0 to 100, not '" +
                            std::string(value) + "'";
                    return false;
                }
                break;
            case 'j':
                if (!ParseInt(value, 1, kMaxJobs, options.jobs)) {
                    error = "the number of jobs must be a whole number from 1 to " +
                            std::to_string(kMaxJobs) + ", not '" + std::string(value) + "'";
                    return false;
                }
                break;
            // N is parsed first so that it can bound K: "2/4" sets shardCount 4 and shard 2, while
            // "5/4", "0/4", "4" and "/4" are rejected.
            case 's': {
                const size_t slash = value.find('/');
                if (slash == std::string_view::npos ||
                    !ParseInt(value.substr(slash + 1), 1, 1000000, options.shardCount) ||
                    !ParseInt(value.substr(0, slash), 1, options.shardCount, options.shard)) {
                    error =
                        "the shard must be K/N with 1 <= K <= N, not '" + std::string(value) + "'";
                    return false;
                }
                break;
            }
            case 'o':
                // An empty value, as from "--output=", is refused before conversion; the path is
                // kept as given here and made absolute in ReadCommandLine.
                if (value.empty() || !Utf82Unicode(std::string(value), options.outputDir)) {
                    error = "the output folder must be a non-empty UTF-8 path";
                    return false;
                }
                break;
        }
    }
    // Help and version need no inputs; any other run needs at least one.
    if (!options.help && !options.version && options.inputs.empty()) {
        error = "no files or folders given";
        return false;
    }
    return true;
}

std::optional<int> ReadCommandLine(int argc, char** argv, CliOptions& options) {
    std::string error;
    if (!ParseCliOptions(argc, argv, options, error)) return UsageError(error);
    // Help and version return before the output folder is looked up, so they work even where no
    // Downloads folder is known.
    if (options.help) {
        std::fputs(CliUsage(), stdout);
        return kExitOk;
    }
    if (options.version) {
        std::printf("kestrune-cli %s\n", KESTRUNE_VERSION);
        return kExitOk;
    }
    // The Downloads folder is asked for only when -o named none; it can still come back empty,
    // which is a usage error.
    if (options.outputDir.empty()) options.outputDir = CAppPath::GetDownloadsDir();
    if (options.outputDir.empty())
        return UsageError("no Downloads folder is known here: name the output folder with -o");
    if (!ResolveOutputDir(options.outputDir, error)) return UsageError(error);
    // sysconf returns -1 when it cannot tell, so max keeps at least one job; a -j value was
    // already checked to be 1..kMaxJobs.
    if (options.jobs == 0)
        options.jobs = static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
    return std::nullopt;
}
