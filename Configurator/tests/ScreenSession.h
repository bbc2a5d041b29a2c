#pragma once
// An X server of its own (Xvfb) and a session bus of its own, with the accessibility bus in a
// runtime folder of its own; a program's windows there are read and worked through the
// accessibility bus as a person with a screen reader would (AccessibilityReader.py). A session of
// an ordinary account runs its bus and its readers as that account, whose programs it serves.
#include "ConfiguratorProgram.h"
#include "TestSessionBus.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <string>

namespace configuratortest {

class ScreenSession {
  public:
    ScreenSession() = default;
    // A session of `account`, for a test as root.
    explicit ScreenSession(const QString& account) : mAccount(account) {}
    ~ScreenSession() {
        stop(sessionBus);
        stop(xserver);
    }

    // Starts the X server and the bus; the accessibility bus's runtime folder is made in `folder`.
    ::testing::AssertionResult start(const QString& folder) {
        // What the X server says goes to a file, which it cannot fill as it could a pipe that
        // nobody reads while the test runs. It does not reset when its last client goes (the
        // display check's, or a program's that ends), so the next program never meets a reset.
        xserverLog = folder + QStringLiteral("/xserver.log");
        xserver.setStandardErrorFile(xserverLog);
        const QString display =
            startAndReadLine(xserver, {QStringLiteral("Xvfb"), QStringLiteral("-displayfd"), QStringLiteral("1"),
                                       QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                                       QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
        if (display.isEmpty())
            return ::testing::AssertionFailure() << ConfiguratorProgram::read(xserverLog).toStdString();
        screen.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + display);
        // The accessibility bus of this session lives in a runtime folder of its own, not in
        // the home folder that other sessions of the same user share.
        const QString runtime = folder + QStringLiteral("/runtime");
        if (!QDir().mkpath(runtime)) return ::testing::AssertionFailure() << "no runtime folder";
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (!mAccount.isEmpty() && !runToEnd({QStringLiteral("chown"), mAccount, runtime}))
            return ::testing::AssertionFailure() << "the runtime folder is not " << mAccount.toStdString() << "'s";
        screen.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        QProcessEnvironment busEnvironment = QProcessEnvironment::systemEnvironment();
        busEnvironment.insert(screen);
        sessionBus.setProcessEnvironment(busEnvironment);
        // The bus is reached through a file in that folder, so programs in another network
        // namespace reach it as well as the X server's file socket. An ordinary account's bus
        // lets the test (root) on as well, as a desktop's tray host beside the account's programs.
        QString configuration = skltest::sessionBusConfiguration();
        if (!mAccount.isEmpty()) {
            configuration = folder + QStringLiteral("/session-bus.conf");
            QFile file(configuration);
            if (!file.open(QIODevice::WriteOnly) ||
                file.write("<busconfig><include>" + skltest::sessionBusConfigurationFile().toUtf8() +
                           "</include><policy context=\"default\"><allow user=\"root\"/></policy></busconfig>") < 0)
                return ::testing::AssertionFailure() << "no bus configuration in " << folder.toStdString();
            configuration.prepend(QStringLiteral("--config-file="));
        }
        const QString bus = startAndReadLine(
            sessionBus, commandOf(QStringLiteral("dbus-daemon"),
                                  {configuration, QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                                   QStringLiteral("--address=unix:dir=") + runtime}));
        if (bus.isEmpty()) return ::testing::AssertionFailure() << sessionBus.readAllStandardError().toStdString();
        screen.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
        return reachable();
    }

    // Whether a client here opens the display; otherwise what the X server said.
    ::testing::AssertionResult reachable() {
        QProcess client;
        client.setProcessEnvironment(environment());
        const QStringList command = commandOf(QStringLiteral("xdotool"), {QStringLiteral("getdisplaygeometry")});
        client.start(command.front(), command.mid(1));
        if (client.waitForFinished(kStartWait) && client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "display " << screen.value(QStringLiteral("DISPLAY")).toStdString() << " not reachable ("
               << client.readAllStandardError().toStdString() << "); the X server "
               << (xserver.state() == QProcess::Running ? "runs" : "has ended")
               << " and said: " << ConfiguratorProgram::read(xserverLog).toStdString();
    }

    // What a program on this screen needs besides `base`: the display, the bus, the runtime
    // folder, Qt on X with its accessibility on.
    QProcessEnvironment environment(QProcessEnvironment base = QProcessEnvironment::systemEnvironment()) const {
        base.insert(screen);
        base.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        base.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        return base;
    }

    // Runs the reader's steps on the windows of the application named `application` (waits
    // bounded by `timeout` s each, once it has found the program on the bus within kFindWait s);
    // `lines` holds what it printed.
    ::testing::AssertionResult read(const QString& application, const QStringList& steps, int timeout = 30) {
        return helper(QStringLiteral("AccessibilityReader.py"),
                      QStringList{QStringLiteral("--timeout"), QString::number(timeout), QStringLiteral("--find"),
                                  QString::number(kFindWait), application} +
                          steps,
                      (kFindWait + timeout * (steps.size() + 1) + 10) * 1000);
    }

    // Asks the windows titled `title` to close, as a click on their close box does.
    ::testing::AssertionResult close(const QString& title) {
        return helper(QStringLiteral("CloseWindow.py"), {title}, 10000);
    }

    static void stop(QProcess& process) {
        if (process.state() == QProcess::NotRunning) return;
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished();
        }
    }

    // The command as the session's account runs it: itself for a session of the test's own.
    QStringList commandOf(const QString& program, const QStringList& arguments) const {
        if (mAccount.isEmpty()) return QStringList{program} + arguments;
        return QStringList{QStringLiteral("setpriv"),
                           QStringLiteral("--reuid=") + mAccount,
                           QStringLiteral("--regid=") + mAccount,
                           QStringLiteral("--init-groups"),
                           QStringLiteral("--"),
                           program} +
               arguments;
    }

    QStringList lines;

  private:
    static constexpr int kStartWait = 30000;  // ms for Xvfb and the bus to be ready on a busy machine
    static constexpr int kFindWait = 60;      // s for a program to show on the accessibility bus

    // A helper process that prints one line when it is ready (Xvfb's display number, the
    // bus's address); the line, empty when it did not start.
    static QString startAndReadLine(QProcess& process, const QStringList& command) {
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(command.front(), command.mid(1));
        if (!process.waitForStarted(kStartWait)) return {};
        while (!process.canReadLine())
            if (!process.waitForReadyRead(kStartWait)) return {};
        return QString::fromUtf8(process.readLine()).trimmed();
    }

    // Runs one of the helper scripts beside this file on the screen; `lines` holds what it printed.
    ::testing::AssertionResult helper(const QString& script, const QStringList& arguments, int timeoutMs) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(screen);
        process.setProcessEnvironment(env);
        const QStringList command =
            commandOf(QStringLiteral("/usr/bin/python3"),
                      QStringList{QStringLiteral(SKL_SOURCE_DIR "/Configurator/tests/") + script} + arguments);
        process.start(command.front(), command.mid(1));
        if (!process.waitForFinished(timeoutMs)) {
            process.kill();
            process.waitForFinished();
            return ::testing::AssertionFailure() << script.toStdString() << " did not end";
        }
        lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return ::testing::AssertionFailure() << process.readAllStandardError().toStdString();
        return ::testing::AssertionSuccess();
    }

