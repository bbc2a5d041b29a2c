#pragma once
// The real configurator program on a copy of its bundle in a temporary folder of the build tree,
// with its home, XDG folders and system root there too. Modal questions are answered by the
// program's log responder, whose log the tests read.
#include "BuildTreeFolder.h"

#include <sys/types.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

namespace configuratortest {

class ConfiguratorProgram {
  public:
    static constexpr uid_t kNobody = 65534;

    // False when the temporary folder or the bundle copy could not be made.
    bool prepare() {
        const QString built = qEnvironmentVariable("SKL_CONFIGURATOR_BUNDLE");
        if (built.isEmpty() || !dir.isValid() || !copyFolder(built, bundle())) return false;
        for (const char* sub : {"home", "data", "config", "root"})
            if (!QDir(dir.path()).mkpath(QString::fromLatin1(sub))) return false;
        return true;
    }

    QString folder() const { return dir.path(); }
    QString bundle() const { return dir.path() + QStringLiteral("/SKLConfigurator.app"); }
    QString resources() const { return bundle() + QStringLiteral("/Contents/Resources"); }
    QString specific() const { return resources() + QStringLiteral("/Specific"); }
    QString data() const { return dir.path() + QStringLiteral("/data"); }
    QString log() const { return dir.path() + QStringLiteral("/modal.log"); }
    QStringList logLines() const { return QString::fromUtf8(read(log())).split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
    // What the program wrote to standard error in its last run.
    const QByteArray& output() const { return mOutput; }

    // A numbered text of the configurator's English resources as the log writes it (a
    // line break as "\n").
    static QString resourceText(int number) {
        const QByteArray key = QByteArray::number(number) + '=';
        for (const QByteArray& line :
             read(QStringLiteral(SKL_SOURCE_DIR "/resources/Configurator/English.lproj/Tessaline.res")).split('\n'))
            if (line.startsWith(key))
                return QString::fromUtf8(line.mid(key.size()))
                    .trimmed()
                    .replace(QStringLiteral("<br>"), QStringLiteral("\\n"));
        return {};
    }

    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString executable() const { return bundle() + QStringLiteral("/Contents/MacOS/SKLConfigurator"); }

    // The program's environment: its folders here, these serial ports
    // (SKL_EXTRA_SERIAL_PORTS), offscreen with the log responder, then the further settings.
    QProcessEnvironment environment(const QString& serialPorts, const QProcessEnvironment& extra = {}) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir.path() + QStringLiteral("/home"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), data());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("SKL_ROOT"), dir.path() + QStringLiteral("/root"));
        env.insert(QStringLiteral("SKL_MODAL_LOG"), log());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("SKL_EXTRA_SERIAL_PORTS"), serialPorts);
        env.insert(extra);
        return env;
    }

    // Runs the program to its end in that environment; as user nobody when asked (root
    // only). The exit code, -1 when it did not end in time, -2 when it crashed.
    int run(const QString& serialPorts, const QProcessEnvironment& extra = {}, bool asNobody = false,
            const QStringList& arguments = {}) {
        start(serialPorts, extra, asNobody, arguments);
        return finish(120000);
    }

    // Starts the program as run() does and returns at once.
    void start(const QString& serialPorts, const QProcessEnvironment& extra = {}, bool asNobody = false,
               const QStringList& arguments = {}) {
        process.setProcessEnvironment(environment(serialPorts, extra));
        const QString program = executable();
        if (asNobody)
            process.start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=%1").arg(kNobody),
                                                                 QStringLiteral("--regid=%1").arg(kNobody),
                                                                 QStringLiteral("--clear-groups"), program} +
                                                         arguments);
        else
            process.start(program, arguments);
        process.waitForStarted();
    }
    // The running program's process id (0 when none runs).
    qint64 pid() const { return process.processId(); }
    // Waits for the started program to end, at most timeoutMs; the exit code as run() gives it.
    int finish(int timeoutMs) {
        if (!process.waitForFinished(timeoutMs)) {
            process.kill();
            process.waitForFinished();
            mOutput = process.readAllStandardError();
            return -1;
        }
        mOutput = process.readAllStandardError();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    }

  private:
    static bool copyFolder(const QString& from, const QString& to) {
        if (!QDir().mkpath(to)) return false;
        for (const QFileInfo& entry :
             QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            const QString target = to + QLatin1Char('/') + entry.fileName();
            if (entry.isDir() ? !copyFolder(entry.filePath(), target) : !QFile::copy(entry.filePath(), target))
                return false;
        }
        return true;
    }

    BuildTreeFolder dir;
    QProcess process;
    QByteArray mOutput;
};

}  // namespace configuratortest
