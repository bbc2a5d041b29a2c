// skl_device_observer: opens the main application when a supported modem is plugged in or comes
// back after the computer wakes, and keeps the menu-bar extra as the preferences say.
#include "DeviceNotifications.h"
#include "DeviceObserverAgent.h"
#include "GuardedApplication.h"
#include "VTException.h"
#include "VTSKLAgentObserver.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {

// The pointer comes back as void*, so it must have been registered as a VTSKLAgentObserver*, as
// run does.
void deviceAddedNotification(void* observer, const QString& path) {
    if (observer) static_cast<VTSKLAgentObserver*>(observer)->deviceWasAdded(path);
}
void deviceRemovedNotification(void* observer, const QString& path) {
    if (observer) static_cast<VTSKLAgentObserver*>(observer)->deviceRemoved(path);
}
void devicePoweredOnNotification(void* observer, const QString& path) {
    if (observer) static_cast<VTSKLAgentObserver*>(observer)->devicePoweredOn(path);
}

int run(int argc, char** argv) {
    logVT(kLogInfo, kCatDebug, "Start VTSKLDeviceObserver...");
    fnd::GuardedApplication<QApplication> app(argc, argv);
    VTSKLAgentObserver observer;
    observer.start();
    setUserNotification(kDeviceAddedSlot, deviceAddedNotification, &observer);
    setUserNotification(kDeviceRemovedSlot, deviceRemovedNotification, &observer);
    setUserNotification(kDevicePoweredOnSlot, devicePoweredOnNotification, &observer);

    iokit::IONotificationPort port;
    if (!port.isValid()) {
        const QString text = QString::asprintf("Couldn't create a master IOKit port. Error = %08x", 0xe00002bcu);
        logVT(kLogError, kCatError, text);
        consoleLog(text);
        return -1;
    }
    logVT(kLogInfo, kCatDebug, "Create device list");
    VTDeviceList devices;
    // Without a list there is nothing to listen for, so the program ends with -2, distinct from -1
    // for a missing port.
    if (!getDeviceListFromArray(devices)) {
        logVT(kLogError, kCatError, "Error: No device list found!");
        return -2;
    }
    DeviceObserverAgent agent;
    observer.setWakeupFinished([&agent] { agent.wakeupFinished(); });
    // The result is not needed: without power messages no wake-up window opens, and arrivals are
    // simply reported as added.
    agent.registerForSystemPower();
    // Comes after the callbacks and the agent's hooks are set, so the first arrival already finds
    // them.
    addNotificationForDevices(devices, port);

    // A zero delay puts this off until the event loop runs.
    QTimer::singleShot(0, &observer, [&observer] { observer.applicationDidFinishLaunching(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &observer,
                     [&observer] { observer.applicationShouldTerminate(); });
    const int result = app.exec();
    clearAll(0);
    // Does nothing if aboutToQuit has already stopped the observer.
    observer.stop();
    return result;
}

}  // namespace

static int programMain(int argc, char** argv) {
    // Line buffering lets a reader on a pipe see each line as it is printed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    try {
        return run(argc, argv);
    } catch (const fnd::VTException& e) {
        // An exception from setup, such as a failed registration, is logged and becomes -5.
        consoleLog(QString::fromStdString(e.reason()));
        return -5;
    }
}

int main(int argc, char** argv) { return fnd::guardedMain(programMain, argc, argv); }
