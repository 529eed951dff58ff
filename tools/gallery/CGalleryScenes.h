#pragma once
// The gallery's scenes: each builds one window from its layout, puts it into
// one of its modes the way the program's code does, and returns a picture of
// it on a desktop-coloured background. Window thread only.

#include <QImage>
#include <QString>
#include <functional>
#include <vector>

struct CGalleryScene {
    QString fileName;  // without ".png"
    std::function<QImage()> render;
};

std::vector<CGalleryScene> GalleryScenes();
