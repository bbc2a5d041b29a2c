#pragma once
// Display information: the screens the window system reports.
#include <optional>

namespace mbs {

struct DisplayMode {
    int width = 0;
    int height = 0;
};

class DisplayMBS {
  public:
    // False when no window system connection is there to ask (no GUI application).
    static bool Available();
    static int DisplayCount();
    // The current resolution of display `index` (0 is the main display); none if absent.
    static std::optional<DisplayMode> CurrentMode(int index);
};

}  // namespace mbs
