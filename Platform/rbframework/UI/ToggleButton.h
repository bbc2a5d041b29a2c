#pragma once
// What check boxes, radio buttons and disclosure triangles share: a caption, a
// two-state Value, and Action on a change of it by the user or from code.
#include <QString>
#include <functional>
#include "Control.h"

class QAbstractButton;

namespace rb {

class ToggleButton : public Control {
 public:
  QString Caption() const { return mCaption; }
  void SetCaption(const QString& caption);
  bool Value() const;
  // Runs Action when the value changes. A radio button runs it only when it
  // becomes chosen; clearing it leaves its group with none chosen.
  void SetValue(bool value);

  std::function<void()> Action;

 protected:
  // actOnClear: whether a change to false runs Action (not for radio buttons).
  ToggleButton(QAbstractButton& self, rb::Window& window, const ControlPlace& place, const QString& caption,
               bool actOnClear);

 private:
  QAbstractButton& mButton;
  QString mCaption;
  bool mActOnClear;
  bool mFromCode = false;
};

}  // namespace rb
