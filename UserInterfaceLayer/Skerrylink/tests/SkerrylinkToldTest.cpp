// What the real program tells its user, as an ordinary user runs it at real speed on an X server
// and a session bus of its own, read and worked through the accessibility bus: its help and
// support pages open in the desktop's viewer, its sheets show texts, not keys, and a damaged
// profile repository is told in a window of its own.
#include "ConfiguratorProgram.h"
#include "DaemonFixture.h"
#include "LinkedModem.h"
#include "PrivateSessionBus.h"
#include "RoadSteps.h"
#include "ScreenSession.h"
#include "SerialClock/UucpLock.h"
#include "VTSKLProfile.h"
#include "VTSKLProfilesManager.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <climits>
#include <csignal>
#include <cstdlib>

namespace {

const QString kApplication = QStringLiteral("skerrylink");

class SkerrylinkToldTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(session.start(folder.path()));
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"}) {
            const QString path = folder.filePath(QStringLiteral("home/") + QLatin1String(name));
            QDir().mkpath(path);
            qputenv(name, path.toUtf8());
        }
        daemon.start({QStringLiteral("-f"), QStringLiteral("-M"), QStringLiteral("-d")});
        ASSERT_TRUE(daemon.waitForSocket()) << daemon.output().toStdString();
        ASSERT_TRUE(plugIn());
        storeCardProfile();
        VTSKLProfilesManager::release(VTSKLProfilesManager::getInstance());
        // The desktop's viewer: a stand-in that writes down what it was asked to open.
        QDir().mkpath(viewerFolder());
        QFile viewer(viewerFolder() + QStringLiteral("/xdg-open"));
        ASSERT_TRUE(viewer.open(QIODevice::WriteOnly));
        viewer.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" + opened().toUtf8() + "\"\n");
        viewer.close();
        viewer.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    void TearDown() override {
        configuratortest::ScreenSession::stop(app);
        configuratortest::ScreenSession::stop(holder);
    }

    // The card on the profile's port, as after a plug-in, changed by `adapt`.
    bool plugIn(const std::function<void(modemsim::Personality&)>& adapt = {}) {
        card.stop();
        QFile::remove(daemon.root() + QStringLiteral("/dev/cu.") + LinkedModem::kDevice);
        return card.start(daemon.root(), adapt);
    }

    void launch() {
        QProcessEnvironment env = roadsteps::programEnvironment(session, daemon.root());
        env.insert(QStringLiteral("PATH"), viewerFolder() + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.setStandardOutputFile(log());
        app.start(QStringLiteral(SKERRYLINK_PATH), {});
        ASSERT_TRUE(app.waitForStarted(10000));
    }

    QString viewerFolder() const { return folder.filePath(QStringLiteral("viewer")); }
    QString opened() const { return folder.filePath(QStringLiteral("opened")); }
    // What the viewer was asked to open, one line each, once there are `count` of them.
    QStringList openedWhenThereAre(int count) const {
        QStringList lines;
        waitUntil([&] {
            lines = QString::fromUtf8(configuratortest::ConfiguratorProgram::read(opened()))
                        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            return lines.size() >= count;
        });
        return lines;
    }
    // Another program takes the card's line as such programs do, with its UUCP lock: a process of
    // the test's named in the lock file.
    bool holdLine() {
        holder.start(QStringLiteral("sleep"), {QStringLiteral("600")});
        if (!holder.waitForStarted(10000)) return false;
        char node[PATH_MAX];
        if (!::realpath(card.simulator().SlavePath().c_str(), node)) return false;
        QFile lock(daemon.root() + QStringLiteral("/run/lock/") +
                   serialclock::UucpLock::FileName(QString::fromLocal8Bit(node)));
        QDir().mkpath(QFileInfo(lock).path());
        return lock.open(QIODevice::WriteOnly) &&
               lock.write(QByteArray::number(holder.processId()).rightJustified(10, ' ') + '\n') == 11;
    }
    // With a profile at home on any network: no configuration sheet of its own comes between.
    void launchAtHome() {
        storeCardProfile([](VTSKLProfile& profile) { profile.setHomeOperatorID(1); });
        VTSKLProfilesManager::release(VTSKLProfilesManager::getInstance());
        launch();
    }
    // Ready, the line taken by another program, then the profile change that needs the line.
    void changeProfileWhileTheLineIsHeld() {
        launchAtHome();
        ASSERT_TRUE(read({QStringLiteral("wait"), QStringLiteral("Ready")})) << output();
        ASSERT_TRUE(holdLine());
        ASSERT_TRUE(read({QStringLiteral("choose"), QStringLiteral("Configure..."), QStringLiteral("enabled"),
                          QStringLiteral("Change"), QStringLiteral("press"), QStringLiteral("Change"),
                          QStringLiteral("wait"), QStringLiteral("Device is busy")}))
            << output();
    }
    QString log() const { return folder.filePath(QStringLiteral("skerrylink.log")); }
    bool logged(const QByteArray& line, int milliseconds = 10000) const {
        return roadsteps::logged(log(), line, milliseconds);
    }
    std::string output() const { return configuratortest::ConfiguratorProgram::read(log()).toStdString(); }
    ::testing::AssertionResult read(const QStringList& steps, int timeout = 60) {
        return session.read(kApplication, steps, timeout);
    }

    QTemporaryDir folder;
    configuratortest::ScreenSession session;
    DaemonFixture daemon;
    LinkedModem card;
    QProcess app;
    QProcess holder;
};

