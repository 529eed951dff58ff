/*
 * Formats what kestrune-cli reports during and after a run. ReportRun is the entry point. It links
 * the run result only when the list held images, prints error lines to standard error, then prints
 * either the JSON document or the table on standard output, and derives the exit code. The table
 * and the JSON both take their totals from Count, which reads the run's per-image results against
 * the source list. Every printed name passes through OneLine, so a file name cannot break a line.
 */
#include "tools/kestrune-cli/CliReport.h"

#include <json/json.h>

#include <cmath>
#include <memory>
#include <sstream>

#include "base/Text.h"
#include "model/Naming.h"
#include "tools/kestrune-cli/CliRunning.h"
#include "tools/kestrune-cli/CliWork.h"

namespace {

std::string Utf8(const std::wstring& text) { return Unicode2Utf8(text); }

std::string Clock(double seconds) {
    const long s = std::lround(seconds);
    char buffer[32];
    if (s >= 3600)
        std::snprintf(buffer, sizeof buffer, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(buffer, sizeof buffer, "%ld:%02ld", s / 60, s % 60);
    return buffer;
}

// Binary megabytes with one decimal: 3145728 bytes gives "3.0 MB".
std::string Megabytes(uint64_t bytes) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f MB", bytes / 1048576.0);
    return buffer;
}

// The signed change of after against before, in percent: 200 to 150 gives "-25.0%" and 200 to 250
// gives "+25.0%". With nothing before there is no ratio, so the result is "-".
std::string Saving(uint64_t before, uint64_t after) {
    if (before == 0) return "-";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%+.1f%%",
                  (static_cast<double>(after) - before) * 100.0 / before);
    return buffer;
}

struct Totals {
    int images = 0, succeeded = 0, failed = 0, notProcessed = 0;
    uint64_t bytesBefore = 0, bytesAfter = 0;  // images compressed only
};

// images counts every source of this run, compressed or not; without a run the other counts stay
// zero. A negative index marks an image as not processed, and only successes add bytes, so the
// saving compares the same images before and after.
Totals Count(const CliReportInput& input) {
    Totals t;
    t.images = static_cast<int>(input.sources.size());
    if (!input.run) return t;
    for (const BatchImageResult& image : input.run->images) {
        if (image.index < 0) {
            ++t.notProcessed;
        } else if (image.ok) {
            ++t.succeeded;
            t.bytesBefore += input.sources[static_cast<size_t>(image.index)].size;
            t.bytesAfter += image.outSize;
        } else {
            ++t.failed;
        }
    }
    return t;
}

}  // namespace

// Trailing newlines, carriage returns and spaces are removed first, so "a\nb\n" gives "a b" rather
// than "a b ". Every other control character, and DEL, becomes a space.
std::string OneLine(const std::wstring& text) {
    std::wstring line = text;
    while (!line.empty() && (line.back() == L'\n' || line.back() == L'\r' || line.back() == L' '))
        line.pop_back();
    for (wchar_t& c : line) {
        if (c < 0x20 || c == 0x7F) c = L' ';
    }
    return Utf8(line);
}

void PrintProgressLine(std::FILE* out, const CliRunProgress& progress, double elapsed) {
    std::wstring current;
    // Empty slots belong to workers with no image in hand.
    for (const std::wstring& name : progress.current) {
        if (name.empty()) continue;
        current += (current.empty() ? L"" : L", ") + name;
    }
    std::string eta = "--:--";
    // The average time per finished image times the images left: 30 s for 10 of 40 gives 3 s × 30
    // = 90 s, shown as "1:30". With nothing done yet the estimate stays "--:--".
    if (progress.done > 0) eta = Clock(elapsed / progress.done * (progress.total - progress.done));
    std::string line = "[" + std::to_string(progress.done) + "/" + std::to_string(progress.total) +
                       "] " + Megabytes(progress.bytesIn) + " → " + Megabytes(progress.bytesOut) +
                       "  " + Clock(elapsed) + "  ETA " + eta + "  " + OneLine(current);
    // Keep the line within a common terminal width so that it never wraps.
    constexpr size_t kMaxBytes = 150;
    if (line.size() > kMaxBytes) {
        size_t cut = kMaxBytes;
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
        line.resize(cut);
        line += "…";
    }
    // \r returns to the line's start and ESC[K erases to its end, so each call replaces the
    // previous line; the flush shows it even though no newline follows.
    std::fprintf(out, "\r\033[K%s", line.c_str());
    std::fflush(out);
}

