#pragma once
// Chasing arrows: the busy indicator, two arrows chasing each other round a circle.
#include <QWidget>
#include "Control.h"

namespace rb {

class ChasingArrows : public QWidget, public Control {
  Q_OBJECT
 public:
  ChasingArrows(rb::Window& window, const ControlPlace& place);

 protected:
  void paintEvent(QPaintEvent* e) override;
};

}  // namespace rb
