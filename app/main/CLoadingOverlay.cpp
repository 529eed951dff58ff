/*
 * Owns the loading dialog, which is created hidden and centred on the main window.
 */
#include "app/main/CLoadingOverlay.h"

#include "batch/ui/SDlgLoading.h"

CLoadingOverlay::CLoadingOverlay(SHostWnd& mainWnd) : m_window(std::make_unique<SDlgLoading>()) {
    // If creation fails the dialog is released. Show and Hide then do nothing, and IsShown answers
    // false.
    if (!m_window->Create(&mainWnd)) {
        m_window.reset();
        return;
    }
    m_window->CenterWindow(&mainWnd);
    m_window->ShowWindow(swm::SwHide);
}

CLoadingOverlay::~CLoadingOverlay() = default;

void CLoadingOverlay::Show(LoadingMode mode) {
    if (m_window) m_window->ShowLoading(static_cast<int>(mode));
}

void CLoadingOverlay::Hide() {
    if (m_window) m_window->HideLoading();
}

bool CLoadingOverlay::IsShown() const { return m_window && m_window->isVisible(); }
