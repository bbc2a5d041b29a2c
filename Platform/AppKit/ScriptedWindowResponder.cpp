/*
 * Shows each window through the base class, notes its name, then runs the oldest waiting step on
 * it, so steps answer windows in the order they were added.
 */
#include "ScriptedWindowResponder.h"

#include <QWidget>

namespace appkit {

void ScriptedWindowResponder::presentSheet(QWidget& sheet, QWidget& parent) {
    ScreenWindowResponder::presentSheet(sheet, parent);
    sheets_ << sheet.objectName();
    runNextStep(sheet);
}

void ScriptedWindowResponder::presentWindow(QWidget& window) {
    ScreenWindowResponder::presentWindow(window);
    windows_ << window.objectName();
    runNextStep(window);
}

void ScriptedWindowResponder::runNextStep(QWidget& shown) {
    if (steps_.empty()) return;
    auto step = std::move(steps_.front());
    // Removed before it runs: a step that opens another window comes back here and must find the
    // next step.
    steps_.pop_front();
    step(shown);
}

}  // namespace appkit
