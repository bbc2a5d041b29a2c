#include "DeviceAccessLock.h"

#include "SerialClock/SerialPortResolver.h"
#include "StandardFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

namespace {

struct Held {
    int fd = -1;
    int count = 0;
};

std::mutex& tableMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<QString, Held>& table() {
    static std::map<QString, Held> held;
    return held;
}

int openLockFile(const QString& deviceName) {
    const QString file = DeviceAccessLock::path(deviceName);
    QDir().mkpath(QFileInfo(file).path());
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) qWarning("Device lock %s cannot be opened: %s", qPrintable(file), strerror(errno));
    return fd;
}

}  // namespace

QString DeviceAccessLock::path(const QString& deviceName) {
    return QString::fromStdString(fnd::systemPath("/run/lock")) + QStringLiteral("/skerrylink-") +
           serialclock::SerialPortResolver::FileName(deviceName) + QStringLiteral(".lock");
}

bool DeviceAccessLock::acquire(const QString& deviceName, double timeoutSeconds) {
    if (!serialclock::SerialPortResolver::IsPortName(deviceName)) return false;
    std::lock_guard<std::mutex> guard(tableMutex());
    Held& held = table()[deviceName];
    if (held.count > 0) {
        ++held.count;
        return true;
    }
    const int fd = openLockFile(deviceName);
    if (fd < 0) return false;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(std::max(timeoutSeconds, 0.0));
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            held = {fd, 1};
            return true;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) break;
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::close(fd);
    table().erase(deviceName);
    return false;
}

bool DeviceAccessLock::release(const QString& deviceName) {
    std::lock_guard<std::mutex> guard(tableMutex());
    const auto found = table().find(deviceName);
    if (found == table().end()) return false;
    if (--found->second.count == 0) {
        ::close(found->second.fd);  // closing the only descriptor drops the flock
        table().erase(found);
    }
    return true;
}

bool DeviceAccessLock::isLocked(const QString& deviceName) {
    if (!serialclock::SerialPortResolver::IsPortName(deviceName)) return false;
    std::lock_guard<std::mutex> guard(tableMutex());
    if (table().count(deviceName)) return true;
    const int fd = ::open(QFile::encodeName(path(deviceName)).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return locked;
}
