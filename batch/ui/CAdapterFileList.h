#pragma once
// The details list's adapter: its own rows of display texts, in list order,
// one per entry of the window's list. Rows start as "loading" rows keyed by
// the source path and are replaced by the loaded row, keyed by the file name.
// Window thread only; the listener is not owned and must outlive the adapter
// or be reset first.

#include <QPointer>
#include <cstdint>
#include <string>
#include <vector>

#include "batch/CBatchTotal.h"
#include "batch/IListWindow.h"
#include "ui/SAdapterBase.h"
#include "ui/SWindow.h"

class IListItemClickListener;

// The estimate column of a row whose image a run could not write.
inline constexpr wchar_t kRowFailedText[] = L"导出失败";
// The estimate column of a row whose output keeps the source's bytes (the
// never-larger setting): its result would not be smaller.
inline constexpr wchar_t kRowKeptSourceText[] = L"保留原图";

struct FileRow {
    std::wstring key;           // loading: the source path; loaded: the file name
    std::wstring dimsText;      // "加载中..." or "1960*1180"
    std::wstring sizeText;      // "加载中..." or the size text
    std::wstring estimateText;  // "计算中..." or the estimated size
    int state = 0;              // 0 loading, 1 loaded
    // The numbers behind the texts, for the list's total: the source's bytes
    // (0 until loaded) and the estimate's (0 until it arrives, -1 when none
    // can be made or the run failed the image).
    uint64_t sourceBytes = 0;
    int64_t estimateBytes = 0;
};

class CAdapterFileList : public SAdapterBase {
public:
    int getCount() override { return static_cast<int>(m_rows.size()); }
    void getView(int position, SWindow* item, const SXmlNode& xmlTemplate) override;

    // Appends without telling the view (the caller notifies once it is done).
    void AddRow(const FileRow& row);
    void RemoveRow(int index);
    void RemoveRowByKey(const std::wstring& key);
    void RemoveAll();
    // Every row whose key equals `key` becomes `row`.
    void ReplaceByKey(const std::wstring& key, const FileRow& row);
    // Row `index` becomes `row` without telling the view (the caller decides
    // how much of it to redraw); out of range: nothing.
    void ReplaceAt(int index, const FileRow& row);
    // 1 shows the estimate column, 0 hides it.
    void SetShowEstimate(int mode);
    // The estimate of one row: the size text, or empty for -1 (nothing
    // written); only that row is redrawn. Out of range: nothing.
    void SetEstimate(int index, int64_t size);
    // With `on`, a row whose estimate is not smaller than its source reads
    // kRowKeptSourceText instead of the size; the rows are drawn again.
    void SetNeverLarger(bool on);
    // A row whose image a run could not write: its estimate column says so.
    void MarkFailed(int index);
    // Every estimate reads "计算中..." again.
    void ResetEstimates();
    void SetListener(IListItemClickListener* listener) { m_listener = listener; }

    const std::vector<FileRow>& Rows() const { return m_rows; }
    // The whole list's total over the rows as they are now.
    CBatchTotal Total() const;
    int ShowEstimate() const { return m_showEstimate; }

private:
    void ApplyEstimateColumn(SWindow* item);

    std::wstring EstimateText(const FileRow& row) const;

    std::vector<FileRow> m_rows;
    int m_showEstimate = 0;
    bool m_neverLarger = false;
    IListItemClickListener* m_listener = nullptr;
    QPointer<SWindow> m_header;  // the details list's column header, once found
};
