// The real program's first start, as root on an X server and a session bus of its own, read and
// worked through the accessibility bus: without a profile it starts the real configurator, whose
// Connect stores the profile; the program then reaches "Ready", connects through the daemon, the
// PPP controller and the fake pppd in a private network namespace, keeps the session, and ends
// cleanly when the user quits.
#include "ConfiguratorProgram.h"
#include "DesktopEntry.h"
#include "LinkedModem.h"
#include "RoadFixture.h"
#include "RoadSteps.h"
#include "ScreenSession.h"
#include "VTSKLProfilesManager.h"

#include "PropertyList.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QThread>

#include <sys/mount.h>
#include <unistd.h>

namespace {

const QString kApplication = QStringLiteral("skerrylink");
// The light's words.
const QString kReachable = QStringLiteral("The network can be reached");
const QString kNotReachable = QStringLiteral("The network cannot be reached");
// What the surface without a link shows, which the user may turn to while connected.
const QString kOtherSurface = QStringLiteral("Usage in this period");

class SkerrylinkRoadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "needs root for a private network namespace";
        ASSERT_TRUE(program.prepare());
        // The screen starts outside the link's network namespace: there its X server takes a display
        // number that no other server of this machine holds, and the programs inside reach it, and
        // the buses, through their sockets' files, which the session keeps.
        ASSERT_TRUE(session.start(program.folder()));
        std::string error;
        ASSERT_TRUE(RoadFixture::keepDisplaySocket(session.environment().value(QStringLiteral("DISPLAY")),
                                                   program.folder(), &error))
            << error;
        ASSERT_TRUE(RoadFixture::enterNetworkNamespace());
        ASSERT_TRUE(session.reachable());
        // The card as the system names it, in the system root that the daemon and the program share.
        ASSERT_TRUE(card.start(road.root()));
        ASSERT_TRUE(road.start()) << road.daemon().output().toStdString();
    }
    void TearDown() override { configuratortest::ScreenSession::stop(app); }

    // Starts the program with the user's folders of the configurator's copy. In a mount
    // namespace of its own its console is a file, and the configurator it starts from its
    // bundle is that copy: run as root, the configurator writes into its bundle.
    void launch() {
        QProcessEnvironment settings;
        settings.insert(QStringLiteral("SKL_ROOT"), road.root());
        settings.insert(QStringLiteral("XDG_STATE_HOME"), program.folder() + QStringLiteral("/state"));
        settings.insert(QStringLiteral("SKL_STARTUP_ITEM"), QStringLiteral("/nonexistent"));
        // The light watches the link's peer: the namespace has no route beyond it and no name server.
        settings.insert(QStringLiteral("SKL_REACHABILITY_HOST"), QStringLiteral("10.64.64.2"));
        // Once the program has drawn with OpenGL (it draws a card turn unseen as it starts), Mesa's
        // driver holds 240 bytes of its one-time start-up in its own statics; the display's close
        // at exit unloads the driver, and the fast unwinder's stacks of those allocations then end
        // in code no longer mapped, which no suppression can name (the slow unwinder's can, but
        // makes the road too slow to go): leaks stay with the in-process tests and the runs without
        // OpenGL; this run's exit is read for sanitizer runtime errors.
        QByteArray sanitizer = qgetenv("ASAN_OPTIONS");
        settings.insert(QStringLiteral("ASAN_OPTIONS"),
                        QString::fromUtf8(sanitizer.isEmpty() ? "detect_leaks=0" : sanitizer + ":detect_leaks=0"));
        // Leaks found at the program's exit are reported in its log.
        settings.insert(QStringLiteral("LSAN_OPTIONS"),
                        QStringLiteral("suppressions=" SKL_SOURCE_DIR "/scripts/lsan.supp:print_suppressions=0"));
        // The configurator finds the card among the serial ports, the program by its name in the root.
        const QProcessEnvironment env =
            configuratortest::onScreenEnvironment(program, session, card.simulator().SlavePath(), settings);
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.setStandardOutputFile(log());
        const QByteArray console = (program.folder() + QStringLiteral("/console")).toUtf8();
        QFile(QString::fromUtf8(console)).open(QIODevice::WriteOnly);
        const QByteArray copy = program.bundle().toUtf8();
        const QByteArray built = qgetenv("SKL_CONFIGURATOR_BUNDLE");
        app.setChildProcessModifier([console, copy, built] {
            if (!takeConsole(console) || ::mount(copy.constData(), built.constData(), nullptr, MS_BIND, nullptr) != 0)
                ::_exit(120);
        });
        app.start(QStringLiteral(SKERRYLINK_PATH), {});
        ASSERT_TRUE(app.waitForStarted(10000));
    }

    // The program's first start through the configurator, up to the link that its button makes.
    void connectAfterTheConfigurator() {
        launch();
        ASSERT_TRUE(roadsteps::chooseEnglish(session)) << output();
        EXPECT_EQ(children(), QStringList{QStringLiteral("SKLConfigurator")});

        // Identification, the PIN, probing and the service check at real speed.
        ASSERT_TRUE(roadsteps::enterPinAndConnect(session)) << output();
        ASSERT_TRUE(logged("SKLConfigurator ended with 0", 60000)) << output();
        EXPECT_TRUE(logged("A profile exists now", 30000)) << output();
        ASSERT_TRUE(session.read(kApplication, {QStringLiteral("wait"), QStringLiteral("Ready")}, 120)) << output();
        EXPECT_TRUE(session.read(kApplication, {QStringLiteral("wait"), kNotReachable}, 10))
            << "the light before the link";

        // The desktop entry's Disconnect leaves the ready program alone; its Connect connects it.
        ASSERT_TRUE(desktopAction(QStringLiteral("Disconnect")));
        ASSERT_TRUE(desktopAction(QStringLiteral("Connect")));
        ASSERT_TRUE(session.read(kApplication, {QStringLiteral("wait"), QStringLiteral("Connected")}, 90))
            << output() << road.daemon().output().toStdString();
    }

    QString log() const { return program.folder() + QStringLiteral("/skerrylink.log"); }
    std::string output() const { return configuratortest::ConfiguratorProgram::read(log()).toStdString(); }
    bool logged(const QByteArray& line, int milliseconds) const { return roadsteps::logged(log(), line, milliseconds); }
    QStringList children() const { return roadsteps::children(app.processId()); }
    bool invokeProcess() { return roadsteps::invokeProcess(session); }
    // One of the desktop entry's actions, its Exec line run as the desktop runs it for the user.
    bool desktopAction(const QString& action) {
        const QStringList command =
            desktopentry::actionCommand(QFileInfo(QStringLiteral(SKERRYLINK_PATH)).absolutePath() +
                                            QStringLiteral("/../Resources/skerrylink.desktop"),
                                        action, QStringLiteral(SKERRYLINK_PATH));
        return !command.isEmpty() && roadsteps::runOnScreen(session, command.front(), command.mid(1));
    }
    QString sessions() const {
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"), {road.root() + QStringLiteral("/var/vtnetmgr/root_0.vtnetdb"),
                                                 QStringLiteral("select count(distinct SESSIONID), "
                                                                "min(STARTTIME) > 0 from SESSIONTABLE")});
        sqlite.waitForFinished(10000);
        return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed();
    }

    qint64 bytesIn() const {
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"), {road.root() + QStringLiteral("/var/vtnetmgr/root_0.vtnetdb"),
                                                 QStringLiteral("select sum(TOTALBYTESIN) from SESSIONTABLE")});
        sqlite.waitForFinished(10000);
        return sqlite.readAllStandardOutput().trimmed().toLongLong();
    }

    configuratortest::ConfiguratorProgram program;
    configuratortest::ScreenSession session;
    RoadFixture road;
    LinkedModem card;
    QProcess app;
};

