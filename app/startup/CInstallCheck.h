#pragma once
// The installation check: an installed program has its data folder with
// config.ini (the installation step makes it). Without it the program tells
// the user its files are damaged, offers the product page and ends.
// Window thread only.

class SHostWnd;

class CInstallCheck {
public:
    // True when the installation is complete. Otherwise shows the tip (no
    // owner unless given); its OK opens the product page ("web.website") in
    // the browser; answers false either way: start-up ends with exit code 0.
    static bool Run(SHostWnd* owner = nullptr);
};
