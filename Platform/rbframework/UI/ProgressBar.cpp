/*
 * Holds value and maximum itself and passes them to Qt's bar after clamping.
 */
#include "ProgressBar.h"

#include "Window.h"

namespace rb {

ProgressBar::ProgressBar(rb::Window& window, const ControlPlace& place, int maximum)
    : QProgressBar(&window.Content()), Control(*this, window, place), mMaximum(std::max(0, maximum)) {
  setTextVisible(false);
  setRange(0, mMaximum);
  setValue(0);
}

void ProgressBar::SetValue(int v) {
  mValue = std::clamp(v, 0, mMaximum);
  setValue(mValue);
}

void ProgressBar::SetMaximum(int maximum) {
  mMaximum = std::max(0, maximum);
  setRange(0, mMaximum);
  // Clamps again under the new maximum: value 80 with maximum 50 becomes 50.
  SetValue(mValue);
}

}  // namespace rb