TEST_F(SkerrylinkRoadTest, WithoutAProfileTheConfiguratorsConnectStoresOneThenTheProgramIsReadyAndConnects) {
    ASSERT_NO_FATAL_FAILURE(connectAfterTheConfigurator());
    // The light is green while the link is up: its host is reached through it.
    EXPECT_TRUE(session.read(kApplication, {QStringLiteral("wait"), kReachable}, 30)) << output();
    // Traffic over the link shows in the information plug-ins while it is up.
    ASSERT_TRUE(road.traffic().sendIn(500000));
    ASSERT_TRUE(session.read(kApplication, {QStringLiteral("wait"), QStringLiteral("488.3KB")}, 30)) << output();
    ASSERT_TRUE(invokeProcess());
    ASSERT_TRUE(session.read(kApplication, {QStringLiteral("wait"), QStringLiteral("Disconnected")}, 60))
        << output() << road.daemon().output().toStdString();
    // The last session's plug-in and the user's sessions database keep it with its bytes.
    EXPECT_TRUE(session.read(kApplication,
                             {QStringLiteral("wait"), QStringLiteral("Usage in this period"), QStringLiteral("wait"),
                              QStringLiteral("488.3KB")},
                             30))
        << output();
    QDeadlineTimer stored(10000);
    while (sessions() != QStringLiteral("1|1") && !stored.hasExpired()) QThread::msleep(200);
    EXPECT_EQ(sessions(), QStringLiteral("1|1"));
    EXPECT_GE(bytesIn(), 500000);
    EXPECT_TRUE(session.read(kApplication, {QStringLiteral("wait"), kNotReachable}, 30)) << "the light after the link";

    // Quitting after the session ends the program cleanly: every plug-in's timer and view goes
    // while the suite's clock still lives.
    ASSERT_TRUE(roadsteps::quitWithKeys(session));
    ASSERT_TRUE(app.waitForFinished(30000)) << output();
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << output();
    EXPECT_EQ(app.exitCode(), 0) << output();
    const std::string log = output();
    EXPECT_EQ(log.find("runtime error"), std::string::npos) << log;
}

