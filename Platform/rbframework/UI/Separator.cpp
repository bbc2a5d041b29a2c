/*
 * Picks the direction once, from the bounds at construction; a square of 20 by 20 counts as
 * horizontal.
 */
#include "Separator.h"

#include "Window.h"

namespace rb {

Separator::Separator(rb::Window& window, const ControlPlace& place)
    : QFrame(&window.Content()), Control(*this, window, place) {
  setFrameShape(place.bounds.width() >= place.bounds.height() ? QFrame::HLine : QFrame::VLine);
  setFrameShadow(QFrame::Sunken);
}

}  // namespace rb
