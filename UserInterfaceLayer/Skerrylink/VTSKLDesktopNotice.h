#pragma once
// A notice on the desktop's notification server (org.freedesktop.Notifications on the session bus):
// a title and a text, no buttons, gone after the server's usual time.
#include <QDBusConnection>
#include <QString>

namespace VTSKLDesktopNotice {
// False when the bus is not there or has no notification server.
bool post(const QString& title, const QString& message, const QDBusConnection& bus = QDBusConnection::sessionBus());
}  // namespace VTSKLDesktopNotice
