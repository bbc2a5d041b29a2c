// The agent's reports over devices made up by umockdev, on the virtual clock, with logind's power
// messages from python3-dbusmock on a private system bus.
#include "UmockdevTestbed.h"

#include "DeviceNotifications.h"
#include "DeviceObserverAgent.h"
#include "EventWait.h"
#include "ObserverFixture.h"
#include "SerialClock/Clock.h"
#include "TestSessionBus.h"
#include "VTSKLAgentObserver.h"

#include <QProcess>

namespace {

using observertest::gReports;
using observertest::kWaitMs;
using observertest::Report;

class AgentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gReports.clear();
        // The recorders write the slot numbers 0, 1 and 2 themselves, so a Report of {2, path}
        // means that recordPoweredOn ran, whatever value the constant has.
        setUserNotification(kDeviceAddedSlot, observertest::recordAdded, nullptr);
        setUserNotification(kDeviceRemovedSlot, observertest::recordRemoved, nullptr);
        setUserNotification(kDevicePoweredOnSlot, observertest::recordPoweredOn, nullptr);
    }
    void TearDown() override {
        // The registrations are made through a free function and do not end with the fixture, so
        // they are taken back here; the loop relies on the three slots being 0 to 2.
        for (int slot = 0; slot < 3; ++slot) setUserNotification(slot, nullptr, nullptr);
    }
    int argc = 1;
    // Nine letters and the terminating zero fill the ten bytes. QCoreApplication keeps references
    // to argc and argv, so they are declared before app and destroyed after it.
    char name[10] = "AgentTest";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
};

// A USB stick with one modem port on interface 0.
QString addStick(iokittest::Testbed& bed, const char* name, const char* vendor, const char* product, const char* tty) {
    // The device path is returned because callers unplug the stick by sending a "remove" uevent to
    // it.
    const QString stick = bed.addUsbDevice(name, vendor, product, "Stick");
    bed.addTty(bed.addInterface(stick, "00"), tty);
    return stick;
}

// The clock is virtual, so both the window after waking and the row's delay are measured exactly,
// without real waiting.
TEST_F(AgentTest, AfterWakingAnArrivalWithinFifteenSecondsIsPoweredOnAndSleepReportsUsbDevicesInAttachOrder) {
    SKL_UNDER_UMOCKDEV();
    iokittest::Testbed bed;
    serialclock::VirtualClock clock;
    iokit::IONotificationPort port;
    VTDeviceList devices;
    getDeviceListFromArray(devices);
    DeviceObserverAgent agent;
    // Nothing is plugged in yet, so every later report stems from an arrival or a power message.
    addNotificationForDevices(devices, port);

    agent.powerMessageReceived(iokit::kIOMessageSystemWillSleep);
    agent.powerMessageReceived(iokit::kIOMessageSystemHasPoweredOn);
    // Sleeping and waking report attached devices only, and there are none so far.
    EXPECT_TRUE(gReports.empty());
    clock.Advance(10000);
    // Plugged in 10 s after waking: the U740 and a PC card (delay 0), then the E270 (delay 5).
    const QString u740 = addStick(bed, "1-1", "1410", "1410", "ttyUSB0");
    const QString card = bed.addPcCard("0.0", "0x0013", "0x0000");
    // Both reports are awaited before the next stick is added, which keeps the E270 out of the
    // first two places.
    ASSERT_TRUE(processEventsUntil([&] { return gReports.size() == 2; }, kWaitMs));
    const QString e270 = addStick(bed, "1-2", "12d1", "1003", "ttyUSB4");
    // The delay's timer has to be pending before time moves: NextDueIn is negative while nothing
    // is scheduled, and advancing too early would shift the five seconds.
    ASSERT_TRUE(processEventsUntil([&] { return clock.NextDueIn() >= 0; }, kWaitMs));
    clock.Advance(4999);
    EXPECT_EQ(gReports.size(), 2u);
    clock.Advance(1);
    // The E270 was plugged in at 10000 ms but is reported at 10000 + 4999 + 1 = 15000 ms after
    // waking, and it lands in slot 0. So the time of the report decides, and fifteen seconds
    // exactly are already outside the window. The card has no tty and is reported as "DummyName".
    const std::vector<Report> arrivals = {{2, "/dev/cu.wwan"}, {2, "DummyName"}, {0, "/dev/cu.HUAWEIMobile-Modem"}};
    EXPECT_EQ(gReports, arrivals);

    gReports.clear();
    agent.powerMessageReceived(iokit::kIOMessageSystemWillSleep);
    agent.powerMessageReceived(iokit::kIOMessageSystemHasPoweredOn);
    // Both messages report before they return, so no events are run here. The PC card is absent
    // from both halves because only USB devices are reported, in the order they were attached.
    const std::vector<Report> sleepAndWake = {
        {1, "/dev/cu.wwan"}, {1, "/dev/cu.HUAWEIMobile-Modem"}, {2, "/dev/cu.wwan"}, {2, "/dev/cu.HUAWEIMobile-Modem"}};
    EXPECT_EQ(gReports, sleepAndWake);

    // Removed devices leave the list.
    gReports.clear();
    for (const QString& device : {u740, card, e270}) bed.uevent(device, "remove");
    ASSERT_TRUE(processEventsUntil([&] { return gReports.size() == 3; }, kWaitMs));
    // The card without a port arrived as "DummyName" but leaves with an empty path.
    EXPECT_EQ(gReports, (std::vector<Report>{{1, "/dev/cu.wwan"}, {1, ""}, {1, "/dev/cu.HUAWEIMobile-Modem"}}));
    EXPECT_TRUE(agent.usbDevices().empty());
}

