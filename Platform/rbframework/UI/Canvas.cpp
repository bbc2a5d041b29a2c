/*
 * Paints a backdrop pixmap beneath a handler's own drawing and offers mouse presses to a handler
 * before Qt handles them. Both handlers run through Application::Dispatch, while the setters store
 * their value and ask for a repaint.
 */
#include "Canvas.h"

#include <QMouseEvent>
#include <QPainter>

#include "Application.h"
#include "Picture.h"
#include "Window.h"

namespace rb {

Canvas::Canvas(rb::Window& window, const ControlPlace& place)
    : QWidget(&window.Content()), Control(*this, window, place) {}

void Canvas::SetBackdrop(std::shared_ptr<Picture> picture) {
  mBackdrop = std::move(picture);
  update();
}

void Canvas::SetCentred(bool on) {
  mCentred = on;
  update();
}

void Canvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (mBackdrop) {
    const QPixmap shown = mBackdrop->Shown();
    // A picture larger than the canvas gets a negative origin: 140 pixels in a width of 100 start
    // at -20, cropping both sides equally.
    const QPoint at = mCentred ? QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2) : QPoint();
    painter.drawPixmap(at, shown);
  }
  if (Paint) Application::Dispatch([&] { Paint(painter); });
}

void Canvas::mousePressEvent(QMouseEvent* e) {
  bool taken = false;
  if (MouseDown) {
    const QPoint p = e->position().toPoint();
    Application::Dispatch([&] { taken = MouseDown(p.x(), p.y()); });
  }
  // An untaken press gets Qt's default treatment, which lets it travel on to the parent widget.
  if (!taken) QWidget::mousePressEvent(e);
}

ImageWell::ImageWell(rb::Window& window, const ControlPlace& place) : Canvas(window, place) { SetCentred(true); }

}  // namespace rb
