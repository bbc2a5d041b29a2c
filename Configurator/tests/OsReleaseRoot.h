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
        QDir().mkpath(dir_.filePath(QStringLiteral("etc")));
        QFile release(dir_.filePath(QStringLiteral("etc/os-release")));
        if (release.open(QIODevice::WriteOnly))
            release.write("NAME=\"Testix GNU/Linux\"\nPRETTY_NAME=\"Testix GNU/Linux 7 (quokka)\"\nVERSION_ID=\"7\"\n");
        previous_ = qgetenv("SKL_ROOT");
        hadPrevious_ = qEnvironmentVariableIsSet("SKL_ROOT");
        qputenv("SKL_ROOT", dir_.path().toUtf8());
    }
    ~OsReleaseRoot() {
        if (hadPrevious_)
            qputenv("SKL_ROOT", previous_);
        else
            qunsetenv("SKL_ROOT");
    }
    OsReleaseRoot(const OsReleaseRoot&) = delete;
    OsReleaseRoot& operator=(const OsReleaseRoot&) = delete;

private:
    QTemporaryDir dir_;
    QByteArray previous_;
    bool hadPrevious_ = false;
};

}  // namespace configuratortest
