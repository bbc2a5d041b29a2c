#pragma once
// Check box: Value; Action runs on every change, by the user or from code.
#include <QCheckBox>
#include "ToggleButton.h"

namespace rb {

class CheckBox : public QCheckBox, public ToggleButton {
  Q_OBJECT
 public:
  CheckBox(rb::Window& window, const ControlPlace& place, const QString& caption = {});
};

}  // namespace rb
