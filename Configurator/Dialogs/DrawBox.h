#pragma once
// A text shown in a label that is moved and sized to a given box.
#include <QString>
#include <cstdint>

namespace rb {
class StaticText;
}

class DrawBox {
  public:
    DrawBox(const QString& text, rb::StaticText* box) : text(text), myBox(box) {}

    void ShowBox();

    QString text;
    rb::StaticText* myBox;
    int32_t iX = 0;
    int32_t iY = 0;
    int32_t iWidth = 0;
    int32_t iHeight = 0;
};
