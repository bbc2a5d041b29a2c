#pragma once
// A picture drawn as the backdrop of a canvas, optionally resizing the canvas to the
// picture or to a cut size.
#include <QString>
#include <cstdint>
#include <memory>

namespace rb {
class Canvas;
class Picture;
}  // namespace rb

class DrawIcon {
  public:
    DrawIcon(std::shared_ptr<rb::Picture> picture, rb::Canvas* canvas);
    // Opens the file of the classic path as a picture; with no file item, keeps neither
    // picture nor canvas.
    DrawIcon(const QString& fileName, rb::Canvas* canvas);

    void ShowIcon();

    bool AutoScaleFrame = false;
    bool AutoscaleImage = false;
    bool cut = false;
    int32_t cut_width = 0;
    int32_t cut_heigth = 0;

  private:
    std::shared_ptr<rb::Picture> mPicture;
    rb::Canvas* mCanvas = nullptr;
};
