#include "AtomicFile.h"

#include "WriteProtection.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace rb {

namespace {

mode_t toMode(QFileDevice::Permissions p)
{
    mode_t m = 0;
    if (p & QFileDevice::ReadOwner) m |= S_IRUSR;
    if (p & QFileDevice::WriteOwner) m |= S_IWUSR;
    if (p & QFileDevice::ExeOwner) m |= S_IXUSR;
    if (p & QFileDevice::ReadGroup) m |= S_IRGRP;
    if (p & QFileDevice::WriteGroup) m |= S_IWGRP;
    if (p & QFileDevice::ExeGroup) m |= S_IXGRP;
    if (p & QFileDevice::ReadOther) m |= S_IROTH;
    if (p & QFileDevice::WriteOther) m |= S_IWOTH;
    if (p & QFileDevice::ExeOther) m |= S_IXOTH;
    return m;
}

// A replaced file keeps its permissions; a new one gets what the user's umask allows.
mode_t modeFor(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) return st.st_mode & 07777;
    // Read, not set and reset: umask() would race with other threads creating files.
    mode_t mask = 022;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
            if (!line.startsWith("Umask:")) continue;
            bool ok = false;
            const uint value = line.mid(6).trimmed().toUInt(&ok, 8);
            if (ok) mask = mode_t(value);
            break;
        }
    }
    return 0666 & ~mask;
}

}  // namespace

AtomicFile::AtomicFile(const QString& posixPath)
    : path_(posixPath), replacement_(QFile::encodeName(posixPath).toStdString())
{
}

AtomicFile::~AtomicFile() { Discard(); }

bool AtomicFile::fail(int error)
{
    failed_ = true;
    if (error_.isEmpty()) error_ = QString::fromLocal8Bit(strerror(error));
    Discard();
    return false;
}

bool AtomicFile::Open(std::optional<QFileDevice::Permissions> permissions)
{
    if (WriteProtection::Covers(path_)) return fail(EACCES);
    if (!replacement_.open(permissions ? toMode(*permissions) : modeFor(path_))) return fail(replacement_.error());
    if (!device_.open(replacement_.descriptor(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
        return fail(EIO);
    return true;
}

bool AtomicFile::Write(const QByteArray& bytes)
{
    if (failed_ || !device_.isOpen()) return false;
    if (device_.write(bytes) != bytes.size() || !device_.flush()) return fail(errno ? errno : EIO);
    return true;
}

QIODevice& AtomicFile::Device() { return device_; }

bool AtomicFile::Commit()
{
    if (failed_ || !device_.isOpen()) return false;
    // Stream writers may have written through the device: its buffer goes out first.
    if (!device_.flush()) return fail(errno ? errno : EIO);
    device_.close();
    if (!replacement_.commit()) return fail(replacement_.error());
    return true;
}

void AtomicFile::Discard()
{
    if (device_.isOpen()) device_.close();
    replacement_.discard();
}

QString AtomicFile::ErrorString() const { return error_; }

bool AtomicFile::WriteWhole(const QString& posixPath, const QByteArray& bytes,
                            std::optional<QFileDevice::Permissions> permissions)
{
    AtomicFile file(posixPath);
    return file.Open(permissions) && file.Write(bytes) && file.Commit();
}

}  // namespace rb
