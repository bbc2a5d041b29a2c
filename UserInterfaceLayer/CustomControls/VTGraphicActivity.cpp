/*
 * Draws two running series of values as line graphs, overlaid or mirrored about a middle line. New
 * values enter in pairs, the oldest leave once the width is used up, and painting rebuilds both
 * paths from the stored lists.
 */
#include "VTGraphicActivity.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "Truncate.h"
#include "ViewDrawing.h"

// One value takes two points of width, matching the step in bezierPathForArray: a frame 101 wide
// keeps 50 values.
VTGraphicActivity::VTGraphicActivity(const QRect& frame, QWidget* parent)
    : QWidget(parent), countTics(truncatePoints(frame.width() / 2.0)) {
    setGeometry(frame);
}

void VTGraphicActivity::addGraphicActivityValue1(float value1, float value2) {
    continueGraphic(1, value1);
    continueGraphic(2, value2);
    appkit::displayIgnoringOpacity(*this);
}

void VTGraphicActivity::continueGraphic(quint32 graphic, float value) {
    QList<float>* values = graphic == 1 ? &graphic1 : graphic == 2 ? &graphic2 : nullptr;
    if (!values) return;
    values->append(value);
    // One value is added per call, so removing one is enough to hold the limit. A graph number
    // other than 1 or 2 has been ignored above.
    if (quint32(values->size()) > countTics) values->removeFirst();
}

void VTGraphicActivity::reset() {
    graphic1.clear();
    graphic2.clear();
    repaint();
}

void VTGraphicActivity::setViewMode(qint32 mode) {
    viewMode = mode;
    repaint();
}

// Starting at 0 makes an empty or wholly negative list give 0, which the caller checks before
// dividing.
float VTGraphicActivity::getMaxFrom(const QList<float>& values) {
    float max = 0;
    for (float v : values) max = std::max(max, v);
    return max;
}

QPainterPath VTGraphicActivity::bezierPathForArray(const QList<float>& values, const QRectF& rect, bool invert) {
    const float max = getMaxFrom(values);
    QPainterPath path;
    for (qsizetype i = 0; i < values.size(); ++i) {
        // With nothing to scale by, every value lies on the base line: the bottom, or the top
        // of an inverted graph.
        const double part = max > 0 ? values[i] / max : 0;
        // Values 1, 4, 2 in a height of 40 give (0, 10), (2, 40), (4, 20). The scale is the list's
        // own maximum, so heights in the two graphs do not compare.
        const QPointF point(2.0 * i, rect.y() + (invert ? 1 - part : part) * rect.height());
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    return path;
}

void VTGraphicActivity::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    drawRect(p, appkit::drawUpwards(p, *this, event->rect()));
}

void VTGraphicActivity::drawRect(QPainter& p, const QRectF& r) {
    p.fillRect(r, QColor::fromRgbF(0.97f, 0.97f, 0.97f));
    p.setBrush(Qt::NoBrush);
    // Lines of one point run through the middle of their pixels, so that a line on an edge of
    // the view (a graph on its base line) is seen.
    p.translate(0.5, 0.5);
    // The second graph is drawn first, so the first lies on top. Modes other than 1 and 2 show the
    // background alone.
    if (viewMode == 1) {
        p.setPen(color2);
        p.drawPath(bezierPathForArray(graphic2, r, false));
        p.setPen(color1);
        p.drawPath(bezierPathForArray(graphic1, r, false));
    } else if (viewMode == 2) {
        drawMirroredGraphicsInRect(p, r);
    }
}

void VTGraphicActivity::drawMirroredGraphicsInRect(QPainter& p, const QRectF& r) {
    // A height of 101 puts the axis at 50. The second graph rises from 51 to 100, and the first
    // hangs from 49 down to 0.
    const double mid = int(r.height() / 2);
    p.setPen(Qt::black);
    p.drawLine(QPointF(0, mid), QPointF(r.width(), mid));
    p.setPen(color2);
    p.drawPath(bezierPathForArray(graphic2, QRectF(0, mid + 1, r.width(), mid - 1), false));
    p.setPen(color1);
    p.drawPath(bezierPathForArray(graphic1, QRectF(0, 0, r.width(), mid - 1), true));
}
