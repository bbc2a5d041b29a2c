#include "RadioButton.h"

#include <QButtonGroup>

#include "Window.h"

namespace rb {

RadioButton::RadioButton(rb::Window& window, const ControlPlace& place, const QString& caption)
    : QRadioButton(&window.Content()), ToggleButton(*this, window, place, caption, false) {
  setAutoExclusive(false);
  window.RadioGroup(place.container, place.page).addButton(this);
}

}  // namespace rb
