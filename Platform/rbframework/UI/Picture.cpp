/*
 * Wraps a QImage that the drawing methods change in place. Transparency is a mode applied when
 * Shown makes a pixmap, so the stored pixels stay as drawn.
 */
#include "Picture.h"

#include <QBitmap>
#include <QImageReader>
#include <QPainter>

namespace rb {

// Sizes below 1 are raised to 1, because a QImage without area is null and cannot be painted on: 0
// by 20 becomes 1 by 20.
Picture::Picture(int width, int height, int depth)
    : mImage(std::max(1, width), std::max(1, height), depth == 16 ? QImage::Format_RGB16 : QImage::Format_ARGB32) {
  mImage.fill(Qt::white);
}

Picture::Picture(QImage image) : mImage(std::move(image)) {}

std::shared_ptr<Picture> Picture::Open(const QString& path) {
  QImageReader reader(path);
  QImage image = reader.read();
  if (image.isNull()) return nullptr;
  return std::make_shared<Picture>(std::move(image));
}

void Picture::Fill(const QColor& colour) { mImage.fill(colour); }

void Picture::FillRect(const QColor& colour, int x, int y, int width, int height) {
  QPainter painter(&mImage);
  painter.fillRect(x, y, width, height, colour);
}

void Picture::DrawPicture(const Picture& source, int x, int y, int width, int height) {
  QPainter painter(&mImage);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRect(x, y, width, height), source.mImage);
}

QPixmap Picture::Shown() const {
  QPixmap pixmap = QPixmap::fromImage(mImage);
  // The mask takes exact white; a near-white pixel stays opaque.
  if (mTransparent == 1) pixmap.setMask(pixmap.createMaskFromColor(Qt::white, Qt::MaskInColor));
  return pixmap;
}

}  // namespace rb
