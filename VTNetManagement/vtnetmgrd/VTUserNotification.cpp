/*
 * Puts one notification on the session bus and turns whatever ends it into a single callback.
 * show() subscribes to the server's signals, sends Notify and keeps the id it gets back; the two
 * slots compare a signal's id with that one, and a timer runs beside them. These paths meet in
 * respond(), which lets only the first one through. Signals and timer need a running Qt event loop
 * once show() has returned true.
 */
#include "VTUserNotification.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QVariantMap>

namespace {

const char* const kService = "org.freedesktop.Notifications";
const char* const kPath = "/org/freedesktop/Notifications";
const char* const kInterface = "org.freedesktop.Notifications";
const char* const kAlternateKey = "alternate";

}  // namespace

VTUserNotification::VTUserNotification(QString header, QString message, QString defaultButton, QString alternateButton,
                                       int timeoutSeconds, Callback callback)
    : header_(std::move(header)),
      message_(std::move(message)),
      defaultButton_(std::move(defaultButton)),
      alternateButton_(std::move(alternateButton)),
      timeoutSeconds_(timeoutSeconds),
      callback_(std::move(callback)) {
    expiry_.setSingleShot(true);
    connect(&expiry_, &QTimer::timeout, this, [this] { respond(TimedOut); });
}

bool VTUserNotification::show() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    // Both subscriptions come before Notify is sent, so an answer given at once is not missed.
    bus.connect(kService, kPath, kInterface, "ActionInvoked", this, SLOT(actionInvoked(uint, QString)));
    bus.connect(kService, kPath, kInterface, "NotificationClosed", this, SLOT(notificationClosed(uint, uint)));
    QDBusInterface server(kService, kPath, kInterface, bus);
    // A caution: critical urgency, which servers keep up until it is answered or expires.
    const QVariantMap hints{{"urgency", QVariant::fromValue(uchar(2))}};
    // The 0 asks for a new notification instead of replacing one. The actions alternate key and
    // label, and the time goes out in milliseconds: 60 s becomes 60000.
    const QDBusReply<uint> id = server.call(
        "Notify", QStringLiteral("skerrylink"), 0u, QStringLiteral("dialog-warning"), header_, message_,
        QStringList{"default", defaultButton_, kAlternateKey, alternateButton_}, hints, timeoutSeconds_ * 1000);
    if (!id.isValid()) return false;
    id_ = id.value();
    // Not every server ends its notifications on time: the time-out is ours as well.
    expiry_.start(timeoutSeconds_ * 1000);
    return true;
}

void VTUserNotification::actionInvoked(uint id, const QString& key) {
    if (id == id_) respond(key == kAlternateKey ? AlternateResponse : DefaultResponse);
}

void VTUserNotification::notificationClosed(uint id, uint reason) {
    // Reason 1: it expired; the others (dismissed, closed, undefined) answer like the default button.
    if (id == id_) respond(reason == 1 ? TimedOut : DefaultResponse);
}

void VTUserNotification::respond(Response response) {
    // A server may close a notification after its button was pressed. Without this check
    // "alternate" would report AlternateResponse and then DefaultResponse as well.
    if (answered_) return;
    answered_ = true;
    expiry_.stop();
    callback_(response);
}
