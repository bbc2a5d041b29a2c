/*
 * Turns arrivals and terminations of devices into calls of the registered callbacks, through one
 * queue that keeps their order. DeviceAdded allocates a deviceRef and queues its arrival,
 * DeviceNotification queues its removal, and deliverDue hands out reports from the front only.
 * addNotificationForDevices has to come first, since it sets the port on which DeviceAdded asks
 * for termination messages. Slots, hooks, port and queue are shared by the whole file without a
 * lock, so calls and timer actions must stay on one thread.
 */
#include "DeviceNotifications.h"

#include "SerialClock/Timer.h"

#include <syslog.h>
#include <cstdio>
#include <deque>
#include <memory>

namespace {

struct Slot {
    DeviceNotificationCallback callback = nullptr;
    void* context = nullptr;
};
Slot notificationsArray[3];
DeviceNotificationHooks gHooks;
iokit::IONotificationPort* gNotifyPort = nullptr;
bool gLogOpen = false;

// A report waits for its device's settle delay and for every report of a device that came earlier.
struct PendingReport {
    // Not owned by the arrival report: the same pointer may also sit in a later removal report,
    // and delivering that one deletes it.
    deviceRef* device;
    bool removal;
    std::unique_ptr<serialclock::Timer> timer;
    // Due alone is not enough: the report also has to reach the front of the queue.
    bool due = false;
};
std::deque<PendingReport> gPending;
bool gDelivering = false;

// For a removal the order matters: the callback and willBeFreed still see a valid device, which is
// deleted last. The path is empty when none was ever found.
void deliver(PendingReport& report) {
    deviceRef* device = report.device;
    if (report.removal) {
        callUserNotification(kDeviceRemovedSlot, device->calloutPath.value_or(QString()));
        if (gHooks.willBeFreed) gHooks.willBeFreed(device);
        delete device;
        return;
    }
    // The slot is asked for at report time, so it reflects the state after the settle delay, not
    // the one at arrival.
    const int slot = gHooks.slotForArrival ? gHooks.slotForArrival() : kDeviceAddedSlot;
    callUserNotification(slot, reportedPath(device));
    if (gHooks.attached) gHooks.attached(device);
}

void deliverDue() {
    // A callback may queue a new report and so come back here. The nested call returns, and the
    // outer loop picks the report up in its turn.
    if (gDelivering) return;
    gDelivering = true;
    // Example: A arrives with a delay of 5 s, B one second later with 0. B is due at once but
    // waits behind A; when A's timer fires, both go out in this loop, A first. A removal of A at 2
    // s would wait in the same way, so it can't overtake the arrival.
    while (!gPending.empty() && gPending.front().due) {
        // Taken off the queue before delivery, so that reports queued by a callback find the next
        // one at the front.
        PendingReport report = std::move(gPending.front());
        gPending.pop_front();
        deliver(report);
    }
    gDelivering = false;
}

void enqueue(deviceRef* device, bool removal, uint32_t delaySeconds) {
    gPending.push_back({device, removal, nullptr, delaySeconds == 0});
    if (delaySeconds > 0) {
        PendingReport& report = gPending.back();
        report.timer = std::make_unique<serialclock::Timer>();
        serialclock::Timer* timer = report.timer.get();
        // The timer's address serves as the key to its report, so the action needs no index, which
        // would shift as earlier reports leave the queue.
        timer->SetAction([timer] {
            for (PendingReport& r : gPending)
                if (r.timer.get() == timer) r.due = true;
            deliverDue();
        });
        // Widened before the multiplication: in 32 bits, delays above 4294967 s would wrap.
        timer->SetPeriod(static_cast<qint64>(delaySeconds) * 1000);
        timer->SetMode(serialclock::Timer::ModeSingle);
    }
    deliverDue();
}

// The titles stand in the order of the kCat values, so both have to change together. A category
// out of range is logged as "DEBUG".
const char* categoryTitle(int category) {
    static const char* const titles[] = {"DEATH",    "EXIT",  "VTNETMGR", "IFSESSION",
                                         "DBACCESS", "DEBUG", "ERROR",    "DAEMON"};
    return category >= 0 && category < 8 ? titles[category] : "DEBUG";
}

// Keeps the low 32 bits of the address: enough to tell devices apart in the log, but not to get
// back to the object.
unsigned handle(const deviceRef* device) { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(device)); }

}  // namespace

// A slot outside 0 to 2 is ignored; a null callback silences the slot.
void setUserNotification(int slot, DeviceNotificationCallback callback, void* context) {
    if (slot >= 0 && slot < 3) notificationsArray[slot] = {callback, context};
}

void callUserNotification(int slot, const QString& calloutPath) {
    if (slot >= 0 && slot < 3 && notificationsArray[slot].callback)
        notificationsArray[slot].callback(notificationsArray[slot].context, calloutPath);
}

