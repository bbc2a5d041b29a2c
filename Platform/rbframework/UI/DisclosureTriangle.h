#pragma once
// Disclosure triangle: Value true = open (pointing down); Action on every change.
#include <QToolButton>
#include "ToggleButton.h"

namespace rb {

class DisclosureTriangle : public QToolButton, public ToggleButton {
  Q_OBJECT
 public:
  DisclosureTriangle(rb::Window& window, const ControlPlace& place, bool open = true);

 private:
  void ShowArrow();
};

}  // namespace rb
