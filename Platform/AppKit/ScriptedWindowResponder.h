#pragma once
// For tests: shows sheets and alert windows as the screen responder does, records the name of
// each (its objectName), then runs the next scripted answer on it (none left: it stays open for
// the test to answer). Installs itself while it lives.
#include <QStringList>
#include <deque>
#include <functional>

#include "WindowResponder.h"

namespace appkit {

class ScriptedWindowResponder : public ScreenWindowResponder {
  public:
    ScriptedWindowResponder() : installation_(this) {}

    void presentSheet(QWidget& sheet, QWidget& parent) override;
    void presentWindow(QWidget& window) override;

    void answer(std::function<void(QWidget&)> step) { steps_.push_back(std::move(step)); }
    const QStringList& sheets() const { return sheets_; }
    const QStringList& windows() const { return windows_; }

  private:
    void runNextStep(QWidget& shown);
    WindowResponderSlot::Installation installation_;
    QStringList sheets_;
    QStringList windows_;
    std::deque<std::function<void(QWidget&)>> steps_;
};

}  // namespace appkit