// A private system bus with python3-dbusmock's logind on it.
class MockLogind {
  public:
    // The order matters: the bus must print its address before the mock can be pointed at it, and
    // the mock must answer before a test uses it. The address goes into this process's environment
    // last, so code that opens the system bus afterwards reaches the private one.
    MockLogind() {
        // File descriptor 1 makes the daemon print its address on standard output, where the first
        // line is read.
        bus_.start("dbus-daemon", {skltest::sessionBusConfiguration(), "--nofork", "--print-address=1"});
        EXPECT_TRUE(bus_.waitForReadyRead(5000));
        address_ = QString::fromUtf8(bus_.readLine()).trimmed();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DBUS_SYSTEM_BUS_ADDRESS", address_);
        mock_.setProcessEnvironment(env);
        mock_.start("/usr/bin/python3", {"-m", "dbusmock", "--system", "--template", "logind"});
        // A started Python process does not yet own the login1 name, so introspection is repeated
        // until it succeeds.
        EXPECT_TRUE(processEventsUntil(
            [&] {
                return gdbus({"introspect", "--object-path", "/org/freedesktop/login1"});
            },
            kWaitMs));
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", address_.toUtf8());
    }
    // The mock is ended before the bus it is connected to.
    ~MockLogind() {
        mock_.terminate();
        mock_.waitForFinished(5000);
        bus_.terminate();
        bus_.waitForFinished(5000);
    }
    // The first word is gdbus's subcommand and has to stay in front, so the address and
    // destination are inserted behind it: "call", "--address", and so on, then the remaining
    // words. True needs both a normal exit and exit code 0.
    bool gdbus(QStringList words, QString* out = nullptr) {
        QProcess call;
        words = QStringList{words.takeFirst(), "--address", address_, "--dest", "org.freedesktop.login1"} + words;
        call.start("gdbus", words);
        call.waitForFinished(10000);
        if (out) *out = QString::fromUtf8(call.readAllStandardOutput());
        return call.exitStatus() == QProcess::NormalExit && call.exitCode() == 0;
    }
    // This only makes the mock emit the signal; any change in the inhibitors afterwards is the
    // agent's own reaction.
    bool prepareForSleep(bool start) {
        return gdbus({"call", "--object-path", "/org/freedesktop/login1", "--method",
                      "org.freedesktop.DBus.Mock.EmitSignal", "org.freedesktop.login1.Manager", "PrepareForSleep", "b",
                      start ? "[<true>]" : "[<false>]"});
    }
    // The reply is searched as text: each inhibitor's mode is printed in quotes, so the number of
    // 'delay' entries is the number of delay inhibitors held.
    int inhibitors() {
        QString out;
        gdbus({"call", "--object-path", "/org/freedesktop/login1", "--method",
               "org.freedesktop.login1.Manager.ListInhibitors"},
              &out);
        return static_cast<int>(out.count("'delay'"));
    }

  private:
    QProcess bus_;
    QProcess mock_;
    QString address_;
};

