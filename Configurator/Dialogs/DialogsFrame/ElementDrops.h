#pragma once
// The window-wide layout pass: applies every control's rule set in the order added,
// measures how far the placed controls reach right and down, and sizes the window to that
// extent plus its margins (it may shrink).
#include "Drops.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace rb {
class Window;
}

class ElementDrops {
  public:
    explicit ElementDrops(rb::Window* window);

    void addDrops(std::shared_ptr<Drops> drops);
    // A missing rule set, placed control or (with ExpandWindow) window raises
    // rb::NilObjectException; the window keeps its size then.
    void arrange();

    std::vector<std::shared_ptr<Drops>> ListOf;
    rb::Window* myWindow;
    int32_t xMax = 0;
    int32_t yMax = 0;
    bool ExpandWindow = true;
    int32_t offsetX = 20;
    int32_t offsetY = 20;
};
