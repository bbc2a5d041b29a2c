#pragma once
// Radio button: one exclusive group per container (and tab page). Action runs for
// the button that becomes chosen, by the user or from code.
#include <QRadioButton>
#include "ToggleButton.h"

namespace rb {

class RadioButton : public QRadioButton, public ToggleButton {
  Q_OBJECT
 public:
  RadioButton(rb::Window& window, const ControlPlace& place, const QString& caption = {});
};

}  // namespace rb
