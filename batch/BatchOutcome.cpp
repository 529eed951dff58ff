/*
 * Turns a finished run's counts into the result dialog's title, counts line, size total and OK
 * action.
 */
#include "batch/BatchOutcome.h"

#include <string>

#include "base/Tr.h"
#include "batch/CBatchTotal.h"

BatchResultView MakeResultView(const BatchOutcome& outcome) {
    BatchResultView view;
    const bool wholeList = outcome.exportIndex < 0;
    // A whole-list run of zero images reads as success, while a single export succeeds only when
    // it was written.
    view.success = wholeList ? (outcome.done > 0 || outcome.total == 0) : outcome.done > 0;
    view.title = view.success ? TrText("window", "导出成功") : TrText("window", "导出失败");
    if (wholeList)
        view.detail =
            TrArg(TrArg(TrText("window", "成功%1个，失败%2个"), std::to_wstring(outcome.done)),
                  std::to_wstring(outcome.Failed()));
    // The size line needs at least one image written and both byte totals known.
    if (outcome.done > 0 && outcome.sourceBytes > 0 && outcome.writtenBytes > 0) {
        CBatchTotal total;
        total.AddRow(outcome.sourceBytes, static_cast<int64_t>(outcome.writtenBytes));
        view.total = total.Text(CBatchTotal::Kind::Written);
    }
    if (!view.success) {
        view.openCustomerService = true;
        return view;
    }
    const size_t slash = outcome.lastOutputPath.rfind(L'/');
    // The folder is cut without its trailing slash; with no slash, there is nothing to open.
    if (slash != std::wstring::npos) view.folderToOpen = outcome.lastOutputPath.substr(0, slash);
    return view;
}
