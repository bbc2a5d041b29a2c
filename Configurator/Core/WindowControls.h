#pragma once
// Reaches the configurator's windows and their controls by name, so this folder can use
// windows that other folders own. The owner of a window registers its accessor; a window
// reached through get() is then made on first use, as the window's own accessor does.
#include "Window.h"

#include <QString>
#include <functional>

namespace WindowControls {

// Registers the accessor of a window (it returns the one instance, making it if needed).
void provide(const QString& windowName, std::function<rb::Window&()> accessor);
// Forgets every accessor (for tests).
void reset();

// The open window of that name, or nullptr; makes nothing.
rb::Window* find(const QString& windowName);
// The open window, or the one its accessor makes; nullptr without either.
rb::Window* get(const QString& windowName);

// The control of that name (and array index) in the window get() gives, or nullptr.
template <class T>
T* control(const QString& windowName, const QString& controlName, int index = -1) {
    rb::Window* window = get(windowName);
    return window ? window->Find<T>(controlName, index) : nullptr;
}

}  // namespace WindowControls
