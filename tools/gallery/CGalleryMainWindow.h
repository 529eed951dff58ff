#pragma once
// The gallery's scenes of the running main window: a few pictures made for
// the scene are listed and loaded through the program's own code, then the
// window is photographed in the list and the thumbnail style with the
// preview, and with the level moved (the total beside the title). Window
// thread only.

#include <vector>

#include "tools/gallery/CGalleryScenes.h"

std::vector<CGalleryScene> MainWindowScenes();
