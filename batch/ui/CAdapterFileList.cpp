#include "batch/ui/CAdapterFileList.h"

#include <QtGlobal>

#include "base/FilePath.h"
#include "base/Tr.h"
#include "batch/KeepSource.h"
#include "batch/ui/IListItemClickListener.h"
#include "model/Naming.h"
#include "ui/SHostWnd.h"
#include "ui/SWindow.h"

namespace {

// The estimate column's mode a row or the header was last laid out for.
constexpr char kEstimateModeProperty[] = "kestruneEstimateMode";

// The row states' source texts (batch/IListWindow.h, CAdapterFileList.h),
// for the translation tools.
[[maybe_unused]] const char* const kRowStateTexts[] = {
    QT_TRANSLATE_NOOP("window", "加载中..."), QT_TRANSLATE_NOOP("window", "计算中..."),
    QT_TRANSLATE_NOOP("window", "导出失败"), QT_TRANSLATE_NOOP("window", "保留原图")};

void SetText(SWindow* item, const char* name, const std::wstring& text) {
    if (SWindow* control = item->FindChildByName(QString::fromLatin1(name)))
        control->SetWindowText(text);
}

}  // namespace

void CAdapterFileList::getView(int position, SWindow* item, const SXmlNode& xmlTemplate) {
    if (position < 0 || position >= getCount()) return;
    SWindow* remove = nullptr;
    SWindow* exportButton = nullptr;
    if (item->Children().empty()) {
        item->InitFromXml(xmlTemplate);
        remove = item->FindChildByName(QStringLiteral("btn_remove"));
        exportButton = item->FindChildByName(QStringLiteral("btn_out"));
        // The buttons read their row from their user data at click time: a
        // recycled row is rebound to another position without resubscribing.
        if (remove)
            remove->SubscribeEvent(sevt::Command, [this, remove](EventArgs&) {
                if (m_listener && m_listener->OnItemRemove(static_cast<int>(remove->GetUserData())))
                    notifyDataSetChanged();
                return true;
            });
        if (exportButton)
            exportButton->SubscribeEvent(sevt::Command, [this, exportButton](EventArgs&) {
                if (m_listener)
                    m_listener->OnItemExport(static_cast<int>(exportButton->GetUserData()));
                return true;
            });
    } else {
        remove = item->FindChildByName(QStringLiteral("btn_remove"));
        exportButton = item->FindChildByName(QStringLiteral("btn_out"));
    }

    const FileRow& row = m_rows[position];
    // A name that is not valid UTF-8 reads with its stray bytes as \xNN.
    SetText(item, "txt_path", ShownFileName(row.key));
    // Rows keep the state texts in the source language; they are shown in the
    // window's (a size passes unchanged).
    SetText(item, "txt_dimensions", TrTextOf("window", row.dimsText));
    SetText(item, "txt_size", TrTextOf("window", row.sizeText));
    SetText(item, "txt_zip", TrTextOf("window", row.estimateText));
    ApplyEstimateColumn(item);

    // Rows load in the order they were added, so the last row being loaded
    // means every row is: until then no row can be exported or removed.
    const bool allLoaded = m_rows.back().state == 1;
    for (SWindow* button : {remove, exportButton}) {
        if (!button) continue;
        button->SetUserData(position);
        button->EnableWindow(allLoaded);
    }
}

