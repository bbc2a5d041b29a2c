/*
 * Draws two arcs with arrowheads on the largest circle that fits the widget, in the palette's text
 * colour for the enabled or disabled state. Each paint works everything out from the current size,
 * so nothing is kept between paints.
 */
#include "ChasingArrows.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include "Window.h"

namespace rb {

ChasingArrows::ChasingArrows(rb::Window& window, const ControlPlace& place)
    : QWidget(&window.Content()), Control(*this, window, place) {}

void ChasingArrows::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal side = std::min(width(), height());
  // The stroke scales with the size but stays visible when tiny: a side of 32 gives 4, a side of 8
  // gives 1.5.
  const qreal pen = std::max<qreal>(1.5, side / 8);
  const QRectF circle((width() - side) / 2 + pen, (height() - side) / 2 + pen, side - 2 * pen, side - 2 * pen);
  const QColor colour = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
  painter.setPen(QPen(colour, pen, Qt::SolidLine, Qt::FlatCap));
  // Each arrow: an arc of 120 degrees and a head at its leading end.
  for (int start : {30, 210}) {
    painter.setBrush(Qt::NoBrush);
    // Qt counts angles in sixteenths of a degree, counter-clockwise from three o'clock, so the
    // arcs span 30 to 150 and 210 to 330 degrees.
    painter.drawArc(circle, start * 16, 120 * 16);
    const qreal end = qDegreesToRadians(static_cast<qreal>(start + 120));
    // The sine is subtracted because y grows downwards on screen.
    const QPointF tip(circle.center().x() + circle.width() / 2 * std::cos(end),
                      circle.center().y() - circle.height() / 2 * std::sin(end));
    const QPointF along(-std::sin(end), -std::cos(end));  // direction of travel on screen
    const QPointF across(std::cos(end), -std::sin(end));
    QPainterPath head;
    head.moveTo(tip + along * pen * 1.5);
    head.lineTo(tip + across * pen * 1.2);
    head.lineTo(tip - across * pen * 1.2);
    head.closeSubpath();
    painter.setBrush(colour);
    painter.setPen(Qt::NoPen);
    painter.drawPath(head);
    // The head was filled without an outline, so the next arc needs its pen back.
    painter.setPen(QPen(colour, pen, Qt::SolidLine, Qt::FlatCap));
  }
}

}  // namespace rb
