#pragma once
// What kestrune-cli prints: the live progress line, the table of images with
// the totals, the error lines and the JSON summary. Main thread only.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/kestrune-cli/CliRun.h"
#include "tools/kestrune-cli/CliSources.h"

struct CliWork;
struct CliRunOutcome;

struct CliReportInput {
    std::vector<CliSource> sources;         // by list index
    int imagesFound = 0;                    // supported files found, in every share
    std::vector<std::wstring> unsupported;  // skipped files
    std::vector<std::wstring> problems;     // inputs that could not be read at all
    const CliRunResult* run = nullptr;      // null when nothing ran
    std::wstring outputDir;
    int level = 5;
    int jobs = 1;
    int alreadyDone = 0;  // sources of the share skipped: an earlier run finished them
};

// One line, rewritten in place on a terminal: done/total, current file,
// MB in -> MB out, elapsed time and the estimated time left.
void PrintProgressLine(std::FILE* out, const CliRunProgress& progress, double elapsedSeconds);
// Clears the progress line.
void ClearProgressLine(std::FILE* out);

// "kestrune-cli: PATH: REASON" for every failed image and unreadable input.
void PrintErrors(std::FILE* out, const CliReportInput& input);
// Skipped files, one line each, and their count.
void PrintUnsupported(std::FILE* out, const CliReportInput& input);
// Source -> output, bytes before -> after and the saving of the image at list
// index i (or that it failed).
void PrintImageLine(std::FILE* out, const CliReportInput& input, size_t i,
                    const BatchImageResult& image);
// The line of every image (but those already shown), then the totals.
void PrintTable(std::FILE* out, const CliReportInput& input,
                const std::vector<bool>* shown = nullptr);
// One JSON document.
void PrintJson(std::FILE* out, const CliReportInput& input, const char* version);

// True when every image was compressed and every input could be read.
bool AllSucceeded(const CliReportInput& input);

// The error lines, then the table or the JSON document. Returns the exit code.
int ReportRun(CliWork& work, const CliRunOutcome& outcome, const char* version);

// The text as one line of UTF-8: control characters become spaces.
std::string OneLine(const std::wstring& text);
