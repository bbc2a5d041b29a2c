#pragma once
// Group box: a frame with an optional caption; controls may sit in it.
#include <QGroupBox>
#include "Control.h"

namespace rb {

class GroupBox : public QGroupBox, public Control {
  Q_OBJECT
 public:
  GroupBox(rb::Window& window, const ControlPlace& place, const QString& caption = {});
  QString Caption() const { return mCaption; }
  void SetCaption(const QString& caption);

 private:
  QString mCaption;
};

}  // namespace rb
