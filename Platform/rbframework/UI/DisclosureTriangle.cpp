/*
 * Turns a checkable tool button into an open or closed arrow that follows the checked state,
 * whoever changes it.
 */
#include "DisclosureTriangle.h"

#include "Window.h"

namespace rb {

DisclosureTriangle::DisclosureTriangle(rb::Window& window, const ControlPlace& place, bool open)
    : QToolButton(&window.Content()), ToggleButton(*this, window, place, {}, true) {
  setAutoRaise(true);
  setFocusPolicy(Qt::NoFocus);
  setChecked(open);
  // The connection below does not exist yet, and a start value of false emits no signal, so the
  // first arrow is set directly.
  ShowArrow();
  connect(this, &QToolButton::toggled, this, [this] { ShowArrow(); });
}

void DisclosureTriangle::ShowArrow() { setArrowType(isChecked() ? Qt::DownArrow : Qt::RightArrow); }

}  // namespace rb
