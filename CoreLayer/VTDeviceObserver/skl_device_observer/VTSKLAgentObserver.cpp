/*
 * Changes the base observer in two places: which preference a power-on obeys, and what follows a
 * launch by name.
 */
#include "VTSKLAgentObserver.h"

#include "DeviceNotifications.h"

VTSKLAgentObserver::VTSKLAgentObserver(std::optional<QString> menuExtraBundle)
    : VTSKLDeviceObserver(std::move(menuExtraBundle)) {
    pathLogFormat_ = "Observer:With Path: %1";
}

void VTSKLAgentObserver::devicePoweredOn(const QString& path) {
    consoleLog(QStringLiteral("Observer:Device '%1' powered on...").arg(path));
    logBSDNames(bsdDevNameFromIODevName(path));
    // The base version is not called, so the insertion preference plays no part here.
    startIfWanted("AppStartsWhenPCCardInAndSystemAwakes", "startOnSystemWake");
}

void VTSKLAgentObserver::launchedByName() {
    if (wakeupFinished_) wakeupFinished_();
}
