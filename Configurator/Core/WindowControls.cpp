/*
 * Looks for an open window by name first and falls back on a registered accessor, which may build
 * the window. The accessor table is shared by the whole program.
 */
#include "WindowControls.h"

#include <QHash>

namespace WindowControls {

namespace {
QHash<QString, std::function<rb::Window&()>>& accessors() {
    static QHash<QString, std::function<rb::Window&()>> table;
    return table;
}
}  // namespace

void provide(const QString& windowName, std::function<rb::Window&()> accessor) {
    // A second accessor for the same name replaces the first.
    accessors().insert(windowName, std::move(accessor));
}

void reset() { accessors().clear(); }

rb::Window* find(const QString& windowName) {
    for (rb::Window* window : rb::Window::All())
        if (window->Name() == windowName && !window->Closed()) return window;
    return nullptr;
}

rb::Window* get(const QString& windowName) {
    if (rb::Window* window = find(windowName)) return window;
    const auto accessor = accessors().constFind(windowName);
    return accessor == accessors().constEnd() ? nullptr : &(*accessor)();
}

}  // namespace WindowControls
