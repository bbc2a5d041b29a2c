#pragma once
// A system root whose os-release names a known system, so the texts that name the
// running system can be checked word for word.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace configuratortest {

class OsReleaseRoot {
  public:
    static constexpr const char* kName = "Testix GNU/Linux";
    static constexpr const char* kPrettyName = "Testix GNU/Linux 7 (quokka)";

    OsReleaseRoot() {
        QDir().mkpath(mDir.filePath(QStringLiteral("etc")));
        QFile release(mDir.filePath(QStringLiteral("etc/os-release")));
        if (release.open(QIODevice::WriteOnly))
            release.write("NAME=\"Testix GNU/Linux\"\nPRETTY_NAME=\"Testix GNU/Linux 7 (quokka)\"\nVERSION_ID=\"7\"\n");
        mPrevious = qgetenv("SKL_ROOT");
        mHadPrevious = qEnvironmentVariableIsSet("SKL_ROOT");
        qputenv("SKL_ROOT", mDir.path().toUtf8());
    }
    ~OsReleaseRoot() {
        if (mHadPrevious)
            qputenv("SKL_ROOT", mPrevious);
        else
            qunsetenv("SKL_ROOT");
    }
    OsReleaseRoot(const OsReleaseRoot&) = delete;
    OsReleaseRoot& operator=(const OsReleaseRoot&) = delete;

  private:
    QTemporaryDir mDir;
    QByteArray mPrevious;
    bool mHadPrevious = false;
};

}  // namespace configuratortest
