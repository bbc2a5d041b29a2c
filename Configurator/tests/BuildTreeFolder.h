#pragma once
// A temporary folder of a test under the build tree's test folder, removed when the test ends.
// It holds a lock while the test runs, so that the folders of runs that were killed (their
// copies of a bundle run to hundreds of MB) are found and removed at the next start, and those
// of tests running beside it are left alone.
#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace configuratortest {

class BuildTreeFolder {
  public:
    BuildTreeFolder() {
        const QByteArray parent = QFile::encodeName(QStringLiteral(SKL_BINARY_DIR "/Testing/test-folders"));
        QDir().mkpath(QString::fromLocal8Bit(parent));
        // Every account that runs tests makes its folders here (the sticky bit keeps them its own).
        ::chmod(parent.constData(), 01777);
        // Making a folder and taking its lock are one step for the sweep.
        const int all = ::open((parent + "/.lock").constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
        if (all < 0) return;
        if (::flock(all, LOCK_EX) == 0) {
            sweep(QString::fromLocal8Bit(parent));
            QByteArray name = parent + "/XXXXXX";
            if (::mkdtemp(name.data())) {
                mLock = ::open((name + "/.lock").constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
                if (mLock >= 0 && ::flock(mLock, LOCK_EX) == 0)
                    mPath = QString::fromLocal8Bit(name);
                else
                    QDir(QString::fromLocal8Bit(name)).removeRecursively();
            }
        }
        ::close(all);
    }
    ~BuildTreeFolder() {
        if (!mPath.isEmpty()) QDir(mPath).removeRecursively();
        if (mLock >= 0) ::close(mLock);
    }
    BuildTreeFolder(const BuildTreeFolder&) = delete;
    BuildTreeFolder& operator=(const BuildTreeFolder&) = delete;

    bool isValid() const { return !mPath.isEmpty(); }
    QString path() const { return mPath; }
    QString filePath(const QString& name) const { return mPath + QLatin1Char('/') + name; }

  private:
    // Removes the folders whose lock no test holds: those of runs that ended without removing them.
    static void sweep(const QString& parent) {
        for (const QString& name : QDir(parent).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
            const QString folder = parent + QLatin1Char('/') + name;
            const int lock =
                ::open(QFile::encodeName(folder + QStringLiteral("/.lock")).constData(), O_RDONLY | O_CLOEXEC);
            // One without a lock was made by a run killed before it took it; another account's
            // folders are that account's to remove.
            if (lock < 0 ? errno == ENOENT : ::flock(lock, LOCK_EX | LOCK_NB) == 0) QDir(folder).removeRecursively();
            if (lock >= 0) ::close(lock);
        }
    }

    QString mPath;
    int mLock = -1;
};

}  // namespace configuratortest
