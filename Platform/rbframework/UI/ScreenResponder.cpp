/*
 * Answers modal questions with nested event loops, so each call returns after the user has
 * finished. Messages and dialogs use a QMessageBox on the stack. RunModal shows the given window
 * and waits in a loop of its own, which ends when the window is hidden or destroyed.
 */
#include "ScreenResponder.h"

#include <QEvent>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include "Control.h"
#include "Window.h"

namespace rb {

namespace {

// Ends a modal loop when its window is hidden or destroyed.
class ModalEnd : public QObject {
 public:
  explicit ModalEnd(QEventLoop& loop) : mLoop(loop) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Hide) mLoop.quit();
    // Passes the event on, so the window still handles its own hiding.
    return QObject::eventFilter(watched, e);
  }

 private:
  QEventLoop& mLoop;
};

}  // namespace

void ScreenResponder::Message(const QString& text) {
  QMessageBox box;
  box.setTextFormat(Qt::PlainText);
  box.setText(LfLineEnds(text));
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
}

DialogButton ScreenResponder::Dialog(const MessageDialogSpec& spec) {
  QMessageBox box;
  box.setTextFormat(Qt::PlainText);
  box.setIcon(spec.caution ? QMessageBox::Warning : QMessageBox::Information);
  // The informative label guesses rich text; keep everything in the plain one.
  box.setText(
      LfLineEnds(spec.explanation.isEmpty() ? spec.message : spec.message + QStringLiteral("\n\n") + spec.explanation));
  QPushButton* action = box.addButton(PlainCaption(spec.actionCaption), QMessageBox::AcceptRole);
  QPushButton* alternate = spec.alternateCaption.isEmpty()
                               ? nullptr
                               : box.addButton(PlainCaption(spec.alternateCaption), QMessageBox::DestructiveRole);
  QPushButton* cancel =
      spec.cancelCaption.isEmpty() ? nullptr : box.addButton(PlainCaption(spec.cancelCaption), QMessageBox::RejectRole);
  box.setDefaultButton(action);
  box.exec();
  QAbstractButton* pressed = box.clickedButton();
  // clickedButton may be null, and so may an absent button's pointer; without the null checks,
  // such a dialog would match a button it never had.
  if (alternate && pressed == alternate) return DialogButton::Alternate;
  if (cancel && pressed == cancel) return DialogButton::Cancel;
  return DialogButton::Action;
}

void ScreenResponder::RunModal(Window& window) {
  // Qt takes a new modality only when the window is shown again.
  if (window.isVisible()) window.setVisible(false);
  window.setWindowModality(Qt::ApplicationModal);
  // Code run in the loop may destroy the window; the guard then turns null and the clean-up below
  // is skipped.
  QPointer<Window> guard(&window);
  QEventLoop loop;
  ModalEnd end(loop);
  window.installEventFilter(&end);
  // Destruction need not send a Hide event to the filter, so it ends the loop separately.
  QObject::connect(&window, &QObject::destroyed, &loop, &QEventLoop::quit);
  window.Show();
  // If Show already led to the window being hidden, the quit came before the loop began and had no
  // effect; entering it now would wait for a Hide that may not come.
  if (window.isVisible()) loop.exec(QEventLoop::DialogExec);
  if (guard) {
    guard->removeEventFilter(&end);
    guard->setWindowModality(Qt::NonModal);
  }
}

}  // namespace rb
