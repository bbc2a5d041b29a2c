/*
 * Sends one blocking Notify call over D-Bus and turns the server's reply into the success flag.
 */
#include "VTSKLDesktopNotice.h"

#include <QDBusInterface>
#include <QDBusReply>
#include <QVariantMap>

bool VTSKLDesktopNotice::post(const QString& title, const QString& message, const QDBusConnection& bus) {
    if (!bus.isConnected()) return false;
    QDBusInterface server(QStringLiteral("org.freedesktop.Notifications"),
                          QStringLiteral("/org/freedesktop/Notifications"),
                          QStringLiteral("org.freedesktop.Notifications"), bus);
    // The server's own time-out (-1); the text is plain, never markup.
    const QDBusReply<uint> id =
        server.call(QStringLiteral("Notify"), QStringLiteral("skerrylink"), 0u, QStringLiteral("dialog-information"),
                    title, message.toHtmlEscaped(), QStringList{}, QVariantMap{}, -1);
    // Notify answers with the new notice's id. An error reply or one of another type makes the
    // reply invalid, so the result is false.
    return id.isValid();
}
