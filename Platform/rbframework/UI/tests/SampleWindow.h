#pragma once
// A small window built from a table of controls with names and rectangles.
#include <QRect>
#include <vector>

#include "Controls.h"
#include "Window.h"

namespace rbtest {

// clang-format off
enum class Kind {
  Label, Push, Bevel, Check, Radio, Popup, List, Edit, Masked, MultiLine,
  Triangle, Tab, Group, Canvas, Progress, Arrows, Line, Timer
};
// clang-format on

struct ControlRow {
  Kind kind;
  const char* name;
  QRect bounds;
  int index = -1;
  const char* container = nullptr;  // name of the holding control
  int page = -1;
  const char* text = "";
};

// Rows in creation order; a container comes before what it holds.
const std::vector<ControlRow>& SampleRows();

class SampleWindow : public rb::Window {
  Q_OBJECT
 public:
  SampleWindow();
  int opens = 0;
  int activations = 0;
  std::vector<QString> events;

 protected:
  void Event_Open() override;
  void Event_Activate() override;
  bool Event_CancelClose(bool quitting) override;
  void Event_Close() override;
};

}  // namespace rbtest