  private:
    static bool runToEnd(const QStringList& command) {
        QProcess process;
        process.start(command.front(), command.mid(1));
        return process.waitForFinished(kStartWait) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

    QString mAccount;
    QProcess xserver;
    QString xserverLog;
    QProcess sessionBus;
    QProcessEnvironment screen;
};

// The configurator's environment on the session's screen over the simulated card at `port`, listed
// under `portName`, at real speed (the configuration tool takes the pseudo-terminal for the
// modem), every question waiting for an answer on the screen; then `extra`.
inline QProcessEnvironment onScreenEnvironment(const ConfiguratorProgram& program, const ScreenSession& session,
                                               const std::string& port, const QProcessEnvironment& extra = {},
                                               const QString& portName = QStringLiteral("HUAWEIMobile-Modem")) {
    QProcessEnvironment settings = session.environment({});
    settings.insert(QStringLiteral("SKL_DELAY_SCALE"), QStringLiteral("1"));
    settings.insert(QStringLiteral("SKL_ALLOW_PTY_MODEM"), QStringLiteral("1"));
    settings.insert(extra);
    QProcessEnvironment env = program.environment(QString::fromStdString(port) + QLatin1Char('=') + portName, settings);
    env.remove(QStringLiteral("SKL_MODAL_LOG"));
    return env;
}

}  // namespace configuratortest
