#include "DeviceAccessLock.h"

#include "SerialClock/SerialPortResolver.h"
#include "SerialClock/UucpLock.h"
#include "StandardFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <fcntl.h>
#include <signal.h>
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

// How long a link's pppd may stay on the line after the link gave the lock back; a pppd that
// hangs longer is left to its controller.
constexpr auto kLinkEndLimit = std::chrono::seconds(15);
constexpr auto kLinkEndPoll = std::chrono::milliseconds(50);

struct Held {
    int fd = -1;
    int count = 0;
    bool forLink = false;
    long holderBefore = 0;  // who had the line when the link took the lock
    bool ending = false;    // given back by its link, kept until pppd has left the line
};

std::mutex& tableMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

// Never destroyed: the watch of an ending link may outlive the application's end.
std::map<QString, Held>& table() {
    static auto* held = new std::map<QString, Held>;
    return *held;
}

int openLockFile(const QString& deviceName) {
    const QString file = DeviceAccessLock::path(deviceName);
    QDir().mkpath(QFileInfo(file).path());
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) qWarning("Device lock %s cannot be opened: %s", qPrintable(file), strerror(errno));
    return fd;
}

// The living process other than this one that holds the device's line (pppd's UUCP lock); 0 when none.
long lineHolder(const QString& deviceName) {
    const auto port = serialclock::SerialPortResolver::Resolve(deviceName);
    const long holder = port ? serialclock::UucpLock::Holder(port->Path) : 0;
    return holder == long(::getpid()) ? 0 : holder;
}

bool alive(long pid) { return ::kill(pid_t(pid), 0) == 0 || errno == EPERM; }

void unlockEntry(std::map<QString, Held>::iterator entry) {
    ::close(entry->second.fd);  // closing the only descriptor drops the flock
    table().erase(entry);
}

// Keeps the lock of a link's line until its pppd, `holder`, has ended, or the limit has passed.
void watchLinkEnd(const QString& deviceName, long holder) {
    std::thread([deviceName, holder] {
        const auto limit = std::chrono::steady_clock::now() + kLinkEndLimit;
        while (alive(holder) && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(kLinkEndPoll);
        if (alive(holder)) qWarning("Device lock %s: pppd %ld is still on the line", qPrintable(deviceName), holder);
        std::lock_guard<std::mutex> guard(tableMutex());
        const auto entry = table().find(deviceName);
        if (entry != table().end() && entry->second.ending) unlockEntry(entry);
    }).detach();
}

}  // namespace

QString DeviceAccessLock::path(const QString& deviceName) {
    return QString::fromStdString(fnd::systemPath("/run/lock")) + QStringLiteral("/skerrylink-") +
           serialclock::SerialPortResolver::FileName(deviceName) + QStringLiteral(".lock");
}

bool DeviceAccessLock::acquire(const QString& deviceName, double timeoutSeconds, bool forLink) {
    if (!serialclock::SerialPortResolver::IsPortName(deviceName)) return false;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(std::max(timeoutSeconds, 0.0));
    int fd = -1;
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(tableMutex());
            const auto entry = table().find(deviceName);
            if (entry == table().end()) {
                if (fd < 0) fd = openLockFile(deviceName);
                if (fd < 0) return false;
                if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                    table()[deviceName] = {fd, 1, forLink, forLink ? lineHolder(deviceName) : 0, false};
                    return true;
                }
                if (errno != EWOULDBLOCK && errno != EINTR) break;
            } else if (!entry->second.ending) {
                Held& held = entry->second;
                ++held.count;
                if (forLink && !held.forLink) held.holderBefore = lineHolder(deviceName);
                held.forLink = held.forLink || forLink;
                if (fd >= 0) ::close(fd);
                return true;
            }
        }
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (fd >= 0) ::close(fd);
    return false;
}

bool DeviceAccessLock::release(const QString& deviceName) {
    std::lock_guard<std::mutex> guard(tableMutex());
    const auto entry = table().find(deviceName);
    if (entry == table().end() || entry->second.ending) return false;
    if (--entry->second.count > 0) return true;
    // The process that took the line since the link took the lock is its pppd.
    const long holder = entry->second.forLink ? lineHolder(deviceName) : 0;
    if (holder && holder != entry->second.holderBefore) {
        entry->second.ending = true;
        watchLinkEnd(deviceName, holder);
    } else {
        unlockEntry(entry);
    }
    return true;
}

bool DeviceAccessLock::linkEnding(const QString& deviceName) {
    std::lock_guard<std::mutex> guard(tableMutex());
    const auto entry = table().find(deviceName);
    return entry != table().end() && entry->second.ending;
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
