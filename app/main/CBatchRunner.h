#pragma once
// The window's side of a run: the start button and a row's export start it,
// the progress dialog is modal while the workers send their messages, a stop
// asks first (the image in progress completes), and the result dialog opens
// the output folder, or the customer-service page after a failure. A run that
// took a while and ends while the user is in another window also says so in
// a desktop notification, whose click brings the window back.
//
// Window thread only. The main window outlives this object; the run's
// workers are the window's own (without them nothing starts).

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "batch/BatchOutcome.h"

class CDesktopNotice;
class IMainWindowParts;
class SDlgProgress;

class CBatchRunner {
public:
    // A run shorter than this ends without a desktop notification: the user
    // is still looking.
    static constexpr std::chrono::seconds kNoticeAfter{5};

    CBatchRunner(IMainWindowParts& window, std::function<void()> openCustomerService);
    ~CBatchRunner();

    // The start button: an empty list does nothing; while a job is being
    // processed the user is asked to wait; otherwise the whole list runs.
    void StartRequested();
    // A row's export button; false for a negative index.
    bool ExportOne(int index);
    // Asked by the progress dialog's cancel and close buttons.
    bool StopConfirm();
    // Message 1032.
    void OnImageDone(int index);
    // Message 1031 of a run: the progress dialog closes; the result shows
    // once it has (at once when it had closed already).
    void OnRunDone(int count);

    // The progress dialog while it runs (tests, gallery).
    SDlgProgress* Progress() const { return m_progress; }

private:
    void StartBatch();
    void ShowResult(const BatchResultView& view, bool wholeList);
    void ShowPendingResult();
    void NoticeIfAway(const BatchResultView& view);

    IMainWindowParts& m_window;
    std::function<void()> m_openCustomerService;
    SDlgProgress* m_progress = nullptr;
    int m_runExportIndex = -1;  // of the run the progress dialog follows
    std::chrono::steady_clock::time_point m_runStarted;
    std::unique_ptr<CDesktopNotice> m_notice;  // made at the first notice
    struct PendingResult {
        BatchResultView view;
        bool wholeList = true;
    };
    std::optional<PendingResult> m_pending;
};
