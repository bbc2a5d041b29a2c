#pragma once
// The device access lock between the suite's programs: a flock on
// <root>/run/lock/skerrylink-<name>.lock, the name in its file-name form. A process holds it
// once; taking it again counts. Taken for a link, the last count given back keeps the lock while
// the process that has taken the line since (its pppd, by the line's UUCP lock) still runs, so
// that nobody meets pppd hanging up.
#include <QString>

class DeviceAccessLock {
  public:
    // Waits up to timeoutSeconds; false when another process keeps it, a link of this process
    // ends on it, or the name is no plain port name.
    static bool acquire(const QString& deviceName, double timeoutSeconds, bool forLink = false);
    // Gives one count back; the last one unlocks. False when this process does not hold it.
    static bool release(const QString& deviceName);
    // Held by any process, this one included.
    static bool isLocked(const QString& deviceName);
    // A link of this process has given the lock back and its pppd is still on the line.
    static bool linkEnding(const QString& deviceName);
    static QString path(const QString& deviceName);
};
