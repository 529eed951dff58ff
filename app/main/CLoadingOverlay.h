#pragma once
// The busy overlay over the main window while the list is cleared, the
// program closes or a run stops: the loading window centred on the main
// window, and the window's dimming layer stretched over it. Window thread
// only; created hidden with the main window, which outlives it.

#include <memory>

#include "batch/ui/SDlgLoading.h"

class SHostWnd;

// The overlay's texts.
enum class LoadingMode {
    Closing = SDlgLoading::kClosing,
    Clearing = SDlgLoading::kClearing,
    Stopping = SDlgLoading::kStopping
};

class CLoadingOverlay {
public:
    explicit CLoadingOverlay(SHostWnd& mainWnd);
    ~CLoadingOverlay();
    void Show(LoadingMode mode);
    void Hide();
    bool IsShown() const;
    SDlgLoading* Window() const { return m_window.get(); }

private:
    std::unique_ptr<SDlgLoading> m_window;
};
