#pragma once
// Registers the program's own control and skin classes with the window layer
// under the names layouts use: "gifplayer", "imgex", "skinani", "gif", and
// the web view "wkeWebkit" (net/web).
// Call once at start-up on the window thread, before any layout loads.

class SApplication;

void RegisterControls(SApplication& app);
