#pragma once
// The result of a run: a success look (batch or single export) that offers to
// open the output folder, or the failure look of a single export that offers
// the customer service, with the run's sizes before and after when it wrote
// anything. DoModal answers 1 for btn_dir_ok, 2 for
// btn_dir_cancel and 8 for btn_close; what OK then does is the caller's.
// Window thread only.

#include <string>

#include "ui/SHostDialog.h"

class SDlgOutPut : public SHostDialog {
public:
    SDlgOutPut(std::wstring title, std::wstring detail, bool batch, bool success);
    // A third line under the detail: the run's sizes before and after
    // (before DoModal). Empty: the line is not shown.
    void SetTotal(std::wstring total) { m_total = std::move(total); }

    bool batch() const { return m_batch; }
    bool success() const { return m_success; }

protected:
    std::intptr_t ProcessWindowMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam,
                                       bool& handled) override;

private:
    void OnInitDialog();

    std::wstring m_title;
    std::wstring m_detail;
    std::wstring m_total;
    bool m_batch;
    bool m_success;
};
