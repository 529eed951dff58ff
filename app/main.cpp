// kestrune: the desktop program.

#include <cstdio>

#include "app/CMainDlg.h"
#include "app/controls/RegisterControls.h"
#include "engine/MagickSetup.h"
#include "engine/ThumbLoader.h"
#include "ui/SApplication.h"
#include "ui/SThumbLoader.h"

int main(int argc, char** argv) {
    SApplication app(argc, argv);
    RegisterControls(app);
    if (!app.LoadUIDef()) {
        std::fprintf(stderr, "kestrune: cannot load the UI definitions\n");
        return 1;
    }
    if (!StartImageLibrary())
        std::fprintf(stderr,
                     "kestrune: the image library did not start safely; images will be refused\n");
    SetThumbLoader(MakeThumbLoader());

    CMainDlg mainDlg;
    if (!mainDlg.Create()) {
        std::fprintf(stderr, "kestrune: cannot load the main window\n");
        return 1;
    }
    mainDlg.SendMessage(swm::InitDialog);
    mainDlg.ShowWindow(swm::SwShowNormal);
    return app.Run(&mainDlg);
}
