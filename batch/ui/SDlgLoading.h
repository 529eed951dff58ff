#pragma once
// The busy overlay shown, not modal, over the dimmed main window while the
// list is cleared, the program closes or a run stops. One instance is made
// hidden when the main window initialises and lives as long as it; it stays
// above the main window and is centred on it. Window thread only.

#include "ui/SHostWnd.h"

class SDlgLoading : public SHostWnd {
public:
    // Why the overlay shows; each has its own text.
    enum Mode { kClosing = -1, kClearing = -2, kStopping = -3 };

    SDlgLoading();

    // Builds the hidden overlay for mainWnd (which must outlive the call but
    // may go before the overlay object). False when the layout cannot load.
    bool Create(SHostWnd* mainWnd);

    // Sets the text of the mode, hides the counter and the close button,
    // centres the overlay on the main window, dims the main window (its
    // "bkgnd_hm" layer covers it) and shows the overlay unless the main window
    // is minimised.
    void ShowLoading(int mode);
    // Hides the overlay and takes the dimming away.
    void HideLoading();

    static QString TextOf(int mode);

private:
    void SetDimming(const char* size);

    SHostWnd* m_mainWnd = nullptr;
};
