/*
 * Keeps at most one compare dialog and hands it the chosen row's entry with the window's current
 * settings.
 */
#include "app/main/CCompareOpener.h"

#include "app/main/CCompareDlg.h"
#include "app/main/IMainWindowParts.h"
#include "model/CImgItemList.h"

CCompareOpener::CCompareOpener(IMainWindowParts& window) : m_window(window) {}

CCompareOpener::~CCompareOpener() = default;

bool CCompareOpener::Open(int row) {
    const ImgItem entry = m_window.List().At(row);
    if (entry.srcPath.empty() || !entry.loaded) return false;
    // A closed dialog cannot be opened again, so a new one replaces it.
    if (!m_dialog || !m_dialog->IsWindow()) m_dialog = std::make_unique<CCompareDlg>();
    return m_dialog->Open(&m_window.Host(), entry, m_window.Settings());
}

CCompareDlg* CCompareOpener::Window() const {
    return m_dialog && m_dialog->IsWindow() ? m_dialog.get() : nullptr;
}
