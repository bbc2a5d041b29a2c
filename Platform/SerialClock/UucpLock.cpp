#include "UucpLock.h"

#include "StandardFolders.h"

#include <QtDebug>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace serialclock {

namespace {

// Lets a lock removed or a stale one replaced by another program meanwhile be tried again.
constexpr int kAttempts = 3;

// The pid a lock file names (0 when it names none). EBUSY for an empty file: its writer has
// not written yet.
int ReadOwner(const QByteArray& file, pid_t& owner) {
    const int fd = ::open(file.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    char text[32];
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return n < 0 ? errno : EBUSY;
    text[n] = '\0';
    owner = static_cast<pid_t>(std::strtol(text, nullptr, 10));
    return 0;
}

bool Alive(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// Writes the content to a new file in the folder and links it as the lock, so that no reader
// ever sees the lock half written. EEXIST when a lock is there.
int Place(const QByteArray& folder, const QByteArray& file, const QByteArray& content) {
    QByteArray temporary = folder + "/LTMP.XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    int error = 0;
    const ssize_t written = ::write(fd, content.constData(), content.size());
    if (written != content.size())
        error = written < 0 ? errno : EIO;
    else if (::fchmod(fd, 0644) != 0)
        error = errno;
    if (::close(fd) != 0 && !error) error = errno;
    if (!error && ::link(temporary.constData(), file.constData()) != 0) error = errno;
    ::unlink(temporary.constData());
    return error;
}

}  // namespace

QString UucpLock::Folder() { return QString::fromStdString(fnd::systemPath("/run/lock")); }

QString UucpLock::FileName(const QString& node) {
    const qsizetype dev = node.indexOf(QLatin1String("dev/"));
    const QString name =
        dev >= 0 ? node.mid(dev + 4).replace(QLatin1Char('/'), QLatin1Char('_')) : node.section(QLatin1Char('/'), -1);
    return QStringLiteral("LCK..") + name;
}

int UucpLock::Acquire(const QString& device) {
    Release();
    char node[PATH_MAX];
    if (!::realpath(device.toLocal8Bit().constData(), node)) return errno;
    const QByteArray folder = Folder().toLocal8Bit();
    struct stat st {};
    if (::stat(folder.constData(), &st) != 0) {
        if (errno != ENOENT) return errno;
        // Without the folder no program can lock a line, pppd included.
        qDebug("Serial: no lock folder %s; %s is opened without a lock", folder.constData(), node);
        return 0;
    }
    const QByteArray file = folder + '/' + FileName(QString::fromLocal8Bit(node)).toLocal8Bit();
    const QByteArray content = QStringLiteral("%1\n").arg(::getpid(), 10).toLatin1();
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const int placed = Place(folder, file, content);
        if (placed == 0) {
            mFile = QString::fromLocal8Bit(file);
            return 0;
        }
        if (placed != EEXIST) return placed;
        pid_t owner = 0;
        const int read = ReadOwner(file, owner);
        if (read == ENOENT) continue;
        if (read != 0) return read;
        if (owner > 0 && Alive(owner)) {
            qWarning("Serial: %s is locked by process %d", node, static_cast<int>(owner));
            return EBUSY;
        }
        if (::unlink(file.constData()) != 0 && errno != ENOENT) return errno;
        qInfo("Serial: removed the stale lock of process %d on %s", static_cast<int>(owner), node);
    }
    return EBUSY;
}

long UucpLock::Holder(const QString& device) {
    char node[PATH_MAX];
    if (!::realpath(device.toLocal8Bit().constData(), node)) return 0;
    const QByteArray file = Folder().toLocal8Bit() + '/' + FileName(QString::fromLocal8Bit(node)).toLocal8Bit();
    pid_t owner = 0;
    return ReadOwner(file, owner) == 0 && owner > 0 && Alive(owner) ? long(owner) : 0;
}

void UucpLock::Release() {
    if (mFile.isEmpty()) return;
    const QByteArray file = mFile.toLocal8Bit();
    pid_t owner = 0;
    if (ReadOwner(file, owner) == 0 && owner == ::getpid()) ::unlink(file.constData());
    mFile.clear();
}

}  // namespace serialclock
