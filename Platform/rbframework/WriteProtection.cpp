/*
 * Keeps a process-wide list of folders and tells whether a path lies inside one of them. Paths are
 * made absolute and tidied on both sides before they are compared as text.
 */
#include "WriteProtection.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>

namespace rb {

namespace {

QMutex lock;
QStringList protectedFolders;

QString clean(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

}  // namespace

namespace WriteProtection {

void Protect(const QString& posixFolder) {
  QMutexLocker guard(&lock);
  protectedFolders << clean(posixFolder);
}

bool Covers(const QString& posixPath) {
  QMutexLocker guard(&lock);
  if (protectedFolders.isEmpty()) return false;
  const QString path = clean(posixPath);
  // The added slash keeps "/a" from covering "/ab/x". The root already ends in one, and a folder
  // does not cover itself.
  for (const QString& folder : protectedFolders)
    if (path.startsWith(folder == u"/" ? folder : folder + u'/') && path != folder) return true;
  return false;
}

void Reset() {
  QMutexLocker guard(&lock);
  protectedFolders.clear();
}

}  // namespace WriteProtection

}  // namespace rb
