/*
 * Carries notifications between programs over the D-Bus session bus. postNotification only sends
 * the signal and calls no observer itself; the subscription made in the constructor leads arriving
 * signals to received, which calls the matching handlers. Local observers are thus served in the
 * same way as those of other programs.
 */
#include "DistributedNotificationCenter.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <vector>

namespace fnd {

DistributedNotificationCenter& DistributedNotificationCenter::defaultCenter() {
    // Never deleted, so references to it stay valid while the program exits.
    static DistributedNotificationCenter* center = new DistributedNotificationCenter;
    return *center;
}

DistributedNotificationCenter::DistributedNotificationCenter() {
    // The empty service name accepts the signal from any sender.
    QDBusConnection::sessionBus().connect(QString(), kPath, kInterface, "Notification", this,
                                          SLOT(received(QString, QString)));
}

int DistributedNotificationCenter::addObserver(const QString& name, const QString& object, Handler handler) {
    // Ids only grow, so one removed during a delivery cannot come to mean a newer observer.
    observations_[nextId_] = {name, object, std::move(handler)};
    return nextId_++;
}

void DistributedNotificationCenter::removeObserver(int id) { observations_.erase(id); }

bool DistributedNotificationCenter::postNotification(const QString& name, const QString& object) {
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, "Notification");
    signal << name << object;
    // True means that the message was queued, not that anyone received it.
    return QDBusConnection::sessionBus().send(signal);
}

void DistributedNotificationCenter::received(const QString& name, const QString& object) {
    // A handler may add or remove observations: call those that matched when the signal came.
    std::vector<int> matching;
    for (const auto& [id, o] : observations_)
        if ((o.name.isEmpty() || o.name == name) && (o.object.isEmpty() || o.object == object)) matching.push_back(id);
    for (int id : matching) {
        // Looked up again, since an earlier handler may have removed this observation.
        auto it = observations_.find(id);
        if (it != observations_.end()) {
            // A copy, because a handler that removes itself would otherwise destroy the function
            // while it runs.
            Handler handler = it->second.handler;
            handler(name, object);
        }
    }
}

}  // namespace fnd
