#pragma once
// The device access lock between the suite's programs: a flock on
// <root>/run/lock/skerrylink-<name>.lock, the name in its file-name form. A process holds it
// once; taking it again counts.
#include <QString>

class DeviceAccessLock {
  public:
    // Waits up to timeoutSeconds; false when another process keeps it or the name is no plain
    // port name.
    static bool acquire(const QString& deviceName, double timeoutSeconds);
    // Gives one count back; the last one unlocks. False when this process does not hold it.
    static bool release(const QString& deviceName);
    // Held by any process, this one included.
    static bool isLocked(const QString& deviceName);
    static QString path(const QString& deviceName);
};
