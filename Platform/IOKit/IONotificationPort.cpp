/*
 * Reports devices that come and go, by listening to udev events through Qt's event loop. The
 * socket notifier calls receive, which hands each event to added or removed, and these call the
 * registered callbacks. The map of known devices ties it together: it suppresses repeated arrivals
 * and supplies the identity of a device that is already gone. Callbacks run inside receive, so the
 * lists they may change are copied or emptied before any is called.
 */
#include "IONotificationPort.h"

#include <libudev.h>

#include <vector>

namespace iokit {

IONotificationPort::IONotificationPort() {
    udev_ = udev_new();
    if (!udev_) return;
    // The "udev" source delivers events after udev has processed its rules, unlike the raw
    // "kernel" one.
    monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
    if (!monitor_ || udev_monitor_enable_receiving(monitor_) < 0) {
        // On failure the monitor is null and no notifier exists, so the port stays silent; the
        // udev context remains until the destructor.
        if (monitor_) udev_monitor_unref(monitor_);
        monitor_ = nullptr;
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(udev_monitor_get_fd(monitor_), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &IONotificationPort::receive);
}

IONotificationPort::~IONotificationPort() {
    // The notifier goes first, since it watches a descriptor that closes with the monitor.
    notifier_.reset();
    if (monitor_) udev_monitor_unref(monitor_);
    if (udev_) udev_unref(udev_);
}

std::vector<IOService> IONotificationPort::addMatchingNotification(Type type, const MatchingDictionary& match,
                                                                   MatchCallback callback) {
    matchings_.push_back({type, match, std::move(callback)});
    std::vector<IOService> present = IOServiceGetMatchingServices(match);
    // Recorded for either kind of registration: removed ignores paths it does not know, so a
    // Terminated callback depends on this. The monitor has been listening since construction, so a
    // device arriving during the scan may appear in both; the map lets it through once.
    for (const IOService& service : present) known_.emplace(service.syspath, service);
    // Devices still present have not terminated, so there is nothing to hand back.
    if (type == Type::Terminated) present.clear();
    return present;
}

int IONotificationPort::addInterestNotification(const IOService& service, InterestCallback callback) {
    // 0 tells the caller that nothing was registered and the callback will not come.
    if (!isValid()) return 0;
    // Without this entry removed would return early and the interest would never be told. An entry
    // already there is left unchanged.
    known_.emplace(service.syspath, service);
    interests_[nextInterest_] = {service.syspath, std::move(callback)};
    return nextInterest_++;
}

// An id that is unknown or already used up is simply ignored.
void IONotificationPort::removeInterestNotification(int id) { interests_.erase(id); }

void IONotificationPort::receive() {
    // Takes one event per activation. The reference belongs to this method until the unref at its
    // end.
    udev_device* device = udev_monitor_receive_device(monitor_);
    if (!device) return;
    const QString action = QString::fromUtf8(udev_device_get_action(device) ? udev_device_get_action(device) : "");
    const QString syspath = QString::fromUtf8(udev_device_get_syspath(device));
    if (action == "add") {
        // The event may carry fewer properties than the device shows: read the device itself.
        if (udev_device* present = udev_device_new_from_syspath(udev_, udev_device_get_syspath(device))) {
            if (const auto identity = IOServiceIdentity::of(present)) added({syspath, *identity});
            udev_device_unref(present);
        }
    } else if (action == "remove") {
        // The device can no longer be read, so only its path is passed on. Actions other than add
        // and remove are ignored.
        removed(syspath);
    }
    udev_device_unref(device);
}

void IONotificationPort::added(const IOService& service) {
    // A device found present at a registration may still announce itself afterwards: once is enough.
    if (!known_.emplace(service.syspath, service).second) return;
    // Callbacks may register more: walk a copy of what was registered when the device came.
    const std::vector<Matching> matchings = matchings_;
    for (const Matching& m : matchings)
        if (m.type != Type::Terminated && service.identity.matches(m.match)) m.callback(service);
}

void IONotificationPort::removed(const QString& syspath) {
    const auto it = known_.find(syspath);
    if (it == known_.end()) return;
    // Copied because erasing the entry destroys the original, and the callbacks below still need
    // the identity.
    const IOService service = it->second;
    known_.erase(it);
    // The callbacks are moved out and their entries erased before any is called, so a callback may
    // add or remove interests without disturbing this loop. Each interest is told once, and those
    // already collected are called even if an earlier one removes them.
    std::vector<InterestCallback> told;
    for (auto i = interests_.begin(); i != interests_.end();) {
        if (i->second.syspath == syspath) {
            told.push_back(std::move(i->second.callback));
            i = interests_.erase(i);
        } else {
            ++i;
        }
    }
    // Those interested in this very device hear of it before the general Terminated registrations.
    for (const InterestCallback& callback : told) callback(kIOMessageServiceIsTerminated);
    const std::vector<Matching> matchings = matchings_;
    for (const Matching& m : matchings)
        if (m.type == Type::Terminated && service.identity.matches(m.match)) m.callback(service);
}

}  // namespace iokit
