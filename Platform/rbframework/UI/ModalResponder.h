#pragma once
// The one place where modal questions are answered: message boxes, message
// dialogs and windows shown modally. On screen a real modal dialog; in tests a
// ScriptedResponder answers at once, so no test blocks.
#include <QString>

namespace rb {

class Window;

// A message dialog with a caution icon and up to three buttons.
struct MessageDialogSpec {
  QString message;
  QString explanation;
  QString actionCaption = QStringLiteral("OK");
  QString alternateCaption;  // empty = no alternate button
  QString cancelCaption;     // empty = no cancel button
  bool caution = true;
};

enum class DialogButton { Action = 1, Alternate = 2, Cancel = 3 };

class ModalResponder {
 public:
  virtual ~ModalResponder() = default;
  // Shows one text with one button; returns when it is dismissed.
  virtual void Message(const QString& text) = 0;
  // Returns the button pressed; closing the dialog otherwise counts as Action.
  virtual DialogButton Dialog(const MessageDialogSpec& spec) = 0;
  // Shows the window modally; returns when it is hidden or closed.
  virtual void RunModal(Window& window) = 0;

  // The responder in use (the screen responder unless one is installed).
  static ModalResponder& Current();
  // Installs a responder (not owned); nullptr restores the screen responder.
  static void Install(ModalResponder* responder);
  // The installed responder, or nullptr when the screen responder is in use.
  static ModalResponder* Installed();
};

}  // namespace rb
