/*
 * Flips a painter to upward coordinates, and repaints a view as if it were opaque.
 */
#include "ViewDrawing.h"

#include <QPainter>
#include <QWidget>

namespace appkit {

QRectF drawUpwards(QPainter& p, const QWidget& view, const QRect& dirty) {
    p.translate(0, view.height());
    p.scale(1, -1);
    // The lower edge becomes the new y: in a view 100 high, y 10 with height 20 gives 100 - 10 -
    // 20 = 70.
    return QRectF(dirty.x(), view.height() - dirty.y() - dirty.height(), dirty.width(), dirty.height());
}

}  // namespace appkit

namespace appkit {

void displayIgnoringOpacity(QWidget& view) {
    const bool opaque = view.testAttribute(Qt::WA_OpaquePaintEvent);
    view.setAttribute(Qt::WA_OpaquePaintEvent, true);
    // repaint draws before it returns, so the attribute can be put back right after; update would
    // draw too late.
    view.repaint();
    view.setAttribute(Qt::WA_OpaquePaintEvent, opaque);
}

}  // namespace appkit
