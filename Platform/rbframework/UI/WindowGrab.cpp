/*
 * Renders a widget to an image, saves it as PNG and measures how much stands out from its main
 * colour.
 */
#include "WindowGrab.h"

#include <QHash>
#include <QWidget>

namespace rb {

QImage GrabWidget(QWidget& widget) { return widget.grab().toImage(); }

bool GrabToPng(QWidget& widget, const QString& path) { return GrabWidget(widget).save(path, "PNG"); }

// An empty or one-colour image gives 0; 100 pixels, 90 of them white, give 10.
int CountNonBackgroundPixels(const QImage& image) {
  QHash<QRgb, int> counts;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
  int most = 0;
  for (int n : counts) most = std::max(most, n);
  return image.width() * image.height() - most;
}

}  // namespace rb
