#pragma once
// The device notifications: every descriptor of the supported-device table is watched for
// arrivals; an arrived device is watched until it goes away. Reports go to three callback slots
// (added, removed, powered on), each arrival after its device's settle delay, all in the order the
// devices came. Beside them the logging of the device observer.
#include "IONotificationPort.h"
#include "VTDeviceGen.h"
#include "VTNetLogEx.h"

#include <QString>

#include <functional>
#include <optional>

enum DeviceNotificationSlot { kDeviceAddedSlot = 0, kDeviceRemovedSlot = 1, kDevicePoweredOnSlot = 2 };
using DeviceNotificationCallback = void (*)(void* context, const QString& calloutPath);

// One attached device.
struct deviceRef {
    int notification = 0;  // the interest notification's id, 0 when none
    VTDeviceGen* descriptor = nullptr;
    std::optional<QString> calloutPath;
    iokit::IOService service;
};

// What the agent adds to the reports; every member may be empty.
struct DeviceNotificationHooks {
    std::function<void()> willAttach;             // before the devices of one arrival are attached
    std::function<int()> slotForArrival;          // when an arrival is reported; added when empty
    std::function<void(deviceRef*)> attached;     // after its arrival is reported
    std::function<void(deviceRef*)> willBeFreed;  // after its removal is reported
};

void setUserNotification(int slot, DeviceNotificationCallback callback, void* context);
// Calls the slot with the path when it has a function.
void callUserNotification(int slot, const QString& calloutPath);
void setDeviceNotificationHooks(DeviceNotificationHooks hooks);

// Watches every descriptor (which must live as long as the process) on the port; devices present
// now are attached at once. Returns 1.
int addNotificationForDevices(const VTDeviceList& devices, iokit::IONotificationPort& port);
void DeviceAdded(VTDeviceGen* descriptor, const std::vector<iokit::IOService>& services);
void DeviceNotification(deviceRef* device, uint32_t messageType);
// 0, or -1 when the device has no callout path.
int addDeviceBSDNameFromUSBDevice(deviceRef* device);
// The path an arrival is reported with: the callout path, else "DummyName".
QString reportedPath(deviceRef* device);

// Log levels and categories of the system log ("[%s] -> %s" with the daemon's category titles).
enum { kLogError = 3, kLogInfo = 6 };
enum { kCatDeath, kCatExit, kCatVtNetMgr, kCatIfSession, kCatDbAccess, kCatDebug, kCatError, kCatDaemon };
void logVT(int level, int category, const QString& text);
using vtnetmgr::logEx;
void clearAll(int exitCode);
// The console log: one line on standard error.
void consoleLog(const QString& text);
