#pragma once
// Progress bar: Value from 0 to Maximum; Maximum 0 shows a busy bar.
#include <QProgressBar>
#include "Control.h"

namespace rb {

class ProgressBar : public QProgressBar, public Control {
  Q_OBJECT
 public:
  ProgressBar(rb::Window& window, const ControlPlace& place, int maximum = 100);
  int Value() const { return mValue; }
  // Values are kept within 0..Maximum.
  void SetValue(int v);
  int Maximum() const { return mMaximum; }
  void SetMaximum(int maximum);

 private:
  int mValue = 0;
  int mMaximum;
};

}  // namespace rb
