#pragma once
// The gallery's web pages: the main window with the advertising bar showing a
// local page, the sign-in dialog with a local sign-in page, and the personal
// centre for each sign-in kind. Empty when the web engine plug-in is not
// built. Window thread only.

#include <vector>

#include "tools/gallery/CGalleryScenes.h"

std::vector<CGalleryScene> WebPageScenes();
