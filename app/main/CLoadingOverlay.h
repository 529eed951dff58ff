#pragma once
// The busy overlay over the main window while the list is cleared, the
// program closes or a run stops: the loading window centred on the main
// window, and the window's dimming layer stretched over it. Window thread
// only; created hidden with the main window, which outlives it.

#include <memory>

class SHostWnd;

// The overlay's texts.
enum class LoadingMode { Closing = -1, Clearing = -2, Stopping = -3 };

class CLoadingOverlay {
public:
    explicit CLoadingOverlay(SHostWnd& mainWnd);
    ~CLoadingOverlay();
    void Show(LoadingMode mode);
    void Hide();
    bool IsShown() const;
    SHostWnd* Window() const { return m_window.get(); }

private:
    SHostWnd& m_main;
    std::unique_ptr<SHostWnd> m_window;
};