void setDeviceNotificationHooks(DeviceNotificationHooks hooks) { gHooks = std::move(hooks); }

int addNotificationForDevices(const VTDeviceList& devices, iokit::IONotificationPort& port) {
    // Set before the loop, because devices already present are attached inside it and need the
    // port.
    gNotifyPort = &port;
    for (const auto& descriptor : devices) {
        const auto match = descriptor->getMatchingDict();
        if (!match) continue;
        VTDeviceGen* d = descriptor.get();
        DeviceAdded(d,
                    port.addMatchingNotification(iokit::IONotificationPort::Type::FirstMatch, *match,
                                                 [d](const iokit::IOService& service) { DeviceAdded(d, {service}); }));
    }
    return 1;
}

void DeviceAdded(VTDeviceGen* descriptor, const std::vector<iokit::IOService>& services) {
    if (services.empty()) return;
    // Runs once per call, however many services came, and not at all for an empty list.
    if (gHooks.willAttach) gHooks.willAttach();
    for (const iokit::IOService& service : services) {
        auto* device = new deviceRef;
        logEx(kLogInfo, kCatDebug, "Device 0x%08x added.\n", handle(device));
        descriptor->registryName = iokit::IORegistryEntryGetName(service);
        device->descriptor = descriptor;
        device->service = service;
        // The message handler holds the bare device pointer, which stays valid until the removal
        // report is delivered.
        device->notification = gNotifyPort
                                   ? gNotifyPort->addInterestNotification(
                                         service, [device](uint32_t message) { DeviceNotification(device, message); })
                                   : 0;
        // Without this notification the removal goes unnoticed, but the arrival is still reported.
        if (device->notification == 0)
            logEx(kLogError, kCatError, "IOServiceAddInterestNotification returned %08x\n", 0xe00002bcu);
        if (addDeviceBSDNameFromUSBDevice(device) != 0)
            logEx(kLogInfo, kCatDebug, "The device has no IOCalloutDevice ( DEV: 0x%08x).\n", handle(device));
        std::printf("deviceAdded vendor=%d product=%d -> looked up vtDeviceID=%d*** name=%s\n", descriptor->vendorID,
                    descriptor->productID, descriptor->deviceID, descriptor->name.toUtf8().constData());
        std::fflush(stdout);
        // Comes last: with a delay of 0 the report may be delivered before enqueue returns, so the
        // device must be complete by now.
        enqueue(device, false, descriptor->settleDelay);
    }
}

void DeviceNotification(deviceRef* device, uint32_t messageType) {
    if (messageType == iokit::kIOMessageServiceIsTerminated) {
        logEx(kLogInfo, kCatDebug, "Device 0x%08x removed.\n", handle(device));
        std::printf("%s\n", device->descriptor->registryName.value_or(QString()).toUtf8().constData());
        std::fflush(stdout);
        device->notification = 0;
        enqueue(device, true, 0);
    } else {
        logEx(kLogInfo, kCatDebug, "DeviceNotification %d (with Device 0x%08x).\n", static_cast<int>(messageType),
              handle(device));
    }
}

// Takes the first port only. On failure the path is left as it was.
int addDeviceBSDNameFromUSBDevice(deviceRef* device) {
    const auto ports = iokit::IOSerialBSDClients(device->service);
    if (ports.empty()) return -1;
    device->calloutPath = ports.front().calloutDevice;
    return 0;
}

// A path found here is kept in the device and so serves its removal report too. "DummyName" is not
// kept: such a device is later removed with an empty path.
QString reportedPath(deviceRef* device) {
    // The ports of a device may come up after the device itself: look again at report time.
    if (!device->calloutPath) addDeviceBSDNameFromUSBDevice(device);
    if (device->calloutPath) return *device->calloutPath;
    std::printf("Device is missing a BSDname.\n");
    std::fflush(stdout);
    return QStringLiteral("DummyName");
}

void logVT(int level, int category, const QString& text) {
    if (!gLogOpen) {
        openlog("VTSKLDeviceObserver", LOG_PID | LOG_CONS | LOG_NDELAY, LOG_LOCAL5);
        gLogOpen = true;
    }
    // The text goes in as an argument, so percent signs in it are not read as formats.
    syslog(level, "[%s] -> %s", categoryTitle(category), text.toUtf8().constData());
}

// The device observer's lines of the shared log entry.
void vtnetmgr::log(int level, int category, const char* text) { logVT(level, category, QString::fromUtf8(text)); }

// The closing line is written before the log is closed; the reset flag lets a later logVT open it
// again.
void clearAll(int exitCode) {
    logEx(kLogInfo, kCatExit, "Daemon finished with code = %d", exitCode);
    closelog();
    gLogOpen = false;
}

void consoleLog(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    std::fflush(stderr);
}
