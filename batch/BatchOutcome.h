#pragma once
// What a finished run tells the window, and how the result dialog shows it.
// Plain values; any thread.

#include <cstdint>
#include <string>

struct BatchOutcome {
    int exportIndex = -1;         // the one entry exported, or -1 for the whole list
    int total = 0;                // images the run was asked for (list count, or 1)
    int done = 0;                 // images compressed and written
    bool stopped = false;         // the user stopped it before the end
    std::wstring lastOutputPath;  // output of the most recently started image
    // Over the images written: their sources' bytes and the bytes written.
    uint64_t sourceBytes = 0;
    uint64_t writtenBytes = 0;

    int Failed() const { return total > done ? total - done : 0; }
};

// The result dialog's content.
struct BatchResultView {
    std::wstring title;   // "导出成功" or "导出失败"
    std::wstring detail;  // whole list: "成功%d个，失败%d个"; empty for one image
    // What the written images weigh against their sources
    // ("114.2 MB → 21.6 MB（−81%）"); empty when nothing was written.
    std::wstring total;
    bool success = true;  // the success look; false: the failure look
    // What OK opens: with the success look the folder of the last output
    // (empty: nothing); with the failure look the customer-service page.
    std::wstring folderToOpen;
    bool openCustomerService = false;
};

// A whole-list run in which nothing succeeded gets the failure look (it would
// otherwise read as a success); images a stop left unprocessed count as failed.
BatchResultView MakeResultView(const BatchOutcome& outcome);
