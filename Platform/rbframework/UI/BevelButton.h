/*
 * Combines a Qt tool button with the framework's Control, keeping caption and icon itself for its
 * own painting.
 */
#pragma once
// Bevel button: caption and icon picture, Action on a click.
#include <QToolButton>
#include <memory>
#include "Control.h"

namespace rb {

class Picture;

class BevelButton : public QToolButton, public Control {
  Q_OBJECT
 public:
  BevelButton(rb::Window& window, const ControlPlace& place, const QString& caption = {});

  QString Caption() const { return mCaption; }
  void SetCaption(const QString& caption);
  std::shared_ptr<Picture> Icon() const { return mIcon; }
  void SetIcon(std::shared_ptr<Picture> icon);
  void Push();

  // Looked up at each click, so it may be set or replaced after construction; empty means nothing
  // happens.
  std::function<void()> Action;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QString mCaption;
  std::shared_ptr<Picture> mIcon;
};

}  // namespace rb
