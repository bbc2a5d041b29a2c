/*
 * Runs one built GPS command as a short dialogue under the device access lock; a GsmFailure is
 * logged and becomes false.
 */
#include "CoreCommandBuilder.h"

#include "DeviceAccessLock.h"
#include "GsmDialogue.h"

#include <QtDebug>

bool CoreCommandBuilder::executeCommand(const QString& deviceName, unsigned, int parameter) {
    if (command_ != SetGpsMode && command_ != ReadGpsMode) return false;
    // With a timeout of 0, a lock kept by another process fails at once.
    if (!DeviceAccessLock::acquire(deviceName, 0)) return false;
    bool done = false;
    try {
        gsmkit::GsmDialogue modem(deviceName);
        if (command_ == SetGpsMode) {
            done = modem.setGpsMode(gpsMode_, parameter);
        } else if (const auto mode = modem.gpsMode()) {
            gpsMode_ = *mode;
            done = true;
        }
    } catch (const gsmkit::GsmFailure& failure) {
        qWarning("VTGsmKit: GPS command on %s failed: %s", qPrintable(deviceName), failure.what());
    }
    // The modem object is gone by now, whether it threw or not.
    DeviceAccessLock::release(deviceName);
    return done;
}
