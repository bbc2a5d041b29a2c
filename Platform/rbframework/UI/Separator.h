#pragma once
// Separator line: horizontal when wider than high, else vertical.
#include <QFrame>
#include "Control.h"

namespace rb {

class Separator : public QFrame, public Control {
  Q_OBJECT
 public:
  Separator(rb::Window& window, const ControlPlace& place);
};

}  // namespace rb
