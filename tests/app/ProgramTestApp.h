#pragma once
// The one application object of a window test program that uses the
// program's own controls: created on first use with the controls registered
// and the shipped UI definitions loaded, and never destroyed (tearing Qt down
// from static destructors crashes once QTest's own statics are gone).

#include "app/controls/RegisterControls.h"
#include "net/web/CWebEngine.h"
#include "ui/SApplication.h"

struct ProgramTestApp {
    SApplication* app = nullptr;
    bool uiDefLoaded = false;
};

inline const ProgramTestApp& StartProgramTestApp() {
    static int argc = 1;
    static char name[] = "kestrune-test";
    static char* argv[] = {name, nullptr};
    static const ProgramTestApp started = [] {
        ProgramTestApp made;
        // The web engine draws as in a program that shows pages.
        CWebEngine::ShareContextsWithWindows();
        made.app = new SApplication(argc, argv);
        RegisterControls(*made.app);
        made.uiDefLoaded = made.app->LoadUIDef();
        return made;
    }();
    return started;
}
