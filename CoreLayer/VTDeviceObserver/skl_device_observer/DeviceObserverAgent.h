#pragma once
// The agent's sleep and wake handling: the attached USB devices in attach order, reported as
// removed when the system will sleep and as powered on when it wakes; for 15 seconds after a
// wake-up a device that arrives counts as powered on.
#include "DeviceNotifications.h"
#include "SystemPower.h"

#include <cstdint>
#include <optional>
#include <vector>

class DeviceObserverAgent {
  public:
    DeviceObserverAgent();
    ~DeviceObserverAgent();
    DeviceObserverAgent(const DeviceObserverAgent&) = delete;
    DeviceObserverAgent& operator=(const DeviceObserverAgent&) = delete;

    // Follows the system's power messages; false (after printing why) when they cannot be had.
    bool registerForSystemPower();
    void powerMessageReceived(uint32_t messageType);
    void sendNotification(bool woken);
    void wakeupFinished() { lastWakeupTime_.reset(); }
    void updateWakeupTime();
    const std::vector<deviceRef*>& usbDevices() const { return usbDevices_; }

  private:
    int slotForArrival() const;

    std::vector<deviceRef*> usbDevices_;
    bool systemSleep_ = false;
    std::optional<int64_t> lastWakeupTime_;  // microseconds of the clock
    iokit::SystemPower power_;
};
