/*
 * Answers screen queries from Qt's screen list, checking for a GUI application first because that
 * list needs one.
 */
#include "DisplayMBS.h"

#include <QGuiApplication>
#include <QScreen>

namespace mbs {

// The cast gives null both without an application and with a plain QCoreApplication.
bool DisplayMBS::Available() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

int DisplayMBS::DisplayCount() { return Available() ? int(QGuiApplication::screens().size()) : 0; }

std::optional<DisplayMode> DisplayMBS::CurrentMode(int index) {
    if (!Available()) return std::nullopt;
    const auto screens = QGuiApplication::screens();
    // Valid indexes run from 0 to the count minus one.
    if (index < 0 || index >= screens.size()) return std::nullopt;
    const QSize size = screens.at(index)->size();
    return DisplayMode{size.width(), size.height()};
}

}  // namespace mbs
