/*
 * Maps classic colon paths to POSIX paths and carries out file operations on items that hold a
 * clean absolute POSIX path. Operations that look at what is on disk mostly go through
 * settledPath, which waits for pending commits so that they see the file's new content. Deleting,
 * creating a folder and copying ask the write protection first and leave an errno-style code in
 * mLastError. Paths that name no place become nil items, and using one raises an exception in
 * path().
 */
#include "FolderItem.h"

#include "CommitQueue.h"
#include "RuntimeExceptions.h"
#include "Text.h"
#include "WriteProtection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <cerrno>

namespace rb {

namespace {

QString rootVolumeOverride;
FolderItem executableOverride;

// A classic name holds "/" where its POSIX name holds ":".
QString classicToPosixName(const QString& name) { return QString(name).replace(u'/', u':'); }
QString posixToClassicName(const QString& name) { return QString(name).replace(u':', u'/'); }

bool isPlaceName(const QString& name) { return !name.isEmpty() && name != u"." && name != u".."; }

// A relative value in the variable is ignored just like an empty one, and the folder below the
// home directory is used.
FolderItem fromEnvironment(const char* variable, const QString& fallbackBelowHome) {
  QString value = qEnvironmentVariable(variable);
  if (value.isEmpty() || !QDir::isAbsolutePath(value)) value = QDir::homePath() + u'/' + fallbackBelowHome;
  return FolderItem::FromPOSIX(value);
}

}  // namespace

// ---- ClassicPath

namespace ClassicPath {

QString RootVolumeName() {
  if (!rootVolumeOverride.isEmpty()) return rootVolumeOverride;
  QString fromEnv = qEnvironmentVariable("SKL_ROOT_VOLUME");
  return fromEnv.isEmpty() ? QStringLiteral("Root") : fromEnv;
}

void SetRootVolumeName(const QString& name) { rootVolumeOverride = name; }

void Reset() { rootVolumeOverride.clear(); }

// "Root:a:b:" splits into "Root", "a", "b" and an empty name; without the first and the last,
// "/a/b" remains. Both "Root" and "Root:" give "/".
QString ToPOSIX(const QString& classicPath) {
  QStringList names = classicPath.split(u':');
  if (!SameText(names.first(), RootVolumeName())) return {};
  names.removeFirst();
  // Only one empty name is dropped, so "Root:a::" still holds one and is refused in the loop.
  if (!names.isEmpty() && names.last().isEmpty()) names.removeLast();  // the ":" that ends a folder's path
  QString posix;
  for (const QString& name : names) {
    if (!isPlaceName(name)) return {};
    posix += u'/' + classicToPosixName(name);
  }
  return posix.isEmpty() ? QStringLiteral("/") : posix;
}

QString FromPOSIX(const QString& posixPath, bool folder) {
  QString clean = QDir::cleanPath(QFileInfo(posixPath).absoluteFilePath());
  QString classic = RootVolumeName();
  const QStringList names = clean.split(u'/', Qt::SkipEmptyParts);
  for (const QString& name : names) classic += u':' + posixToClassicName(name);
  // The root has no names and gets its colon even when folder is false: "/" becomes "Root:".
  if (folder || names.isEmpty()) classic += u':';
  return classic;
}

}  // namespace ClassicPath

// ---- FolderItem

FolderItem::FolderItem(const QString& cleanPosixPath) : mPath(cleanPosixPath) {}

bool FolderItem::refusedByProtection(const QString& posixPath) const {
  if (!WriteProtection::Covers(posixPath)) return false;
  mLastError = EACCES;
  return true;
}

// Cleaning leaves no "..", double slash or trailing slash except in "/" itself. Child, Parent and
// the comparison of items rely on that form. It works on the text alone, so symbolic links are not
// resolved.
FolderItem FolderItem::FromPOSIX(const QString& posixPath) {
  if (posixPath.isEmpty()) return {};
  return FolderItem(QDir::cleanPath(QFileInfo(posixPath).absoluteFilePath()));
}

const QString& FolderItem::path() const {
  if (mPath.isEmpty()) throw NilObjectException(QStringLiteral("The folder item is nil."));
  return mPath;
}

const QString& FolderItem::settledPath() const {
  CommitQueue::Settle(path());
  return mPath;
}

QString FolderItem::Name() const {
  const QString& p = path();
  return p == u"/" ? ClassicPath::RootVolumeName() : posixToClassicName(QFileInfo(p).fileName());
}

bool FolderItem::Exists() const {
  QFileInfo info(settledPath());
  // QFileInfo::exists follows links and is false for a link whose target is gone; the second test
  // counts such a link as present.
  return info.exists() || info.isSymLink();
}

bool FolderItem::Directory() const { return QFileInfo(settledPath()).isDir(); }

qint64 FolderItem::Length() const {
  QFileInfo info(settledPath());
  return info.isFile() ? info.size() : 0;
}

// The ending depends on the disk: a folder that does not exist yet gets no final colon.
QString FolderItem::AbsolutePath() const { return ClassicPath::FromPOSIX(path(), Directory()); }

QString FolderItem::POSIXPath() const { return path(); }

FolderItem FolderItem::Child(const QString& name) const {
  const QString& p = path();
  if (!isPlaceName(name)) return {};
  // The root adds no prefix, otherwise its children would start with "//". A classic name "a/b"
  // becomes the POSIX name "a:b", so it cannot reach into a subfolder.
  return FolderItem((p == u"/" ? QString() : p) + u'/' + classicToPosixName(name));
}

FolderItem FolderItem::Parent() const {
  const QString& p = path();
  if (p == u"/") return {};
  return FolderItem(QFileInfo(p).path());
}

namespace {
QStringList entriesOf(const QString& folder) {
  // Hidden and System bring in dot files and broken links too. Count and Item share this list, so
  // their numbers agree while the folder stays unchanged.
  return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}
}  // namespace

int FolderItem::Count() const {
  const QString& p = settledPath();
  return QFileInfo(p).isDir() ? int(entriesOf(p).size()) : 0;
}

FolderItem FolderItem::Item(int index) const {
  const QString& p = settledPath();
  if (!QFileInfo(p).isDir()) return {};
  // The folder is read anew on each call, so deleting entries while counting upwards skips some;
  // counting down from Count avoids that.
  QStringList names = entriesOf(p);
  if (index < 1 || index > names.size()) return {};
  return FolderItem((p == u"/" ? QString() : p) + u'/' + names.at(index - 1));
}

bool FolderItem::Delete() const {
  const QString& p = settledPath();
  if (refusedByProtection(p)) return false;
  QByteArray native = QFile::encodeName(p);
  // A link to a folder is unlinked as a link, leaving the folder alone. rmdir refuses a folder
  // that still has entries.
  int rc =
      QFileInfo(p).isDir() && !QFileInfo(p).isSymLink() ? ::rmdir(native.constData()) : ::unlink(native.constData());
  mLastError = rc == 0 ? 0 : errno;
  return rc == 0;
}

bool FolderItem::CreateAsFolder() const {
  if (refusedByProtection(path())) return false;
  // Creates the last level only, so a missing parent is an error; the umask narrows 0777.
  int rc = ::mkdir(QFile::encodeName(path()).constData(), 0777);
  mLastError = rc == 0 ? 0 : errno;
  return rc == 0;
}

bool FolderItem::CopyFileTo(const FolderItem& destination) const {
  const QString& from = settledPath();
  // Name gives the classic spelling and Child turns it back, so a ":" in the POSIX name survives
  // the copy into a folder.
  QString to = destination.Directory() ? destination.Child(Name()).POSIXPath() : destination.POSIXPath();
  // A replacement still pending for the target would otherwise be missed by the test for an
  // existing file below.
  CommitQueue::Settle(to);
  if (!QFileInfo(from).isFile()) {
    mLastError = QFileInfo(from).exists() ? EISDIR : ENOENT;
    return false;
  }
  // A broken link at the target also counts as existing.
  if (QFileInfo::exists(to) || QFileInfo(to).isSymLink()) {
    mLastError = EEXIST;
    return false;
  }
  if (refusedByProtection(to)) return false;
  bool ok = QFile::copy(from, to);
  // QFile::copy reports no errno value, so each failure in it becomes EIO.
  mLastError = ok ? 0 : EIO;
  return ok;
}

TextInputStream FolderItem::OpenAsTextFile() const {
  const QString& p = settledPath();
  return QFileInfo(p).isDir() ? TextInputStream() : TextInputStream::Open(p);
}

TextOutputStream FolderItem::CreateTextFile(std::optional<QFileDevice::Permissions> permissions) const {
  const QString& p = path();
  return QFileInfo(p).isDir() ? TextOutputStream() : TextOutputStream::Create(p, permissions);
}

TextOutputStream FolderItem::AppendToTextFile() const {
  const QString& p = settledPath();
  return QFileInfo(p).isDir() ? TextOutputStream() : TextOutputStream::Append(p);
}

BinaryStream FolderItem::OpenAsBinaryFile(bool readWrite) const {
  const QString& p = settledPath();
  return QFileInfo(p).isDir() ? BinaryStream() : BinaryStream::Open(p, readWrite);
}

BinaryStream FolderItem::CreateBinaryFile() const {
  const QString& p = settledPath();
  return QFileInfo(p).isDir() ? BinaryStream() : BinaryStream::Create(p);
}

FolderItem GetFolderItem(const QString& classicPath) {
  // ToPOSIX returns empty text for a path it refuses, and FromPOSIX turns that into the nil item.
  return FolderItem::FromPOSIX(ClassicPath::ToPOSIX(classicPath));
}

// ---- SpecialFolder

namespace SpecialFolder {

FolderItem ApplicationData() { return fromEnvironment("XDG_DATA_HOME", QStringLiteral(".local/share")); }

FolderItem Preferences() { return fromEnvironment("XDG_CONFIG_HOME", QStringLiteral(".config")); }

FolderItem Temporary() { return FolderItem::FromPOSIX(QDir::tempPath()); }

}  // namespace SpecialFolder

// ---- Bundle

namespace Bundle {

FolderItem ExecutableFile() {
  if (executableOverride) return executableOverride;
  // applicationFilePath needs an application object; before there is one, the kernel's link to the
  // running program gives the path.
  QString path = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                              : QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
  return FolderItem::FromPOSIX(path);
}

// From "/x/N.app/Contents/MacOS/exe" the first Parent is the MacOS folder and the second is
// Contents. A program directly in "/" has no second level: the result is nil, and Resources raises
// NilObjectException.
FolderItem Contents() { return ExecutableFile().Parent().Parent(); }

FolderItem Resources() { return Contents().Child(QStringLiteral("Resources")); }

void SetExecutableFile(const FolderItem& executable) { executableOverride = executable; }

void Reset() { executableOverride = FolderItem(); }

}  // namespace Bundle

}  // namespace rb
