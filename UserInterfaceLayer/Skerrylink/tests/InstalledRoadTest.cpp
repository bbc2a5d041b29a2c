// The road on the installed suite as an ordinary user: the suite installed as the README says and
// laid over the system in a mount namespace of the test's own, with a real polkit that grants the
// test account the configuration tool's action; the PPP controller (with the fake pppd) and the
// daemon run as root as their units start them, in a network namespace of their own. The test
// account's skerrylink, without a profile, starts the installed configurator; its Connect hands the
// profile to the installed tool through polkit; skerrylink is then ready, connects, shows the
// traffic, disconnects, and ends within seconds whenever the user quits on the way: while the
// configurator is open, ready, connected, and while the replugged card waits for its PIN. Then the
// suite's item in the user's tray connects and disconnects.
#include "DaemonFixture.h"
#include "LinkedModem.h"
#include "PppTestHarness.h"
#include "PrivatePolkit.h"
#include "RoadFixture.h"
#include "RoadSteps.h"
#include "ScreenSession.h"
#include "TestStatusNotifierWatcher.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

const QString kAccount = QStringLiteral("skltest");  // the suite's test account, made by scripts/test.sh
constexpr const char* kToolAction = "veltrane.skerrylink.configproxytool";
const QString kApplication = QStringLiteral("skerrylink");
constexpr int kQuitMs = 5000;
// The suite's tray item as the device observer's autostart entry has it shown.
const QString kMenuBarServer = QStringLiteral("/usr/bin/skl_menuextra_server");
const QString kMenuExtra =
    QStringLiteral("/usr/lib/skerrylink/skl_device_observer.app/Contents/Resources/VTSKLMenuExtra.menu");

bool ownTo(const QString& path, const passwd& account, mode_t mode) {
    const QByteArray name = path.toUtf8();
    return ::chown(name.constData(), account.pw_uid, account.pw_gid) == 0 && ::chmod(name.constData(), mode) == 0;
}

class InstalledRoadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "installs the suite and runs its daemons as root";
        const passwd* account = ::getpwnam(kAccount.toUtf8().constData());
        ASSERT_NE(account, nullptr) << "no account " << kAccount.toStdString() << ": run scripts/test.sh";
        ASSERT_TRUE(ownTo(home.path(), *account, 0700));
        ASSERT_EQ(::chmod(work.path().toUtf8().constData(), 0755), 0);
        // The screen starts outside the link's network namespace (see the build tree's road).
        ASSERT_TRUE(session.start(work.path()));
        std::string error;
        ASSERT_TRUE(
            RoadFixture::keepDisplaySocket(session.environment().value(QStringLiteral("DISPLAY")), work.path(), &error))
            << error;
        unsetenv("SKL_ROOT");  // the system's own paths, in the private namespace
        ASSERT_TRUE(polkit.start(kAccount.toStdString(), kToolAction, &error)) << error;
        ASSERT_TRUE(polkit.prepareRoad(&error)) << error;
        ASSERT_TRUE(RoadFixture::enterNetworkNamespace());
        ASSERT_TRUE(session.reachable());
        // The card's port as the udev rule links it; the user at the machine may open its node.
        ASSERT_TRUE(card.start(QStringLiteral("/")));
        ASSERT_TRUE(ownTo(QString::fromStdString(card.simulator().SlavePath()), *account, 0600));
        // As their units start them.
        controller = std::make_unique<ppptest::ControllerProcess>(
            std::vector<std::pair<std::string, std::string>>{{"SKL_FAKE_PPPD_INJECT", traffic.path()},
                                                             {"SKL_ALLOW_PTY_MODEM", "1"}},
            "/usr/sbin/skl-pppconfd");
        ASSERT_TRUE(controller->ready());
        QProcessEnvironment unit;
        unit.insert(QStringLiteral("PATH"), QStringLiteral("/usr/sbin:/usr/bin:/sbin:/bin"));
        unit.insert(QStringLiteral("SKL_ALLOW_PTY_MODEM"), QStringLiteral("1"));
        daemon.setProcessEnvironment(unit);
        daemon.setProcessChannelMode(QProcess::MergedChannels);
        daemon.setStandardOutputFile(work.filePath(QStringLiteral("daemon.log")));
        daemon.start(QStringLiteral("/usr/sbin/vtnetmgrd_launchd"), {});
        ASSERT_TRUE(daemon.waitForStarted(10000));
        QDeadlineTimer up(30000);
        while (!RawClient().isConnected() && !up.hasExpired()) QThread::msleep(50);
        ASSERT_TRUE(RawClient().isConnected()) << daemonOutput();
    }
    void TearDown() override {
        configuratortest::ScreenSession::stop(menuBarServer);
        configuratortest::ScreenSession::stop(app);
        configuratortest::ScreenSession::stop(daemon);
    }

    // What a program of the user's session starts with.
    QProcessEnvironment userEnvironment() const {
        QProcessEnvironment user;
        user.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        user.insert(QStringLiteral("HOME"), home.path());
        user.insert(QStringLiteral("USER"), kAccount);
        return user;
    }
    // The user's skerrylink on the screen, with the card among the serial ports.
    void launch() {
        QProcessEnvironment user = userEnvironment();
        user.insert(QStringLiteral("SKL_DELAY_SCALE"), QStringLiteral("1"));
        user.insert(QStringLiteral("SKL_ALLOW_PTY_MODEM"), QStringLiteral("1"));
        user.insert(QStringLiteral("SKL_EXTRA_SERIAL_PORTS"),
                    QString::fromStdString(card.simulator().SlavePath()) + QStringLiteral("=") + LinkedModem::kDevice);
        // Leaks stay with the in-process tests, as on the build tree's road; the exit is read for
        // the sanitizer's runtime errors.
        user.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        app.setProcessEnvironment(session.environment(user));
        app.setProcessChannelMode(QProcess::MergedChannels);
        // One log over every start, so that what a run said stays when the user starts it again.
        app.setStandardOutputFile(log(), QIODevice::Append);
        const QStringList command = session.commandOf(QStringLiteral("/usr/bin/skerrylink"), {});
        app.start(command.front(), command.mid(1));
        ASSERT_TRUE(app.waitForStarted(10000));
    }

    // The user's Quit in `state` (and the answer to the question it asks there, if any) ends the
    // program cleanly within seconds.
    ::testing::AssertionResult quitEnds(const char* state, const QStringList& answer = {}) {
        if (!roadsteps::quitWithKeys(session)) return ::testing::AssertionFailure() << "no Quit " << state;
        if (!answer.isEmpty() && !session.read(kApplication, answer, 30))
            return ::testing::AssertionFailure() << "no answer to Quit " << state << "\n" << output();
        if (!app.waitForFinished(kQuitMs))
            return ::testing::AssertionFailure() << "Quit " << state << " still runs\n" << output();
        if (app.exitStatus() != QProcess::NormalExit || app.exitCode() != 0)
            return ::testing::AssertionFailure() << "Quit " << state << " ended with " << app.exitCode() << "\n"
                                                 << output();
        return ::testing::AssertionSuccess();
    }

    // The user's tray: a host on the session's bus (it answers there, which wants the test's
    // application object), and the suite's item in it; `item` is the item's address.
    ::testing::AssertionResult showTrayItem(QString* item) {
        static int argc = 1;
        static char name[] = "installed_road";
        static char* argv[] = {name, nullptr};
        static QCoreApplication application(argc, argv);
        tray = std::make_unique<TestStatusNotifierWatcher>();
        const QString bus = session.environment().value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus.toUtf8());  // the host's own bus calls
        if (!tray->start(bus)) return ::testing::AssertionFailure() << "no tray host on " << bus.toStdString();
        menuBarServer.setProcessEnvironment(session.environment(userEnvironment()));
        menuBarServer.setProcessChannelMode(QProcess::MergedChannels);
        menuBarServer.setStandardOutputFile(work.filePath(QStringLiteral("menubar.log")));
        const QStringList command = session.commandOf(kMenuBarServer, {kMenuExtra});
        menuBarServer.start(command.front(), command.mid(1));
        if (!menuBarServer.waitForStarted(10000)) return ::testing::AssertionFailure() << "no menu-bar server";
        QDeadlineTimer shown(30000);
        while (tray->items().isEmpty() && !shown.hasExpired()) QThread::msleep(100);
        if (tray->items().isEmpty())
            return ::testing::AssertionFailure()
                   << "no item in the tray\n"
                   << configuratortest::ConfiguratorProgram::read(work.filePath(QStringLiteral("menubar.log")))
                          .toStdString();
        *item = tray->items().back();
        return ::testing::AssertionSuccess();
    }
    // Whether the item's menu comes to offer `label`, enabled, within the time.
    static ::testing::AssertionResult offers(const QString& item, const QString& label, int milliseconds) {
        QDeadlineTimer deadline(milliseconds);
        trayhost::MenuEntry entry = trayhost::firstEntry(item);
        while (!(entry.label == label && entry.enabled) && !deadline.hasExpired()) {
            QThread::msleep(200);
            entry = trayhost::firstEntry(item);
        }
        if (entry.label == label && entry.enabled) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "the menu offers " << entry.label.toStdString() << (entry.enabled ? "" : " (disabled)");
    }

    // The card out and in again on the port the udev rule links, its node the user's again.
    bool replugCard() {
        card.stop();
        QFile::remove(QStringLiteral("/dev/cu.") + LinkedModem::kDevice);
        const passwd* account = ::getpwnam(kAccount.toUtf8().constData());
        return account && card.start(QStringLiteral("/")) &&
               ownTo(QString::fromStdString(card.simulator().SlavePath()), *account, 0600);
    }
    QString log() const { return work.filePath(QStringLiteral("skerrylink.log")); }
    std::string output() const { return configuratortest::ConfiguratorProgram::read(log()).toStdString(); }
    std::string daemonOutput() const {
        return configuratortest::ConfiguratorProgram::read(work.filePath(QStringLiteral("daemon.log"))).toStdString() +
               configuratortest::ConfiguratorProgram::read(QStringLiteral("/dev/console")).toStdString();
    }
    QTemporaryDir work;
    QTemporaryDir home;
    configuratortest::ScreenSession session{kAccount};
    PrivatePolkit polkit;
    LinkedModem card;
    ppptest::InjectFifo traffic{work.filePath(QStringLiteral("inject")).toStdString()};
    std::unique_ptr<ppptest::ControllerProcess> controller;
    QProcess daemon;
    QProcess app;
    std::unique_ptr<TestStatusNotifierWatcher> tray;
    QProcess menuBarServer;
};