TEST_F(SkerrylinkToldTest, HelpOpensTheGuideAndSupportItsSupportSectionInTheDesktopsViewer) {
    launch();
    ASSERT_TRUE(read(
        {QStringLiteral("wait"), QStringLiteral("Ready"), QStringLiteral("choose"), QStringLiteral("skerrylink Help")}))
        << output();
    QStringList lines = openedWhenThereAre(1);
    ASSERT_EQ(lines.size(), 1) << output();
    const QFileInfo guide(lines[0]);
    EXPECT_TRUE(guide.isFile()) << lines[0].toStdString();
    EXPECT_TRUE(guide.absoluteFilePath().endsWith(
        QStringLiteral("skerrylink.app/Contents/Resources/skerrylink Help/skerrylink Help.html")))
        << lines[0].toStdString();
    const QByteArray text = configuratortest::ConfiguratorProgram::read(guide.absoluteFilePath());
    for (const char* section : {"id=\"configurator\"", "id=\"connecting\"", "id=\"limits\"", "id=\"statistics\"",
                                "id=\"tray\"", "id=\"support\""})
        EXPECT_TRUE(text.contains(section)) << section;

    ASSERT_TRUE(read({QStringLiteral("choose"), QStringLiteral("Support")})) << output();
    lines = openedWhenThereAre(2);
    ASSERT_EQ(lines.size(), 2) << output();
    const QUrl support(lines[1]);
    EXPECT_EQ(support.fragment(), QStringLiteral("support")) << lines[1].toStdString();
    EXPECT_EQ(QFileInfo(support.toLocalFile()), guide) << lines[1].toStdString();
    EXPECT_EQ(output().find("can't be opened"), std::string::npos) << output();
}

// A sheet is read as a window is: the configuration sheet with its texts and buttons.
TEST_F(SkerrylinkToldTest, TheConfigurationSheetIsReadThroughTheAccessibilityBus) {
    launch();
    ASSERT_TRUE(read({QStringLiteral("wait"), QStringLiteral("Ready"), QStringLiteral("choose"),
                      QStringLiteral("Configure..."), QStringLiteral("wait"), QStringLiteral("Active Network:"),
                      QStringLiteral("wait"), QStringLiteral("Home Network:"), QStringLiteral("enabled"),
                      QStringLiteral("Change"), QStringLiteral("enabled"), QStringLiteral("OK")}))
        << output();
}

// An alert sheet is read and answered as a window is: the card's SIM is missing.
TEST_F(SkerrylinkToldTest, TheAlertSheetIsReadAndAnsweredThroughTheAccessibilityBus) {
    ASSERT_TRUE(plugIn([](modemsim::Personality& card) { card.sim = "NOT INSERTED"; }));
    launch();
    ASSERT_TRUE(
        read({QStringLiteral("wait"), QStringLiteral("Error device initialization."), QStringLiteral("within"),
              QStringLiteral("Error device initialization."), QStringLiteral("wait"),
              QStringLiteral("SIM error. SIM not available. Please check the device and SIM Card"),
              QStringLiteral("enabled"), QStringLiteral("Quit"), QStringLiteral("press"), QStringLiteral("Quit")}))
        << output();
    EXPECT_TRUE(app.waitForFinished(10000)) << output();
}

