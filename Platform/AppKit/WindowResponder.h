#pragma once
// The one place where sheets and alert windows are put on screen. The screen responder shows
// them for a person; tests install a ScriptedWindowResponder that shows them the same way,
// records them and answers them, so that no test waits for a person.
#include "ResponderSlot.h"

class QWidget;

namespace appkit {

class WindowResponder {
  public:
    virtual ~WindowResponder() = default;
    // Shows `sheet` modal to `parent` only, at the top centre of the parent; returns at once.
    virtual void presentSheet(QWidget& sheet, QWidget& parent) = 0;
    // Shows `window` centred on its screen, in front even when the program is not active.
    virtual void presentWindow(QWidget& window) = 0;

    static WindowResponder& current();
};

class ScreenWindowResponder : public WindowResponder {
  public:
    void presentSheet(QWidget& sheet, QWidget& parent) override;
    void presentWindow(QWidget& window) override;
};

using WindowResponderSlot = ResponderSlot<WindowResponder, ScreenWindowResponder>;

inline WindowResponder& WindowResponder::current() { return WindowResponderSlot::current(); }

}  // namespace appkit
