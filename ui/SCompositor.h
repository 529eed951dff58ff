#pragma once
// Whether the desktop composites windows, so that a translucent window's
// transparent pixels show what lies behind it. Without a compositor (a bare
// X server, some window managers) they show black: a translucent window then
// hides its shadow band instead of drawing it. Window thread only.

#include <optional>

namespace scompositor {
// X11: a compositing manager owns the screen's _NET_WM_CM_S<n> selection.
// Wayland always composites; other platforms (offscreen) count as
// compositing unless a test says otherwise.
bool Active();
// Tests and the gallery decide (nullopt: ask the desktop again).
void SetOverride(std::optional<bool> active);
}  // namespace scompositor
