/*
 * Turns events from one process-wide port into calls of observers kept by name. addObserver checks
 * its input, arms the port and then stores the observer. A later event reaches
 * sendDeviceNotification, which looks the name up at that moment.
 */
#include "VTDeviceNotificationCenter.h"

#include "IONotificationPort.h"
#include "VTException.h"

namespace {

// One port serves every center for the life of the process.
iokit::IONotificationPort& notificationPort() {
    // Allocated once and not deleted, so no static destructor can take the port away while a
    // center still uses it at exit.
    static iokit::IONotificationPort* port = new iokit::IONotificationPort;
    return *port;
}

}  // namespace

std::unique_ptr<VTDeviceNotificationCenter> VTDeviceNotificationCenter::createDefaultCenter() {
    return std::make_unique<VTDeviceNotificationCenter>();
}

void VTDeviceNotificationCenter::addObserver(Observer observer, const QString& name,
                                             const std::optional<Matching>& matching) {
    if (!matching) fnd::VTException::raise("Invalid mach info");
    const iokit::MatchingDictionary match = std::holds_alternative<QString>(*matching)
                                                ? iokit::IOServiceNameMatching(std::get<QString>(*matching))
                                                : std::get<iokit::MatchingDictionary>(*matching);
    iokit::IONotificationPort::Type type;
    if (name == "DeviceAdded")
        type = iokit::IONotificationPort::Type::Matched;
    else if (name == "DeviceRemoved")
        type = iokit::IONotificationPort::Type::Terminated;
    else
        fnd::VTException::raise("Invalid notification name");
    iokit::IONotificationPort& port = notificationPort();
    if (!port.isValid()) fnd::VTException::raise("IOKit Error. Add matching notification failed");
    // The devices present now are passed over: only later arrivals and removals are told.
    port.addMatchingNotification(type, match,
                                 [this, name, alive = std::weak_ptr<int>(alive_)](const iokit::IOService&) {
                                     // The raw this is used only while alive_ exists, because the
                                     // port outlives the center.
                                     if (!alive.expired()) sendDeviceNotification(name);
                                 });
    // Stored last, so a failed registration leaves the earlier observer in place. A second call
    // with the same name replaces the observer for the earlier matches too.
    notificationsDict[name] = std::move(observer);
}

void VTDeviceNotificationCenter::sendDeviceNotification(const QString& name) {
    const auto it = notificationsDict.find(name);
    if (it != notificationsDict.end()) it->second(this);
}