TEST_F(AgentTest, LogindsSleepReportsTheUsbDevicesRemovedAndFreesTheInhibitorWakingReportsThemPoweredOn) {
    SKL_UNDER_UMOCKDEV();
    iokittest::Testbed bed;
    MockLogind logind;
    iokit::IONotificationPort port;
    VTDeviceList devices;
    getDeviceListFromArray(devices);
    DeviceObserverAgent agent;
    ASSERT_TRUE(agent.registerForSystemPower());
    // Registering takes one delay inhibitor, which holds logind's sleep back until the agent has
    // reported.
    EXPECT_EQ(logind.inhibitors(), 1);
    const QString u740 = addStick(bed, "1-1", "1410", "1410", "ttyUSB0");
    const QString card = bed.addPcCard("0.0", "0x0013", "0x0000");
    addNotificationForDevices(devices, port);  // both present: attached at once
    ASSERT_EQ(gReports.size(), 2u);

    gReports.clear();
    ASSERT_TRUE(logind.prepareForSleep(true));
    // The signal crosses the bus, so the report comes only while events run, unlike with the
    // direct calls of the first case.
    ASSERT_TRUE(processEventsUntil([&] { return !gReports.empty(); }, kWaitMs));
    EXPECT_EQ(gReports, (std::vector<Report>{{1, "/dev/cu.wwan"}}));
    EXPECT_TRUE(processEventsUntil([&] { return logind.inhibitors() == 0; }, kWaitMs));

    ASSERT_TRUE(logind.prepareForSleep(false));
    // gReports was not cleared after the sleep, so the waking report is the second entry.
    ASSERT_TRUE(processEventsUntil([&] { return gReports.size() == 2; }, kWaitMs));
    EXPECT_EQ(gReports[1], (Report{2, "/dev/cu.wwan"}));
    // The inhibitor given up for sleeping is taken again on waking, ready for the next sleep.
    EXPECT_TRUE(processEventsUntil([&] { return logind.inhibitors() == 1; }, kWaitMs));
    for (const QString& device : {u740, card}) bed.uevent(device, "remove");
    // The two earlier reports and one removal for each device make four.
    ASSERT_TRUE(processEventsUntil([&] { return gReports.size() == 4; }, kWaitMs));
}

TEST_F(AgentTest, TheObserverOpensTheMainApplicationAsThePreferenceOfTheEventSaysWhileTheSessionIsActive) {
    MockLogind logind;
    // The added method answers every process id with session c1, so the observer finds its session
    // whichever process asks.
    ASSERT_TRUE(logind.gdbus({"call", "--object-path", "/org/freedesktop/login1", "--method",
                              "org.freedesktop.DBus.Mock.AddMethod", "org.freedesktop.login1.Manager",
                              "GetSessionByPID", "u", "o", "ret = '/org/freedesktop/login1/session/c1'"}));
    ASSERT_TRUE(logind.gdbus({"call", "--object-path", "/org/freedesktop/login1", "--method",
                              "org.freedesktop.DBus.Mock.AddSession", "c1", "seat0", QString::number(::getuid()),
                              "user", "true"}));
    QTemporaryDir folder;
    qputenv("XDG_CONFIG_HOME", (folder.path() + "/config").toUtf8());
    qputenv("SKL_APPLICATIONS", observertest::makeStandInApplication(folder.path()).toUtf8());
    // The two preferences differ on purpose: a launch on insertion but not on power-on shows that
    // each event reads its own key.
    observertest::writePreferences(folder.path() + "/config", {{"AppStartsWhenPCCardIsInserted", true},
                                                               {"AppStartsWhenPCCardInAndSystemAwakes", false}});
    VTSKLAgentObserver observer(std::nullopt);
    observer.start();

    testing::internal::CaptureStderr();
    observer.devicePoweredOn("/dev/cu.wwan");
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Observer sessionActivated(true) startOnSystemWake(false)"), std::string::npos) << log;
    // A launch runs in another process and would show up late, so the missing log line is what
    // proves at once that nothing was opened.
    EXPECT_EQ(log.find("Observer:Open skerrylink application..."), std::string::npos) << log;
    observer.deviceWasAdded("/dev/cu.wwan");
    ASSERT_TRUE(processEventsUntil([&] { return observertest::launches(folder.path()).size() == 1; }, kWaitMs));

    // The session goes to the background: nothing is opened.
    ASSERT_TRUE(logind.gdbus({"call", "--object-path", "/org/freedesktop/login1/session/c1", "--method",
                              "org.freedesktop.DBus.Mock.UpdateProperties", "org.freedesktop.login1.Session",
                              "{'Active': <false>}"}));
    // The property change arrives through the event loop; until then the observer still takes the
    // session for active.
    ASSERT_TRUE(processEventsUntil([&] { return !observer.checkConditionsForStartSKL(); }, kWaitMs));
    testing::internal::CaptureStderr();
    observer.deviceWasAdded("/dev/cu.wwan");
    log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Observer sessionActivated(false) startOnCardInserted(true)"), std::string::npos) << log;
    EXPECT_EQ(log.find("Observer:Open skerrylink application..."), std::string::npos) << log;
    // The one line is from the earlier launch, and its 0 is the number of arguments the program
    // was given.
    EXPECT_EQ(observertest::launches(folder.path()), QStringList{"started 0"});
    observer.stop();
}

// No MockLogind is made here, so registration has nobody to answer it: it returns false and prints
// a single line.
TEST_F(AgentTest, WithoutLogindThereIsNoPowerHandling) {
    DeviceObserverAgent agent;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(agent.registerForSystemPower());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "IORegisterForSystemPower failed\n");
}

}  // namespace
