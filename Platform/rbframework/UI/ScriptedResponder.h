#pragma once
// Answers modal questions from a script, for tests: records every text and
// window, answers dialogs from a queue, and runs a scripted step on a window shown
// modally (then hides it, if the step did not). Installs itself while it lives.
#include <QStringList>
#include <deque>
#include <functional>
#include "ModalResponder.h"
#include "ResponderSlot.h"
#include "ScreenResponder.h"

namespace rb {

class ScriptedResponder : public ModalResponder {
 public:
  ScriptedResponder() : mInstallation(this) {}

  void Message(const QString& text) override;
  DialogButton Dialog(const MessageDialogSpec& spec) override;
  void RunModal(Window& window) override;

  // Answers for the next dialogs, in order; with none left, Action.
  void AnswerDialog(DialogButton button) { mAnswers.push_back(button); }
  // Steps for the next windows shown modally, in order; with none left the
  // window is hidden at once.
  void OnModal(std::function<void(Window&)> step) { mSteps.push_back(std::move(step)); }

  // Texts of message boxes and dialog messages, in order shown.
  const QStringList& Messages() const { return mMessages; }
  const std::deque<MessageDialogSpec>& Dialogs() const { return mDialogs; }
  // Names of the windows shown modally, in order.
  const QStringList& ModalWindows() const { return mModalWindows; }

 private:
  ResponderSlot<ModalResponder, ScreenResponder>::Installation mInstallation;
  QStringList mMessages;
  std::deque<MessageDialogSpec> mDialogs;
  QStringList mModalWindows;
  std::deque<DialogButton> mAnswers;
  std::deque<std::function<void(Window&)>> mSteps;
};

}  // namespace rb