void CAdapterFileList::ApplyEstimateColumn(SWindow* item) {
    if (!m_header) {
        SHostWnd* host = item->GetContainer();
        m_header = host ? host->FindChildByName(QStringLiteral("header_lv")) : nullptr;
    }
    const QString weight = m_showEstimate == 1 ? QStringLiteral("3") : QStringLiteral("0");
    const QString lineSize = m_showEstimate == 1 ? QStringLiteral("1,-2") : QStringLiteral("0,0");
    for (SWindow* scope : {item, m_header.data()}) {
        // Setting the attributes lays the row out again: only on a change.
        if (!scope || scope->property(kEstimateModeProperty) == QVariant(m_showEstimate)) continue;
        scope->setProperty(kEstimateModeProperty, m_showEstimate);
        const bool isHeader = scope == m_header;
        if (SWindow* text = scope->FindChildByName(isHeader ? QStringLiteral("txt_titleZip")
                                                            : QStringLiteral("txt_zip")))
            text->SetAttribute(QStringLiteral("weight"), weight);
        if (SWindow* line = scope->FindChildByName(isHeader ? QStringLiteral("line_titleZip")
                                                            : QStringLiteral("line_zip")))
            line->SetAttribute(QStringLiteral("size"), lineSize);
    }
    if (m_header && !m_header->IsVisible()) m_header->SetVisible(true);
}

void CAdapterFileList::AddRow(const FileRow& row) { m_rows.push_back(row); }

void CAdapterFileList::RemoveRow(int index) {
    if (index < 0 || index >= getCount()) return;
    m_rows.erase(m_rows.begin() + index);
    notifyDataSetChanged();
}

void CAdapterFileList::RemoveRowByKey(const std::wstring& key) {
    for (auto it = m_rows.begin(); it != m_rows.end(); ++it) {
        if (it->key != key) continue;
        m_rows.erase(it);
        break;
    }
    notifyDataSetChanged();
}

void CAdapterFileList::RemoveAll() {
    m_rows.clear();
    notifyDataSetChanged();
}

void CAdapterFileList::ReplaceByKey(const std::wstring& key, const FileRow& row) {
    for (FileRow& existing : m_rows)
        if (existing.key == key) existing = row;
    notifyDataSetChanged();
}

void CAdapterFileList::ReplaceAt(int index, const FileRow& row) {
    if (index < 0 || index >= getCount()) return;
    m_rows[index] = row;
}

void CAdapterFileList::SetShowEstimate(int mode) {
    m_showEstimate = mode;
    notifyDataSetChanged();
}

std::wstring CAdapterFileList::EstimateText(const FileRow& row) const {
    if (row.estimateBytes <= 0) return {};
    if (m_neverLarger && row.state == 1 &&
        OutputNotSmaller(static_cast<uint64_t>(row.estimateBytes), row.sourceBytes))
        return kRowKeptSourceText;
    return FormatSize(row.estimateBytes);
}

void CAdapterFileList::SetEstimate(int index, int64_t size) {
    if (index < 0 || index >= getCount()) return;
    FileRow& row = m_rows[index];
    // An empty result is no result: it would count as a saving of 100 %.
    row.estimateBytes = size > 0 ? size : -1;
    row.estimateText = size == 0 ? FormatSize(0) : EstimateText(row);
    notifyItemDataChanged(index);
}

void CAdapterFileList::SetNeverLarger(bool on) {
    if (m_neverLarger == on) return;
    m_neverLarger = on;
    for (FileRow& row : m_rows)
        if (row.estimateBytes > 0) row.estimateText = EstimateText(row);
    notifyDataSetChanged();
}

void CAdapterFileList::MarkFailed(int index) {
    if (index < 0 || index >= getCount()) return;
    m_rows[index].estimateText = kRowFailedText;
    m_rows[index].estimateBytes = -1;
    notifyItemDataChanged(index);
}

void CAdapterFileList::ResetEstimates() {
    for (FileRow& row : m_rows) {
        row.estimateText = kRowEstimatingText;
        row.estimateBytes = 0;
    }
    notifyDataSetChanged();
}

CBatchTotal CAdapterFileList::Total() const {
    CBatchTotal total;
    for (const FileRow& row : m_rows) {
        int64_t output = row.estimateBytes;
        // A row that keeps its source writes the source's bytes.
        if (m_neverLarger && row.state == 1 && output > 0 &&
            OutputNotSmaller(static_cast<uint64_t>(output), row.sourceBytes))
            output = static_cast<int64_t>(row.sourceBytes);
        total.AddRow(row.state == 1 ? row.sourceBytes : 0, output);
    }
    return total;
}
