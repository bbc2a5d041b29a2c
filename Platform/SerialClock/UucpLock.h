#pragma once
// The UUCP lock of a serial line, the one pppd takes: the file LCK..<tty> in the system's lock
// folder, holding the owner's pid as ten right-aligned digits and a newline.
#include <QString>

namespace serialclock {

class UucpLock {
  public:
    UucpLock() = default;
    UucpLock(const UucpLock&) = delete;
    UucpLock& operator=(const UucpLock&) = delete;
    ~UucpLock() { Release(); }

    // Takes the lock of a device (links resolved, as pppd is given the node). A lock left by
    // a process that is gone is removed first. 0 when held, or when the system has no lock
    // folder (then no program can lock and nothing is held); else an errno: EBUSY while a
    // living process (this one included) holds it or a lock file is being written.
    int Acquire(const QString& device);
    // Removes the lock file if this process holds it.
    void Release();
    // The lock file held, empty when none.
    const QString& File() const { return mFile; }

    // The living process that holds a device's lock (links resolved); 0 when none does.
    static long Holder(const QString& device);

    // <root>/run/lock: the folder Debian's /var/lock points to, under the system root.
    static QString Folder();
    // The lock file's name for a device node, as pppd forms it: the path after "dev/" with
    // "/" as "_" ("/dev/pts/3" -> "LCK..pts_3"), else the last path part.
    static QString FileName(const QString& node);

  private:
    QString mFile;
};

}  // namespace serialclock
