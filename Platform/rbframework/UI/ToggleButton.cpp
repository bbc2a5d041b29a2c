/*
 * Keeps a Qt button's checked state and Value as one, and raises Action either from the toggled
 * signal (user) or at the end of SetValue (code). mFromCode mutes the signal during SetValue, so
 * one change runs Action once.
 */
#include "ToggleButton.h"

#include <QAbstractButton>
#include <QButtonGroup>

namespace rb {

ToggleButton::ToggleButton(QAbstractButton& self, rb::Window& window, const ControlPlace& place, const QString& caption,
                           bool actOnClear)
    : Control(self, window, place), mButton(self), mActOnClear(actOnClear) {
  self.setCheckable(true);
  SetCaption(caption);
  QObject::connect(&self, &QAbstractButton::toggled, &self, [this](bool on) {
    // A radio button replaced by another toggles off with its own mFromCode still false;
    // mActOnClear is what keeps it silent.
    if (!mFromCode && (on || mActOnClear)) Raise(Action, true);
  });
}

void ToggleButton::SetCaption(const QString& caption) {
  mCaption = caption;
  mButton.setText(PlainCaption(caption));
}

bool ToggleButton::Value() const { return mButton.isChecked(); }

void ToggleButton::SetValue(bool value) {
  if (value == mButton.isChecked()) return;
  mFromCode = true;
  // An exclusive group keeps one button on; clearing needs it lifted briefly.
  QButtonGroup* group = value ? nullptr : mButton.group();
  if (group) group->setExclusive(false);
  mButton.setChecked(value);
  if (group) group->setExclusive(true);
  mFromCode = false;
  // Raised last, so a handler that throws leaves the new value in place.
  if (value || mActOnClear) Raise(Action, false);
}

}  // namespace rb
