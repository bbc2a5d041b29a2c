#pragma once
// The kit's PIN path: the user is asked for the SIM PIN in a window on the main window, on the
// main thread, while the operation's worker waits for the answer.
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace gsmkit {

class GsmOperation;

// The window the requests attach to; null: the kit asks nobody.
void setPinWindow(QWidget* window);
// Told on the main thread when a request opens (true) and when it closes (false).
void setPinListener(std::function<void(bool asking)> listener);

// The PIN the user typed (4 to 8 digits), or none when they cancelled or no window is set.
// `refused` says that the SIM refused the PIN sent before. When the operation is terminated
// meanwhile the window closes and Terminated is thrown.
std::optional<QString> askUserForPin(GsmOperation& operation, bool refused);

}  // namespace gsmkit
