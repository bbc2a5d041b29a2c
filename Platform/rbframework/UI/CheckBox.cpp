/*
 * Joins a Qt check box, created on the window's content widget, to the shared toggle behaviour.
 */
#include "CheckBox.h"

#include "Window.h"

namespace rb {

CheckBox::CheckBox(rb::Window& window, const ControlPlace& place, const QString& caption)
    : QCheckBox(&window.Content()), ToggleButton(*this, window, place, caption, true) {}

}  // namespace rb
