/*
 * Records what it is asked and takes answers and steps from the front of two queues, without
 * waiting for a user.
 */
#include "ScriptedResponder.h"

#include <QPointer>

#include "Window.h"

namespace rb {

void ScriptedResponder::Message(const QString& text) { mMessages << text; }

DialogButton ScriptedResponder::Dialog(const MessageDialogSpec& spec) {
  mMessages << spec.message;
  mDialogs.push_back(spec);
  if (mAnswers.empty()) return DialogButton::Action;
  const DialogButton answer = mAnswers.front();
  mAnswers.pop_front();
  return answer;
}

void ScriptedResponder::RunModal(Window& window) {
  mModalWindows << window.Name();
  QPointer<Window> guard(&window);
  window.Show();
  if (!mSteps.empty()) {
    auto step = std::move(mSteps.front());
    // Taken off the queue before it runs, so a step that opens another modal window gets the next
    // step there.
    mSteps.pop_front();
    step(window);
  }
  if (guard && !guard->Closed()) guard->Hide();
}

}  // namespace rb
