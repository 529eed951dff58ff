/*
 * Decides whether windows are composited. An override set through SetOverride wins. Otherwise, on
 * the xcb platform (when built with XCB support) the answer is whether the X server's
 * _NET_WM_CM_S<n> selection has an owner; on any other platform the answer is true. The override
 * is kept in a function-local static and lasts until it is set back to nullopt.
 */
#include "ui/SCompositor.h"

#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>
#include <memory>
#include <string>

#if KESTRUNE_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace scompositor {
namespace {

std::optional<bool>& Override() {
    static std::optional<bool> value;
    return value;
}

#if KESTRUNE_HAVE_XCB
bool X11CompositorRunning() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return false;
    // The selection of the default screen; Qt puts every window there.
    int screen = 0;
    // ":0.1" gives screen 1. "a.b:0" gives screen 0, because its only dot comes before the colon.
    if (const char* display = std::getenv("DISPLAY")) {
        const std::string text(display);
        const auto dot = text.rfind('.');
        if (dot != std::string::npos && dot > text.rfind(':'))
            screen = std::atoi(display + dot + 1);
    }
    const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
    const xcb_intern_atom_cookie_t atomCookie =
        xcb_intern_atom(connection, 1, static_cast<uint16_t>(name.size()), name.c_str());
    // XCB allocates its replies with malloc, so std::free releases them. A failed request yields
    // null, which also answers false.
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, atomCookie, nullptr), &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE) return false;
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom),
                                      nullptr),
        &std::free);
    return owner && owner->owner != XCB_WINDOW_NONE;
}
#endif

}  // namespace

bool Active() {
    // A set override answers without asking the desktop.
    if (Override()) return *Override();
    const QString platform = QGuiApplication::platformName();
#if KESTRUNE_HAVE_XCB
    if (platform == QLatin1String("xcb")) return X11CompositorRunning();
#endif
    return true;
}

void SetOverride(std::optional<bool> active) { Override() = active; }

}  // namespace scompositor
