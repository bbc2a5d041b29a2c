#include "AtomicFile.h"

#include "WriteProtection.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The rename is only durable once the folder's entry is on disk too.
void syncFolder(const QString& filePath)
{
    int fd = ::open(QFile::encodeName(QFileInfo(filePath).absolutePath()).constData(),
                    O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

AtomicFile::AtomicFile(const QString& posixPath) : file_(posixPath)
{
    file_.setDirectWriteFallback(false);
}

AtomicFile::~AtomicFile() { Discard(); }

bool AtomicFile::Open(std::optional<QFileDevice::Permissions> permissions)
{
    if (WriteProtection::Covers(file_.fileName())) {
        failed_ = true;
        error_ = QString::fromLocal8Bit(strerror(EACCES));
        return false;
    }
    if (!file_.open(QIODevice::WriteOnly)) {
        failed_ = true;
        error_ = file_.errorString();
        return false;
    }
    if (permissions && ::fchmod(file_.handle(), toMode(*permissions)) != 0) {
        error_ = QString::fromLocal8Bit(strerror(errno));
        Discard();
        failed_ = true;
        return false;
    }
    return true;
}

bool AtomicFile::Write(const QByteArray& bytes)
{
    if (failed_ || !file_.isOpen())
        return false;
    if (file_.write(bytes) != bytes.size()) {
        failed_ = true;
        error_ = file_.errorString();
        file_.cancelWriting();
        return false;
    }
    return true;
}

QIODevice& AtomicFile::Device() { return file_; }

bool AtomicFile::Commit()
{
    if (!file_.isOpen())
        return false;
    if (failed_ || !file_.flush() || ::fsync(file_.handle()) != 0) {
        if (error_.isEmpty())
            error_ = file_.errorString();
        Discard();
        return false;
    }
    if (!file_.commit()) {
        error_ = file_.errorString();
        return false;
    }
    syncFolder(file_.fileName());
    return true;
}

void AtomicFile::Discard()
{
    if (file_.isOpen()) {
        file_.cancelWriting();
        file_.commit();  // with writing cancelled this only removes the temporary file
    }
}

QString AtomicFile::ErrorString() const { return error_; }

bool AtomicFile::WriteWhole(const QString& posixPath, const QByteArray& bytes,
                            std::optional<QFileDevice::Permissions> permissions)
{
    AtomicFile file(posixPath);
    return file.Open(permissions) && file.Write(bytes) && file.Commit();
}

}  // namespace rb