// The repository set aside: the user reads where it went, and the configurator is offered; when
// it ends without a profile the program ends too, with the alert answered or not.
TEST_F(SkerrylinkToldTest, ADamagedProfileRepositoryIsToldAndTheConfiguratorOffered) {
    const QString store = folder.filePath(QStringLiteral("home/XDG_DATA_HOME/skerrylink/skerrylink.rep"));
    ASSERT_TRUE(QFileInfo(store).size() > 64);
    struct Case {
        const char* name;
        bool answered;  // whether the alert is answered before the configurator quits
    } cases[] = {{"answered", true}, {"left open", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile damaged(store);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(QByteArray(4096, 'x'));
        damaged.close();
        launch();
        const QString title = QStringLiteral("The profile repository is damaged");
        ASSERT_TRUE(read({QStringLiteral("wait"), title, QStringLiteral("texts")})) << output();
        const QString kept = QStringLiteral("The damaged file was kept as ") + store + QStringLiteral(".damaged-");
        EXPECT_TRUE(session.lines.filter(kept).size() == 1) << session.lines.join('\n').toStdString();
        if (c.answered) {
            ASSERT_TRUE(read({QStringLiteral("press"), QStringLiteral("OK"), QStringLiteral("gone"), title}))
                << output();
        }
        // It finds no modem port of its own (the card is the program's only) and ends when the
        // user has read so.
        ASSERT_TRUE(session.read(
            QStringLiteral("SKL Configurator"),
            {QStringLiteral("wait"), QStringLiteral("Select Language:"), QStringLiteral("press"),
             QStringLiteral("English"), QStringLiteral("press"), QStringLiteral("OK"), QStringLiteral("wait"),
             configuratortest::ConfiguratorProgram::resourceText(12).replace(QStringLiteral("\\n"),
                                                                             QStringLiteral("\n")),
             QStringLiteral("press"), QStringLiteral("OK")},
            60))
            << output();
        // Its end, as the program heard of it, ends the program too.
        ASSERT_TRUE(waitUntil([&] { return output().find("SKLConfigurator ended with") != std::string::npos; }, 30000))
            << output();
        QElapsedTimer quit;
        quit.start();
        ASSERT_TRUE(app.waitForFinished(30000)) << output();
        EXPECT_LT(quit.elapsed(), 5000) << output();
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << output();
        EXPECT_EQ(app.exitCode(), 0) << output();
        EXPECT_EQ(output().find("terminate called"), std::string::npos) << output();
    }
}

// The card pulled out: the window shows no network, protocol or bars, says that there is no
// device and offers no Connect; a Connect asked for meanwhile ends with the same; plugged in again,
// the card is opened anew and the program is ready.
TEST_F(SkerrylinkToldTest, APulledOutCardShowsNoDeviceUntilItIsPluggedInAgain) {
    launchAtHome();
    const QString network = QStringLiteral("voda DE");
    const QStringList ready = {QStringLiteral("wait"),    network,
                               QStringLiteral("wait"),    QStringLiteral("3G"),
                               QStringLiteral("wait"),    QStringLiteral("Ready"),
                               QStringLiteral("enabled"), QStringLiteral("Connect")};
    ASSERT_TRUE(read(ready)) << output();

    card.stop();
    QFile::remove(daemon.root() + QStringLiteral("/dev/cu.") + LinkedModem::kDevice);
    ASSERT_TRUE(roadsteps::invokeProcess(session));
    EXPECT_TRUE(read({QStringLiteral("wait"), QStringLiteral("No device"), QStringLiteral("disabled"),
                      QStringLiteral("Connect"), QStringLiteral("gone"), network, QStringLiteral("gone"),
                      QStringLiteral("3G"), QStringLiteral("gone"), QStringLiteral("Ready")}))
        << output();
    EXPECT_EQ(app.state(), QProcess::Running) << output();

    ASSERT_TRUE(plugIn());
    EXPECT_TRUE(read(ready)) << output();
    EXPECT_TRUE(logged("The device is back")) << output();
}

// Configure... while another program holds the card's line: the program waits for the line with
// its window responsive, starts no configurator, and after its time tells which program has it.
TEST_F(SkerrylinkToldTest, TheConfiguratorWaitsForALineAnotherProgramHoldsThenTellsWhichProgram) {
    ASSERT_NO_FATAL_FAILURE(changeProfileWhileTheLineIsHeld());
    // Meanwhile the window answers: Help opens the guide.
    ASSERT_TRUE(read({QStringLiteral("choose"), QStringLiteral("skerrylink Help")})) << output();
    EXPECT_EQ(openedWhenThereAre(1).size(), 1) << output();
    const QString told =
        QStringLiteral("The device is used by sleep (process %1). Close it and try again.").arg(holder.processId());
    EXPECT_TRUE(read({QStringLiteral("wait"), told, QStringLiteral("within"), QStringLiteral("Device is busy"),
                      QStringLiteral("press"), QStringLiteral("OK"), QStringLiteral("within"), QString(),
                      QStringLiteral("gone"), told},
                     90))
        << output();
    EXPECT_TRUE(roadsteps::children(app.processId()).isEmpty()) << output();
    EXPECT_EQ(output().find("SKLConfigurator hint:"), std::string::npos) << output();
    EXPECT_EQ(app.state(), QProcess::Running) << output();
}

// The line freed while the program waits: the configurator starts then.
TEST_F(SkerrylinkToldTest, TheConfiguratorStartsOnceTheOtherProgramFreesTheLine) {
    ASSERT_NO_FATAL_FAILURE(changeProfileWhileTheLineIsHeld());
    EXPECT_FALSE(logged("SKLConfigurator hint:", 1000)) << output();
    // The holder ends; its lock is left behind, stale.
    configuratortest::ScreenSession::stop(holder);
    ASSERT_TRUE(logged("SKLConfigurator hint:", 30000)) << output();
    QStringList started;
    EXPECT_TRUE(waitUntil([&] { return (started = roadsteps::children(app.processId())).contains("SKLConfigurator"); }))
        << output();
    for (const QByteArray& child :
         configuratortest::ConfiguratorProgram::read(QStringLiteral("/proc/%1/task/%1/children").arg(app.processId()))
             .split(' '))
        if (child.toInt() > 0) ::kill(child.toInt(), SIGTERM);
    EXPECT_TRUE(logged("SKLConfigurator ended", 30000)) << output();
}

}  // namespace
