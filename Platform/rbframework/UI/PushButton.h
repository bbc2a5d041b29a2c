#pragma once
// Push button: caption, default and cancel button, Action on a click.
#include <QPushButton>

class QShortcut;
#include "Control.h"

namespace rb {

class PushButton : public QPushButton, public Control {
  Q_OBJECT
 public:
  PushButton(rb::Window& window, const ControlPlace& place, const QString& caption = {});

  QString Caption() const { return mCaption; }
  void SetCaption(const QString& caption);
  // The default button answers Return, the cancel button Escape.
  bool Default() const { return isDefault(); }
  void SetDefault(bool on);
  bool Cancel() const { return mCancel; }
  void SetCancel(bool on);
  // Clicks the button as the user does: Action runs when the button is enabled.
  void Push();

  std::function<void()> Action;

 private:
  // A key of the window that pushes this button while it is shown and enabled.
  QShortcut* KeyFor(Qt::Key key, QShortcut*& shortcut);

  QString mCaption;
  bool mCancel = false;
  QShortcut* mReturn = nullptr;
  QShortcut* mEscape = nullptr;
};

}  // namespace rb