void ClearProgressLine(std::FILE* out) {
    std::fputs("\r\033[K", out);
    std::fflush(out);
}

// Example: "kestrune-cli: text `a.jpg' @ error/where" becomes "text". The location is dropped only
// when " @ " is followed by "error/", and the quoted name only when the text ends with the closing
// quote, so other wording passes unchanged. An error left empty reads "cannot be read".
static std::string Reason(const std::wstring& error) {
    // The image library words its errors as "program: text `name' @ where";
    // the program's name and the source location say nothing to the reader.
    std::string text = OneLine(error);
    const std::string prefix = "kestrune-cli: ";
    if (text.starts_with(prefix)) text.erase(0, prefix.size());
    const size_t at = text.find(" @ ");
    if (at != std::string::npos && text.find("error/", at) == at + 3) text.erase(at);
    const size_t quote = text.find(" `");
    if (quote != std::string::npos && text.find('\'', quote) != std::string::npos &&
        text.ends_with("'"))
        text.erase(quote);
    return text.empty() ? "cannot be read" : text;
}

// Unreadable inputs come first, then each image that did not succeed, named by its position in the
// list. Images left undone by a stop read "not processed (stopped)" instead of an engine error.
void PrintErrors(std::FILE* out, const CliReportInput& input) {
    for (const std::wstring& problem : input.problems)
        std::fprintf(out, "kestrune-cli: %s\n", OneLine(problem).c_str());
    if (!input.run) return;
    for (size_t i = 0; i < input.run->images.size(); ++i) {
        const BatchImageResult& image = input.run->images[i];
        if (image.ok) continue;
        const std::string reason =
            image.index < 0 ? "not processed (stopped)" : Reason(image.error);
        std::fprintf(out, "kestrune-cli: %s: %s\n", OneLine(input.sources[i].shown).c_str(),
                     reason.c_str());
    }
}

void PrintUnsupported(std::FILE* out, const CliReportInput& input) {
    for (const std::wstring& path : input.unsupported)
        std::fprintf(out, "kestrune-cli: %s: unsupported file type, skipped\n",
                     OneLine(path).c_str());
}

void PrintImageLine(std::FILE* out, const CliReportInput& input, size_t i,
                    const BatchImageResult& image) {
    const std::string source = OneLine(input.sources[i].shown);
    // A failure gets a status word in place of the sizes and saving, and no output path.
    if (!image.ok) {
        std::fprintf(out, "  %-34s  %s\n", image.index < 0 ? "not processed" : "FAILED",
                     source.c_str());
        return;
    }
    const uint64_t before = input.sources[i].size;
    const std::string sizes = OneLine(FormatSize(static_cast<int64_t>(before))) + " → " +
                              OneLine(FormatSize(image.outSize));
    std::fprintf(out, "  %-24s %8s  %s → %s\n", sizes.c_str(),
                 Saving(before, image.outSize).c_str(), source.c_str(),
                 OneLine(image.outPath).c_str());
}

// shown marks list positions already printed while the run streamed; positions past its end are
// printed here.
void PrintTable(std::FILE* out, const CliReportInput& input, const std::vector<bool>* shown) {
    if (input.run) {
        for (size_t i = 0; i < input.run->images.size(); ++i) {
            if (shown && i < shown->size() && (*shown)[i]) continue;
            PrintImageLine(out, input, i, input.run->images[i]);
        }
    }
    const Totals t = Count(input);
    std::fprintf(out, "%d of %d images compressed", t.succeeded, t.images);
    if (t.failed) std::fprintf(out, ", %d failed", t.failed);
    if (t.notProcessed) std::fprintf(out, ", %d not processed (stopped)", t.notProcessed);
    if (!input.unsupported.empty())
        std::fprintf(out, "; %zu unsupported files skipped", input.unsupported.size());
    std::fputs("\n", out);
    // The bytes line needs the run's time, so it is left out when nothing ran, while the count
    // line above still shows 0 of N.
    if (input.run) {
        std::fprintf(out, "%s → %s (%s) in %.1f s, into %s\n",
                     OneLine(FormatSize(static_cast<int64_t>(t.bytesBefore))).c_str(),
                     OneLine(FormatSize(static_cast<int64_t>(t.bytesAfter))).c_str(),
                     Saving(t.bytesBefore, t.bytesAfter).c_str(), input.run->seconds,
                     OneLine(input.outputDir).c_str());
    }
}

