/*
 * Takes one replacement from opening to hand-over: Open picks the mode and lends the replacement's
 * descriptor to a QFile, Write or a stream writer fills it, and Commit moves the replacement to
 * the commit queue. A failed step goes through fail, which records the first error, discards the
 * temporary file and makes later Write and Commit calls return false. A true result from Commit
 * means handed over, not stored: a later disk failure shows up only in the queue's warning.
 */
#include "AtomicFile.h"

#include "CommitQueue.h"
#include "WriteProtection.h"

#include <sys/stat.h>
#include <cerrno>
#include <cstring>

namespace rb {

namespace {

mode_t toMode(QFileDevice::Permissions p) {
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
mode_t modeFor(const QString& path) {
  struct stat st {};
  // The mask drops the file type from st_mode and keeps the permission, set-id and sticky bits.
  if (::stat(QFile::encodeName(path).constData(), &st) == 0) return st.st_mode & 07777;
  // Read, not set and reset: umask() would race with other threads creating files.
  mode_t mask = 022;
  QFile status(QStringLiteral("/proc/self/status"));
  if (status.open(QIODevice::ReadOnly)) {
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
      if (!line.startsWith("Umask:")) continue;
      bool ok = false;
      // The value is octal: "0022" gives 022, and 0666 & ~022 makes the new file 0644.
      const uint value = line.mid(6).trimmed().toUInt(&ok, 8);
      if (ok) mask = mode_t(value);
      break;
    }
  }
  return 0666 & ~mask;
}

}  // namespace

AtomicFile::AtomicFile(const QString& posixPath)
    : mPath(posixPath),
      mReplacement(std::make_unique<posixfile::AtomicReplacement>(QFile::encodeName(posixPath).toStdString())) {}

AtomicFile::~AtomicFile() { Discard(); }

bool AtomicFile::fail(int error) {
  mFailed = true;
  if (mError.isEmpty()) mError = QString::fromLocal8Bit(strerror(error));
  Discard();
  return false;
}

bool AtomicFile::Open(std::optional<QFileDevice::Permissions> permissions) {
  if (WriteProtection::Covers(mPath)) return fail(EACCES);
  // Commit moved the replacement away, so an object that has committed cannot be opened again.
  if (!mReplacement) return fail(EBADF);
  // The permissions to keep are those of the file as its last write leaves it.
  if (!permissions) CommitQueue::Settle(mPath);
  if (!mReplacement->open(permissions ? toMode(*permissions) : modeFor(mPath))) return fail(mReplacement->error());
  // The descriptor stays the replacement's: closing mDevice must leave it open, because the commit
  // still comes after that.
  if (!mDevice.open(mReplacement->descriptor(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) return fail(EIO);
  return true;
}

bool AtomicFile::Write(const QByteArray& bytes) {
  if (mFailed || !mDevice.isOpen()) return false;
  // Flushing on each write brings a full disk to light here, while the caller can still be told.
  // EIO stands in when errno holds nothing.
  if (mDevice.write(bytes) != bytes.size() || !mDevice.flush()) return fail(errno ? errno : EIO);
  return true;
}

QIODevice& AtomicFile::Device() { return mDevice; }

bool AtomicFile::Commit() {
  if (mFailed || !mDevice.isOpen()) return false;
  // Stream writers may have written through the device: its buffer goes out first.
  if (!mDevice.flush()) return fail(errno ? errno : EIO);
  // The device is closed before the hand-over, since from then on the queue's thread works with
  // the replacement. The move leaves mReplacement empty, so the destructor's Discard cannot touch
  // the file.
  mDevice.close();
  CommitQueue::Hand(std::move(mReplacement), mPath);
  return true;
}

void AtomicFile::Discard() {
  if (mDevice.isOpen()) mDevice.close();
  if (mReplacement) mReplacement->discard();
}

QString AtomicFile::ErrorString() const { return mError; }

bool AtomicFile::WriteWhole(const QString& posixPath, const QByteArray& bytes,
                            std::optional<QFileDevice::Permissions> permissions) {
  AtomicFile file(posixPath);
  return file.Open(permissions) && file.Write(bytes) && file.Commit();
}

}  // namespace rb
