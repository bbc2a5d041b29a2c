#pragma once
// The main window and its controls by name for the modules that lay it out; a window or
// control that is not there is a programming error and raises the nil-object error.
#include "RuntimeExceptions.h"
#include "WindowControls.h"

namespace MainWindowControls {

// The main window's three Connect buttons.
inline constexpr const char* kConnectButtons[] = {"PushButtonConnectLow", "bevelButtonQVConnectLow",
                                                  "PushButtonConnectHigh"};

inline rb::Window& window() {
    rb::Window* main = WindowControls::get(QStringLiteral("Fenster6"));
    if (!main) throw rb::NilObjectException(QStringLiteral("Fenster6"));
    return *main;
}

template <class T>
T& control(const QString& name, int index = -1) {
    T* found = window().Find<T>(name, index);
    if (!found) throw rb::NilObjectException(name);
    return *found;
}

}  // namespace MainWindowControls
