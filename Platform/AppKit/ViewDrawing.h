#pragma once
// Views draw as the toolkit's do: in points from the view's bottom left corner, y upwards.
#include <QRectF>

class QPainter;
class QWidget;

namespace appkit {

// Turns `p` (on `view`) to those coordinates and gives `dirty`, the rectangle to draw in the
// widget's own coordinates, in them.
QRectF drawUpwards(QPainter& p, const QWidget& view, const QRect& dirty);

}  // namespace appkit

namespace appkit {

// Draws the whole view at once over what it drew before, without drawing the views behind it.
void displayIgnoringOpacity(QWidget& view);

}  // namespace appkit