// With no run, stopped is false, seconds is 0 and images is empty, while unsupported files and
// unreadable inputs are still listed.
void PrintJson(std::FILE* out, const CliReportInput& input, const char* version) {
    Json::Value root(Json::objectValue);
    root["version"] = version;
    root["level"] = input.level;
    root["jobs"] = input.jobs;
    root["outputFolder"] = Utf8(input.outputDir);
    root["stopped"] = input.run != nullptr && input.run->stopped;
    root["seconds"] = input.run ? input.run->seconds : 0.0;

    Json::Value images(Json::arrayValue);
    if (input.run) {
        for (size_t i = 0; i < input.run->images.size(); ++i) {
            const BatchImageResult& image = input.run->images[i];
            Json::Value entry(Json::objectValue);
            entry["source"] = Utf8(input.sources[i].shown);
            entry["ok"] = image.ok;
            if (image.ok) {
                entry["output"] = Utf8(image.outPath);
                entry["bytesBefore"] = static_cast<Json::UInt64>(input.sources[i].size);
                entry["bytesAfter"] = static_cast<Json::UInt64>(image.outSize);
                // Null when the two could not be compared.
                entry["ssim"] = image.ssim ? Json::Value(*image.ssim) : Json::Value();
            } else {
                entry["error"] =
                    image.index < 0 ? std::string("not processed (stopped)") : Reason(image.error);
            }
            images.append(entry);
        }
    }
    root["images"] = images;

    Json::Value unsupported(Json::arrayValue);
    for (const std::wstring& path : input.unsupported) unsupported.append(Utf8(path));
    root["unsupported"] = unsupported;
    Json::Value problems(Json::arrayValue);
    for (const std::wstring& problem : input.problems) problems.append(OneLine(problem));
    root["unreadableInputs"] = problems;

    const Totals t = Count(input);
    Json::Value totals(Json::objectValue);
    totals["images"] = t.images;
    totals["succeeded"] = t.succeeded;
    totals["failed"] = t.failed;
    totals["notProcessed"] = t.notProcessed;
    totals["unsupported"] = static_cast<Json::UInt64>(input.unsupported.size());
    totals["alreadyDone"] = input.alreadyDone;
    totals["bytesBefore"] = static_cast<Json::UInt64>(t.bytesBefore);
    totals["bytesAfter"] = static_cast<Json::UInt64>(t.bytesAfter);
    root["totals"] = totals;

    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    builder["emitUTF8"] = true;
    builder["precision"] = 3;
    builder["precisionType"] = "decimal";
    const std::unique_ptr<Json::StreamWriter> writer(builder.newStreamWriter());
    std::ostringstream text;
    writer->write(root, &text);
    std::fprintf(out, "%s\n", text.str().c_str());
}

// An empty source list counts as failure here; ReportRun decides separately when that is still a
// success.
bool AllSucceeded(const CliReportInput& input) {
    if (!input.problems.empty() || input.sources.empty() || !input.run) return false;
    for (const BatchImageResult& image : input.run->images) {
        if (!image.ok) return false;
    }
    return true;
}

int ReportRun(CliWork& work, const CliRunOutcome& outcome, const char* version) {
    CliReportInput& report = work.report;
    const CliOptions& options = work.options;
    // run stays null when the list is empty, so such a run prints no image lines and no bytes
    // line.
    if (work.list.Count() > 0) report.run = &outcome.run;
    // Error lines go to standard error in every mode, with --json and --quiet too.
    PrintErrors(stderr, report);
    if (report.imagesFound == 0 && report.problems.empty())
        std::fputs("kestrune-cli: no supported image found\n", stderr);
    if (options.json)
        PrintJson(stdout, report, version);
    else if (!options.quiet)
        PrintTable(stdout, report, outcome.streamed ? &outcome.shown : nullptr);
    // A share that holds none of the images found has nothing to fail.
    const bool emptyShare =
        report.sources.empty() && report.imagesFound > 0 && report.problems.empty();
    // Example: with --shard 3/3, if every image found hashes to another share, sources is empty
    // and imagesFound is above zero, so the exit code is 0. Finding no images at all still exits
    // with kExitFailed.
    return AllSucceeded(report) || emptyShare ? kExitOk : kExitFailed;
}