TEST_F(InstalledRoadTest, TheUsersFirstStartHandsTheProfileOverThroughPolkitThenConnectsAndQuits) {
    launch();
    ASSERT_TRUE(roadsteps::chooseEnglish(session)) << output();
    ASSERT_TRUE(quitEnds("while the configurator is open"));
    // Still without a profile, the next start opens the configurator again.
    launch();
    ASSERT_TRUE(roadsteps::chooseEnglish(session)) << output();
    // Its one child is the installed configurator, through the application bundle's link.
    const QList<QByteArray> started = roadsteps::ofChildren(app.processId(), "cmdline");
    ASSERT_EQ(started.size(), 1);
    EXPECT_TRUE(started.front().startsWith("/usr/lib/skerrylink/skerrylink.app/Contents/MacOS/SKLConfigurator.app/"))
        << started.front().toStdString();
    ASSERT_TRUE(roadsteps::enterPinAndConnect(session)) << output();
    ASSERT_TRUE(roadsteps::logged(log(), "SKLConfigurator ended with 0", 60000)) << output();
    // The system part came from the installed tool as root; the profile is the user's.
    const QStringList written = polkit.writtenBelow(QStringLiteral("/etc")).filter(QStringLiteral("skerrylink-"));
    EXPECT_EQ(written.size(), 2) << written.join(' ').toStdString();
    for (const QString& path : written) {
        struct stat st {};
        EXPECT_EQ(::stat(path.toUtf8().constData(), &st), 0);
        EXPECT_EQ(st.st_uid, 0u) << path.toStdString();
    }
    const QStringList ready{QStringLiteral("wait"), QStringLiteral("Ready"), QStringLiteral("enabled"),
                            QStringLiteral("Connect")};
    ASSERT_TRUE(session.read(kApplication, ready, 120)) << output();
    ASSERT_TRUE(quitEnds("when ready"));
    launch();
    ASSERT_TRUE(session.read(kApplication, ready, 120)) << output();

    ASSERT_TRUE(roadsteps::invokeProcess(session));
    ASSERT_TRUE(session.read(kApplication, {QStringLiteral("wait"), QStringLiteral("Connected")}, 90))
        << output() << daemonOutput();
    // Traffic over the link shows in the information plug-ins while it is up.
    ASSERT_TRUE(traffic.sendIn(500000));
    ASSERT_TRUE(session.read(kApplication, {QStringLiteral("wait"), QStringLiteral("488.3KB")}, 30)) << output();
    // Asked whether to disconnect first, the user says yes: the link ends with the program.
    ASSERT_TRUE(
        quitEnds("while connected", {QStringLiteral("wait"), QStringLiteral("Would you like to disconnect before?"),
                                     QStringLiteral("press"), QStringLiteral("Yes")}))
        << daemonOutput();
    launch();
    ASSERT_TRUE(session.read(kApplication, ready, 120)) << output() << daemonOutput();

    // The card pulled out and plugged in again: the running program opens its SIM with the PIN,
    // once, and connects again. The configurator stored none (its automatic PIN entry is off), so
    // the user is asked.
    ASSERT_TRUE(replugCard());
    const QStringList asked{QStringLiteral("wait"), QStringLiteral("Please enter your SIM PIN:")};
    ASSERT_TRUE(session.read(kApplication, asked, 90)) << output();
    ASSERT_TRUE(quitEnds("while the card waits for its PIN"));
    // The card still waits: the next start asks again, and only its PIN reaches the card.
    launch();
    ASSERT_TRUE(session.read(kApplication,
                             asked + QStringList{QStringLiteral("type"), QStringLiteral("1234"),
                                                 QStringLiteral("press"), QStringLiteral("OK")},
                             90))
        << output();
    const auto opened = [&] {
        const std::vector<std::string> lines = card.simulator().Received();
        return std::find(lines.begin(), lines.end(), "AT+CFUN=1") != lines.end();
    };
    QDeadlineTimer open(90000);
    while (!opened() && !open.hasExpired()) QThread::msleep(100);
    ASSERT_TRUE(opened()) << output();
    std::vector<std::string> pins;
    for (const std::string& line : card.simulator().Received())
        if (line.rfind("AT+CPIN=", 0) == 0) pins.push_back(line);
    EXPECT_EQ(pins, std::vector<std::string>{"AT+CPIN=\"1234\""});
    ASSERT_TRUE(session.read(kApplication, ready, 90)) << output();
    ASSERT_TRUE(roadsteps::invokeProcess(session));
    ASSERT_TRUE(session.read(kApplication, {QStringLiteral("wait"), QStringLiteral("Connected")}, 90))
        << output() << daemonOutput();
    ASSERT_TRUE(roadsteps::invokeProcess(session));
    ASSERT_TRUE(session.read(kApplication, {QStringLiteral("wait"), QStringLiteral("Disconnected")}, 60))
        << output() << daemonOutput();

    ASSERT_TRUE(quitEnds("when disconnected"));
    const std::string text = output();
    for (const char* unwanted : {"runtime error", "can't be launched", "Fatal", "Imposible"})
        EXPECT_EQ(text.find(unwanted), std::string::npos) << unwanted << "\n" << text;

    // The tray item of the user's desktop, the main application ended: its Connect connects, and
    // its Disconnect ends the link.
    QString item;
    ASSERT_TRUE(showTrayItem(&item));
    ASSERT_TRUE(offers(item, QStringLiteral("Connect..."), 30000));
    ASSERT_TRUE(trayhost::click(item, QStringLiteral("Connect...")));
    ASSERT_TRUE(offers(item, QStringLiteral("Disconnect..."), 90000)) << daemonOutput();
    ASSERT_TRUE(trayhost::click(item, QStringLiteral("Disconnect...")));
    EXPECT_TRUE(offers(item, QStringLiteral("Connect..."), 60000)) << daemonOutput();
}

}  // namespace
