#pragma once
// A picture: loaded from a file or new of a size; filled, drawn on, drawn scaled.
// Transparent 1 makes white pixels transparent where the picture is shown.
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <memory>

namespace rb {

class Picture {
 public:
  // A new picture, white; depth 16 or 32 (other values are taken as 32).
  Picture(int width, int height, int depth = 32);
  explicit Picture(QImage image);

  // The picture in the file, or nullptr when it is missing or no picture.
  static std::shared_ptr<Picture> Open(const QString& path);

  int Width() const { return mImage.width(); }
  int Height() const { return mImage.height(); }
  int Depth() const { return mImage.depth(); }
  int Transparent() const { return mTransparent; }
  void SetTransparent(int mode) { mTransparent = mode; }

  void Fill(const QColor& colour);
  void FillRect(const QColor& colour, int x, int y, int width, int height);
  // Draws `source` into the rectangle, scaled to fit it.
  void DrawPicture(const Picture& source, int x, int y, int width, int height);

  const QImage& Image() const { return mImage; }
  // The picture as shown: white made transparent when Transparent is 1.
  QPixmap Shown() const;

 private:
  QImage mImage;
  int mTransparent = 0;
};

}  // namespace rb
