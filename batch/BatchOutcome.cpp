#include "batch/BatchOutcome.h"

#include <string>

#include "batch/CBatchTotal.h"

BatchResultView MakeResultView(const BatchOutcome& outcome) {
    BatchResultView view;
    const bool wholeList = outcome.exportIndex < 0;
    view.success = wholeList ? (outcome.done > 0 || outcome.total == 0) : outcome.done > 0;
    view.title = view.success ? L"导出成功" : L"导出失败";
    if (wholeList)
        view.detail = L"成功" + std::to_wstring(outcome.done) + L"个，失败" +
                      std::to_wstring(outcome.Failed()) + L"个";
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
    if (slash != std::wstring::npos) view.folderToOpen = outcome.lastOutputPath.substr(0, slash);
    return view;
}
