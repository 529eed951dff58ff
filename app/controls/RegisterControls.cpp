/*
 * Registers the factories for six control classes with the application, so that layouts loaded
 * afterwards can create them by name.
 */
#include "app/controls/RegisterControls.h"

#include "app/controls/SCompareView.h"
#include "app/controls/SGifPlayer.h"
#include "app/controls/SImageWndEx.h"
#include "app/controls/SSkinAni.h"
#include "app/controls/SSkinGif.h"
#include "net/web/SWkeWebkit.h"
#include "ui/SApplication.h"

void RegisterControls(SApplication& app) {
    app.RegisterFactory<SCompareView>();
    app.RegisterFactory<SGifPlayer>();
    app.RegisterFactory<SImageWndEx>();
    app.RegisterFactory<SSkinAni>();
    app.RegisterFactory<SSkinGif>();
    app.RegisterFactory<SWkeWebkit>();
}
