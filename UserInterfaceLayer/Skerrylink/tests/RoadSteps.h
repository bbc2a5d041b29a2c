#pragma once
// The steps of the real program's road that its road tests share: what its log says, the programs
// it started, the main window's button through the control interface and the user's Ctrl+Q, each
// run as the screen session's account.
#include "ConfiguratorProgram.h"
#include "ScreenSession.h"

#include <QDeadlineTimer>
#include <QThread>

namespace roadsteps {

// The program's environment on the session's screen at real speed over a pseudo-terminal card, in
// the system root `root`, without OpenGL: its card turn is drawn with the painter. Mesa's driver
// keeps memory of its start in its own statics, which the display's close at exit unloads, so a
// run that drew with OpenGL ends with leaks no suppression can name; the road tests and the
// filter's own tests draw with OpenGL.
inline QProcessEnvironment programEnvironment(const configuratortest::ScreenSession& session, const QString& root) {
    QProcessEnvironment env = session.environment();
    env.insert(QStringLiteral("SKL_ROOT"), root);
    env.insert(QStringLiteral("SKL_STARTUP_ITEM"), QStringLiteral("/nonexistent"));
    env.insert(QStringLiteral("SKL_DELAY_SCALE"), QStringLiteral("1"));
    env.insert(QStringLiteral("SKL_ALLOW_PTY_MODEM"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
    return env;
}

// Whether the log file holds `line` within the time.
inline bool logged(const QString& log, const QByteArray& line, int milliseconds) {
    QDeadlineTimer deadline(milliseconds);
    while (!configuratortest::ConfiguratorProgram::read(log).contains(line))
        if (deadline.hasExpired())
            return false;
        else
            QThread::msleep(100);
    return true;
}

// What /proc holds of a process's child processes: `file` of each.
inline QList<QByteArray> ofChildren(qint64 pid, const char* file) {
    using configuratortest::ConfiguratorProgram;
    const QString parent = QString::number(pid);
    QList<QByteArray> found;
    for (const QByteArray& child :
         ConfiguratorProgram::read(QStringLiteral("/proc/%1/task/%1/children").arg(parent)).split(' '))
        if (!child.isEmpty())
            found << ConfiguratorProgram::read(QStringLiteral("/proc/%1/").arg(QString::fromUtf8(child)) +
                                               QLatin1String(file));
    return found;
}

// The names of a process's child processes.
inline QStringList children(qint64 pid) {
    QStringList names;
    for (const QByteArray& name : ofChildren(pid, "comm")) names << QString::fromUtf8(name).trimmed();
    return names;
}

// The configurator's first window: English.
inline ::testing::AssertionResult chooseEnglish(configuratortest::ScreenSession& session) {
    return session.read(QStringLiteral("SKL Configurator"),
                        {QStringLiteral("wait"), QStringLiteral("Select Language:"), QStringLiteral("press"),
                         QStringLiteral("English"), QStringLiteral("press"), QStringLiteral("OK")},
                        60);
}

// The card's PIN typed in the configurator, then, after identification, probing and the service
// check at real speed, its Connect.
inline ::testing::AssertionResult enterPinAndConnect(configuratortest::ScreenSession& session) {
    return session.read(
        QStringLiteral("SKL Configurator"),
        {QStringLiteral("wait"), QStringLiteral("Please enter your SIM PIN:"), QStringLiteral("type"),
         QStringLiteral("1234"), QStringLiteral("press"), QStringLiteral("OK"), QStringLiteral("enabled"),
         QStringLiteral("Connect"), QStringLiteral("press"), QStringLiteral("Connect")},
        120);
}

inline bool runOnScreen(const configuratortest::ScreenSession& session, const QString& program,
                        const QStringList& arguments, QByteArray* output = nullptr) {
    QProcess process;
    process.setProcessEnvironment(session.environment());
    const QStringList command = session.commandOf(program, arguments);
    process.start(command.front(), command.mid(1));
    const bool ran =
        process.waitForFinished(15000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (output) *output = process.readAllStandardOutput();
    return ran;
}

// The control interface's button action, as the main window's button triggers it.
inline bool invokeProcess(const configuratortest::ScreenSession& session) {
    return runOnScreen(session, QStringLiteral("gdbus"),
                       {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                        QStringLiteral("veltrane.VTSKLProfileModulName_veltrane"), QStringLiteral("--object-path"),
                        QStringLiteral("/VTSKLManager"), QStringLiteral("--method"),
                        QStringLiteral("veltrane.VTSKLExternalCommProtocol.invokeProcess")});
}

// Ctrl+Q in the program's main window once it has the keyboard, as the user quits.
inline ::testing::AssertionResult quitWithKeys(configuratortest::ScreenSession& session) {
    return session.read(QStringLiteral("skerrylink"),
                        {QStringLiteral("keys"), QStringLiteral("skerrylink"), QStringLiteral("ctrl+q")});
}

}  // namespace roadsteps
