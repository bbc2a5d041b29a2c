#pragma once
// Canvas: draws its backdrop picture at its top-left corner, then the Paint
// handler; MouseDown (coordinates inside the canvas) returns true when
// it took the click. Controls may sit on it. ImageWell shows its picture centred.
#include <QWidget>
#include <memory>
#include "Control.h"

class QPainter;

namespace rb {

class Picture;

class Canvas : public QWidget, public Control {
  Q_OBJECT
 public:
  Canvas(rb::Window& window, const ControlPlace& place);

  std::shared_ptr<Picture> Backdrop() const { return mBackdrop; }
  void SetBackdrop(std::shared_ptr<Picture> picture);
  // Centre the backdrop instead of placing it at the corner (image well).
  void SetCentred(bool on);

  std::function<void(QPainter&)> Paint;
  std::function<bool(int x, int y)> MouseDown;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  std::shared_ptr<Picture> mBackdrop;
  bool mCentred = false;
};

class ImageWell : public Canvas {
  Q_OBJECT
 public:
  ImageWell(rb::Window& window, const ControlPlace& place);
  std::shared_ptr<Picture> Image() const { return Backdrop(); }
  void SetImage(std::shared_ptr<Picture> picture) { SetBackdrop(std::move(picture)); }
};

}  // namespace rb
