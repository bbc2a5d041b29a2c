#pragma once
// Answers modal questions with real modal dialogs on screen.
#include "ModalResponder.h"

namespace rb {

class ScreenResponder : public ModalResponder {
 public:
  void Message(const QString& text) override;
  DialogButton Dialog(const MessageDialogSpec& spec) override;
  void RunModal(Window& window) override;
};

}  // namespace rb
