#pragma once
// Grabs a window (or any widget) to a PNG file, offscreen or under X, for look
// checks of the windows.
#include <QImage>
#include <QString>

class QWidget;

namespace rb {

// The widget as drawn now, at its current size.
QImage GrabWidget(QWidget& widget);
// Writes the grab as PNG; false when it cannot be written.
bool GrabToPng(QWidget& widget, const QString& path);
// Number of pixels that differ from the most common colour of the image.
int CountNonBackgroundPixels(const QImage& image);

}  // namespace rb
