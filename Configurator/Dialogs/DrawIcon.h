#pragma once
// A picture drawn as the backdrop of a canvas, unscaled from its top left corner. Before
// it is shown, the canvas can take the picture's size or be cut to a given size.
#include <QString>
#include <cstdint>
#include <memory>

namespace rb {
class Canvas;
class Picture;
}  // namespace rb

class DrawIcon {
  public:
    // Opens the file of the classic path as a picture; with no file item, keeps neither
    // picture nor canvas.
    DrawIcon(const QString& fileName, rb::Canvas* canvas);
    DrawIcon(std::shared_ptr<rb::Picture> picture, rb::Canvas* canvas);

    // The canvas takes the picture's size (AutoScaleFrame, with canvas and picture).
    void scaleframe();
    // The picture is always shown at its own size: nothing to do.
    void scaleImage();
    // Frame, scaling and cut as their switches say, then the picture as the backdrop.
    void ShowIcon();
    // The canvas takes the cut size (cut, with a canvas; no picture is needed).
    void cutimage();
    static bool int2bool(int32_t value) { return value != 0; }

    bool AutoscaleImage = false;
    bool cut = false;
    int32_t cut_width = 0;
    int32_t cut_heigth = 0;
    bool AutoScaleFrame = false;
    std::shared_ptr<rb::Picture> mypicture;
    rb::Canvas* mycavas = nullptr;
};