// Disconnect pressed as soon as the link shows: the window is still turning to the link's
// surface. The link ends, and the program neither puts the connected look back over the idle one
// nor asks the daemon for the ended link's session.
TEST_F(SkerrylinkRoadTest, ADisconnectWhileTheWindowTurnsToTheLinkEndsItForGood) {
    ASSERT_NO_FATAL_FAILURE(connectAfterTheConfigurator());
    ASSERT_TRUE(invokeProcess());
    ASSERT_TRUE(session.read(
        kApplication,
        {QStringLiteral("wait"), QStringLiteral("Disconnected"), QStringLiteral("enabled"), QStringLiteral("Connect")},
        60))
        << output() << road.daemon().output().toStdString();
    // The settings button comes back with the idle look; the connected one switched it off.
    EXPECT_TRUE(session.read(kApplication, {QStringLiteral("enabled"), QStringLiteral("\u2699")}, 10)) << output();
    EXPECT_FALSE(road.daemon().output().contains("Session not found by service ID"))
        << road.daemon().output().toStdString();
}

// An X server started in the machine's mount namespace (the test runner's) and a network namespace of
// its own sees the screen's display number free, puts its socket file in the place of the screen's and
// removes it as it ends: the programs of the road still reach the screen, through the file the session
// keeps.
TEST_F(SkerrylinkRoadTest, TheScreenStaysWithTheRoadWhenAnotherServerTakesItsNumberElsewhere) {
    const QString display = session.environment().value(QStringLiteral("DISPLAY"));
    QProcess other;
    other.start(
        QStringLiteral("nsenter"),
        {QStringLiteral("--target"), QString::number(::getppid()), QStringLiteral("--mount"), QStringLiteral("--"),
         QStringLiteral("unshare"), QStringLiteral("--net"), QStringLiteral("--"), QStringLiteral("Xvfb"), display,
         QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    ASSERT_TRUE(other.waitForStarted(10000));
    QDeadlineTimer listening(30000);
    while (!other.canReadLine() && other.waitForReadyRead(int(listening.remainingTime()))) {
    }
    ASSERT_EQ(QString::fromUtf8(other.readLine()).trimmed(), display.mid(1))
        << other.readAllStandardError().toStdString();
    configuratortest::ScreenSession::stop(other);
    EXPECT_TRUE(session.reachable());
}

// A limit of the preferences ends the link: the window says which.
struct LimitCase {
    const char* name;
    const char* flag;
    const char* value;  // the preference's number: minutes or MiB
    qint64 traffic;     // bytes fed in once the link is up
    const char* told;
};
// The case's name in test listings, instead of its bytes.
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class SkerrylinkLimitTest : public SkerrylinkRoadTest, public ::testing::WithParamInterface<LimitCase> {
  protected:
    void SetUp() override {
        SkerrylinkRoadTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The user's profile and preferences, where the program will read them.
        const QString config = program.folder() + QStringLiteral("/config");
        ::setenv("XDG_DATA_HOME", program.data().toUtf8().constData(), 1);
        ::setenv("XDG_CONFIG_HOME", config.toUtf8().constData(), 1);
        storeCardProfile();
        VTSKLProfilesManager::release(VTSKLProfilesManager::getInstance());
        QDir().mkpath(config);
        fnd::PlistValue prefs = fnd::PlistValue::dictionary();
        prefs.set(GetParam().flag, true);
        prefs.set(GetParam().value, int64_t(1));
        QFile plist(config + QStringLiteral("/veltrane.skerrylink.plist"));
        ASSERT_TRUE(plist.open(QIODevice::WriteOnly));
        plist.write(QByteArray::fromStdString(prefs.toXml()));
        plist.close();
        // The desktop's notification server on the session's screen and bus.
        notifications.setProcessEnvironment(session.environment());
        const QStringList dunst = session.commandOf(QStringLiteral("dunst"), {});
        notifications.start(dunst.front(), dunst.mid(1));
        ASSERT_TRUE(notifications.waitForStarted(10000));
        QDeadlineTimer serving(30000);
        while (!roadsteps::runOnScreen(session, QStringLiteral("dunstctl"), {QStringLiteral("count")}))
            ASSERT_FALSE(serving.hasExpired()) << notifications.readAllStandardError().toStdString();
    }
    void TearDown() override {
        SkerrylinkRoadTest::TearDown();
        configuratortest::ScreenSession::stop(notifications);
    }

    // The summaries and bodies of the notifications the server has shown, once it closes them.
    QStringList notified() {
        QByteArray history;
        if (!roadsteps::runOnScreen(session, QStringLiteral("dunstctl"), {QStringLiteral("close-all")}) ||
            !roadsteps::runOnScreen(session, QStringLiteral("dunstctl"), {QStringLiteral("history")}, &history))
            return {};
        QStringList shown;
        for (const QJsonValue notice : QJsonDocument::fromJson(history)["data"][0].toArray())
            shown << notice["summary"]["data"].toString() + QStringLiteral(": ") + notice["body"]["data"].toString();
        return shown;
    }

    QProcess notifications;
};

TEST_P(SkerrylinkLimitTest, TheLimitEndsTheLinkAndTheWindowSaysWhich) {
    launch();
    ASSERT_TRUE(session.read(
        kApplication,
        {QStringLiteral("wait"), QStringLiteral("Ready"), QStringLiteral("enabled"), QStringLiteral("Connect")}, 120))
        << output();
    ASSERT_TRUE(invokeProcess());
    ASSERT_TRUE(session.read(kApplication, {QStringLiteral("wait"), QStringLiteral("Connected")}, 90))
        << output() << road.daemon().output().toStdString();
    if (GetParam().traffic) ASSERT_TRUE(road.traffic().sendIn(GetParam().traffic));
    EXPECT_TRUE(session.read(kApplication,
                             {QStringLiteral("wait"), QStringLiteral("Connection ended"), QStringLiteral("wait"),
                              QString::fromUtf8(GetParam().told), QStringLiteral("press"), QStringLiteral("OK"),
                              QStringLiteral("wait"), QStringLiteral("Connect")},
                             120))
        << output() << road.daemon().output().toStdString();
    // Told on the desktop too, by its notification server.
    EXPECT_TRUE(logged("The link ended: " + QByteArray(GetParam().told), 1000)) << output();
    EXPECT_EQ(notified(), QStringList{QStringLiteral("Connection ended: ") + QString::fromUtf8(GetParam().told)})
        << output();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Limits, SkerrylinkLimitTest, ::testing::Values(
    LimitCase{"Time", "DropConnOnTimeLimit", "ConnectionTimeLimit", 0, "The time limit ended the connection."},
    LimitCase{"Volume", "DropConnOnBytesLimit", "ConnectionBytesLimit", 1200000, "The volume limit ended the connection."}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(SkerrylinkRoadTest, WhileTheDaemonIsAwayTheProgramSaysSoAndShowsTheLinkAgainOnceTheDaemonHoldsIt) {
    ASSERT_NO_FATAL_FAILURE(connectAfterTheConfigurator());
    // The user turns the window to the other surface with a click above the plug-ins' views.
    ASSERT_TRUE(roadsteps::runOnScreen(
        session, QStringLiteral("xdotool"),
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
         QStringLiteral("^skerrylink$"), QStringLiteral("mousemove"), QStringLiteral("--window"), QStringLiteral("%1"),
         QStringLiteral("340"), QStringLiteral("100"), QStringLiteral("click"), QStringLiteral("1")}));
    ASSERT_TRUE(session.read(kApplication, {QStringLiteral("wait"), kOtherSurface}, 30)) << output();

    // Killed under the link, the daemon leaves the link up in the system: the program says it
    // lost the daemon instead of going on as connected.
    road.daemon().process().kill();
    ASSERT_TRUE(road.daemon().process().waitForFinished(5000));
    ASSERT_TRUE(session.read(kApplication,
                             {QStringLiteral("wait"), QStringLiteral("Lost the network manager daemon"),
                              QStringLiteral("gone"), QStringLiteral("Connected")},
                             30))
        << output();

    // Started again, the daemon takes the link over, and the program shows it as connected.
    road.daemon().start({"-f", "-M", "-S", "-d"});
    ASSERT_TRUE(road.daemon().waitForSocket()) << road.daemon().output().toStdString();
    EXPECT_TRUE(session.read(kApplication, {QStringLiteral("wait"), QStringLiteral("Connected")}, 30))
        << output() << road.daemon().output().toStdString();
    // The link was up all along: the window stays on the surface the user turned to.
    EXPECT_FALSE(session.read(kApplication, {QStringLiteral("gone"), kOtherSurface}, 5)) << output();
}

}  // namespace
