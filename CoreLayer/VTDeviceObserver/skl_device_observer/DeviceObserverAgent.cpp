/*
 * Keeps the list of attached USB devices and a sleep state, and uses both to choose the slot a
 * device is reported under. Hooks installed by the constructor maintain the list, while power
 * messages walk it and move the sleep state.
 */
#include "DeviceObserverAgent.h"

#include "SerialClock/Clock.h"

#include <cstdio>

namespace {
constexpr int64_t kWakeupWindowUs = 15 * 1000 * 1000;
int64_t now() { return serialclock::Clock::Active().Microseconds(); }
}  // namespace

DeviceObserverAgent::DeviceObserverAgent() {
    DeviceNotificationHooks hooks;
    hooks.willAttach = [this] { updateWakeupTime(); };
    hooks.slotForArrival = [this] { return slotForArrival(); };
    hooks.attached = [this](deviceRef* device) {
        if (device->descriptor->ioClass.compare("IOUSBDevice", Qt::CaseInsensitive) == 0) usbDevices_.push_back(device);
    };
    hooks.willBeFreed = [this](deviceRef* device) { std::erase(usbDevices_, device); };
    setDeviceNotificationHooks(std::move(hooks));
}

// The hooks capture this, so they are emptied before the members go.
DeviceObserverAgent::~DeviceObserverAgent() { setDeviceNotificationHooks({}); }

bool DeviceObserverAgent::registerForSystemPower() {
    if (power_.registerForSystemPower([this](uint32_t message) { powerMessageReceived(message); })) return true;
    std::printf("IORegisterForSystemPower failed\n");
    std::fflush(stdout);
    return false;
}

void DeviceObserverAgent::updateWakeupTime() {
    // A device may attach before the wake message comes. Whichever is first opens the window, and
    // the other finds the flag cleared and does not extend it.
    if (!systemSleep_) return;
    systemSleep_ = false;
    lastWakeupTime_ = now();
}

int DeviceObserverAgent::slotForArrival() const {
    // With a wake-up at 100 s, an arrival at 114 s counts as powered on, and one at 115 s as
    // added.
    return lastWakeupTime_ && now() < *lastWakeupTime_ + kWakeupWindowUs ? kDevicePoweredOnSlot : kDeviceAddedSlot;
}

void DeviceObserverAgent::powerMessageReceived(uint32_t messageType) {
    switch (messageType) {
    case iokit::kIOMessageSystemWillSleep:
        std::printf("system will sleep\n");
        std::fflush(stdout);
        sendNotification(false);
        systemSleep_ = true;
        // The reports are out: the system may go to sleep now.
        power_.allowPowerChange();
        break;
    case iokit::kIOMessageSystemHasPoweredOn:
        std::printf("system did wake from sleep\n");
        std::fflush(stdout);
        sendNotification(true);
        updateWakeupTime();
        break;
    default: break;
    }
}

void DeviceObserverAgent::sendNotification(bool woken) {
    // Walks a copy, so a callback that changes usbDevices_ cannot upset the loop.
    const std::vector<deviceRef*> devices = usbDevices_;
    for (deviceRef* device : devices)
        callUserNotification(woken ? kDevicePoweredOnSlot : kDeviceRemovedSlot,
                             device->calloutPath.value_or(QStringLiteral("DummyName")));
}
