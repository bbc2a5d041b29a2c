/*
 * Fills the widget with one colour, its corners rounded by the radius. Painting first turns the
 * painter to y upwards, and the path is built for that direction.
 */
#include "VTBox.h"

#include <QPaintEvent>
#include <QPainter>

#include "ViewDrawing.h"

VTBox::VTBox(const QRect& frame, QWidget* parent) : QWidget(parent) { setGeometry(frame); }

QPainterPath VTBox::getRoundedPathForRect(const QRectF& rect, float radius) {
    QPainterPath path;
    if (radius == 0) {
        path.addRect(rect);
        return path;
    }
    const double w = rect.width(), h = rect.height(), r = radius;
    // Counter-clockwise degrees with y upwards; Qt counts them with y downwards, so they change sign.
    const auto arc = [&](double cx, double cy, double from, double to) {
        // For the first corner, 180 to 270 becomes a start of -180 and a sweep of -90, which leads
        // from (0, r) to (r, 0). The radius should be at most half the shorter side, or the arcs
        // overlap.
        path.arcTo(QRectF(cx - r, cy - r, 2 * r, 2 * r), -from, -(to - from));
    };
    path.moveTo(0, r);
    arc(r, r, 180, 270);
    path.lineTo(w - r, 0);
    arc(w - r, r, 270, 360);
    path.lineTo(w, h - r);
    arc(w - r, h - r, 0, 90);
    path.lineTo(r, h);
    arc(r, h - r, 90, 180);
    path.lineTo(0, r);
    path.closeSubpath();
    return path;
}

void VTBox::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    drawRect(p, appkit::drawUpwards(p, *this, event->rect()));
}

void VTBox::drawRect(QPainter& p, const QRectF& r) {
    // The colour is invalid until set, so such a box paints nothing.
    if (!boxColor_.isValid()) return;
    if (r == QRectF(rect())) {
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(getRoundedPathForRect(r, boxRadius_), boxColor_);
    } else {
        p.fillRect(r, boxColor_);
    }
}
