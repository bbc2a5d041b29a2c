#pragma once
// The framework's message box and message dialog, through the modal responder.
#include <QString>
#include "ModalResponder.h"

namespace rb {

// Shows the text (plain) in a modal box with one button.
void MsgBox(const QString& text);

// A message dialog: set the captions, then ShowModal returns the button pressed.
class MessageDialog {
 public:
  MessageDialogSpec spec;
  DialogButton ShowModal() const { return ModalResponder::Current().Dialog(spec); }
};

}  // namespace rb
