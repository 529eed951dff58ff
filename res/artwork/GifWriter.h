#pragma once
// Writes an animated GIF from Qt frames through Magick++ (Qt has no GIF
// writer). Build-time artwork program only.

#include <QImage>
#include <QList>
#include <QString>

// `delay` in hundredths of a second per frame; false and `error` set on failure.
bool WriteAnimatedGif(const QList<QImage>& frames, int delay, const QString& path, QString* error);
