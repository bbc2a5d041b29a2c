/*
 * Turns clicks, Return, Escape and Push into one path: click(), whose signal dispatches Action if
 * one is set.
 */
#include "PushButton.h"

#include <QShortcut>

#include "Application.h"
#include "Window.h"

namespace rb {

PushButton::PushButton(rb::Window& window, const ControlPlace& place, const QString& caption)
    : QPushButton(&window.Content()), Control(*this, window, place) {
  SetCaption(caption);
  connect(this, &QPushButton::clicked, this, [this] {
    if (Action) Application::Dispatch(Action);
  });
}

void PushButton::SetCaption(const QString& caption) {
  mCaption = caption;
  setText(PlainCaption(caption));
}

void PushButton::SetDefault(bool on) {
  setDefault(on);
  KeyFor(Qt::Key_Return, mReturn)->setEnabled(on);
}

void PushButton::SetCancel(bool on) {
  mCancel = on;
  KeyFor(Qt::Key_Escape, mEscape)->setEnabled(on);
}

// Makes the shortcut on first use and stores it through the reference in the caller's field, so
// later calls switch the same one on or off. The window is its parent, which lets the key work
// wherever the focus is in that window.
QShortcut* PushButton::KeyFor(Qt::Key key, QShortcut*& shortcut) {
  if (!shortcut) {
    shortcut = new QShortcut(QKeySequence(key), &Window(), nullptr, nullptr, Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] {
      if (isEnabled() && isVisible()) click();
    });
  }
  return shortcut;
}

void PushButton::Push() {
  if (isEnabled()) click();
}

}  // namespace rb
