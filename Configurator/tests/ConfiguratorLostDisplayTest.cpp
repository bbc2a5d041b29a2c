// The real program on an X server of its own that goes away under it, as when the user's session
// ends: the program ends as Qt ends it for a lost display, and its shared objects and windows go
// without a fault on the way out.
#include "ConfiguratorProgram.h"
#include "ModemSimulator.h"
#include "Personality.h"
#include "ScreenSession.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

using configuratortest::ConfiguratorProgram;

// The X server this test started: its own child named Xvfb (0 when there is none).
pid_t ownXserver() {
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        const QByteArray stat = ConfiguratorProgram::read(QStringLiteral("/proc/%1/stat").arg(entry));
        const qsizetype nameEnd = stat.lastIndexOf(')');
        if (nameEnd < 0 || stat.mid(stat.indexOf('(') + 1, nameEnd - stat.indexOf('(') - 1) != "Xvfb") continue;
        // After the name: the state, then the parent's pid.
        const QList<QByteArray> fields = stat.mid(nameEnd + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLong() == ::getpid()) return pid_t(entry.toLong());
    }
    return 0;
}

TEST(ConfiguratorLostDisplay, TheProgramEndsCleanlyWhenItsXServerGoesAway) {
    ConfiguratorProgram program;
    ASSERT_TRUE(program.prepare());
    configuratortest::ScreenSession session;
    ASSERT_TRUE(session.start(program.folder()));
    // A returning user, whose language was chosen before, on the simulated card with its SIM
    // locked by its PIN.
    const QString settingsFile = program.specific() + QStringLiteral("/HSCSD Info.txt");
    QByteArray settings = ConfiguratorProgram::read(settingsFile);
    settings.replace("Autoclose=0", "Autoclose=0\nLanguage=2");
    QFile settingsOut(settingsFile);
    ASSERT_TRUE(settingsOut.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(settingsOut.write(settings), settings.size());
    settingsOut.close();
    modemsim::ModemSimulator sim(modemsim::Personality::Load(modemsim::Personality::Find("huawei")));
    sim.Start();

    QProcess configurator;
    configurator.setProcessEnvironment(configuratortest::onScreenEnvironment(program, session, sim.SlavePath()));
    const QString output = program.folder() + QStringLiteral("/configurator.err");
    configurator.setStandardErrorFile(output);
    configurator.start(program.executable(), {});
    ASSERT_TRUE(configurator.waitForStarted(10000));

    // Once the card asks for its PIN the shared objects and their windows exist (identification
    // at real speed takes some 20 s).
    QProcess pinWindow;
    pinWindow.setProcessEnvironment(session.environment());
    pinWindow.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--sync"),
                                                QStringLiteral("--name"), QStringLiteral("^SIM PIN$")});
    const bool asked = pinWindow.waitForFinished(120000) && pinWindow.exitCode() == 0;
    configuratortest::ScreenSession::stop(pinWindow);
    ASSERT_TRUE(asked) << ConfiguratorProgram::read(output).toStdString();

    const pid_t xserver = ownXserver();
    ASSERT_GT(xserver, 0);
    ASSERT_EQ(::kill(xserver, SIGKILL), 0);

    const bool ended = configurator.waitForFinished(60000);
    if (!ended) configuratortest::ScreenSession::stop(configurator);
    sim.Stop();
    const std::string said = ConfiguratorProgram::read(output).toStdString();
    ASSERT_TRUE(ended) << said;
    EXPECT_EQ(configurator.exitStatus(), QProcess::NormalExit) << said;
    EXPECT_EQ(configurator.exitCode(), 1) << said;
    EXPECT_EQ(said.find("Sanitizer"), std::string::npos) << said;
}

}  // namespace
