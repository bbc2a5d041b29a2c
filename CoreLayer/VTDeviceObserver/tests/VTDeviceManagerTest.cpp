// The device manager over devices made up by umockdev, with the GSM device kit talking to the
// modem simulator on the device's "App" port (linked as <root>/dev/cu.<name>).
#include "UmockdevTestbed.h"

#include "VTDeviceFinder.h"
#include "VTDeviceManager.h"
#include "VTGsmKit.h"

#include "EventWait.h"
#include "ModemSimulator.h"
#include "ObserverFixture.h"
#include "Personality.h"
#include "SerialClock/Clock.h"
#include "SerialClock/SerialPortResolver.h"
#include "VTException.h"

#include <QProcess>

#include <algorithm>

namespace {

using observertest::kWaitMs;

// Each case builds devices in the testbed, lets a VTDeviceManager look for an application port
// and, where the modem matters, links a simulator's pseudo-terminal under the port's name in a
// temporary root. Control then runs from startQueryDeviceAndInit or executeInBackground through
// the kit to the modem, and the answers come back through Qt's events to this delegate, which
// keeps the order of recognition events and counts network answers. The simulator's received
// commands show what was really sent. Waits run on the virtual clock, so their length can be
// checked exactly.
struct Delegate : VTDeviceManagerDelegate {
    void deviceWillRecognize() override { events.push_back("will"); }
    void deviceDidRecognize() override { events.push_back("did"); }
    void deviceRecognitionError(int event) override { events.push_back("error " + std::to_string(event)); }
    void networkInfoDidUpdate(const fnd::PlistValue&) override { ++netInfos; }
    std::vector<std::string> events;
    int netInfos = 0;
};

class VTDeviceManagerTest : public ::testing::Test {
  protected:
    VTDeviceManagerTest() {
        // Locks and port links are looked up below this root, so both folders must exist before a
        // test links a port or takes a lock. The members are built before this body runs, so root
        // already has its path.
        qputenv("SKL_ROOT", root.path().toLocal8Bit());
        QDir(root.path()).mkpath("run/lock");
        QDir(root.path()).mkpath("dev");
    }
    ~VTDeviceManagerTest() override {
        // The simulator is stopped here, while the application and the testbed still exist.
        if (sim) sim->Stop();
    }
    // An Ostran stick of device id 5111 with the ports of the given interface texts.
    void addStick(const std::vector<const char*>& ports, bool withNet) {
        const QString stick = bed.addUsbDevice("1-1", "0af0", "6901", "Lutscher");
        int n = 0;
        for (const char* text : ports) {
            // The port's position in the list gives both numbers: the second text sits on
            // interface "01" as ttyHS1.
            const std::string number = "0" + std::to_string(n);
            bed.addTty(bed.addInterface(stick, number.c_str(), text), ("ttyHS" + std::to_string(n)).c_str());
            ++n;
        }
        // Interface 05 stays clear of the ports as long as a case lists at most five of them.
        if (withNet) bed.addNet(bed.addInterface(stick, "05"), "wwan0");
    }
    void startModem(const QString& port) {
        sim = std::make_unique<modemsim::ModemSimulator>(
            modemsim::Personality::Load(modemsim::Personality::Find("ostran")));
        sim->Start();
        // The link lets the manager open the simulator under the port's name. QFile::link does not
        // replace an existing file, so a second simulator needs the old link removed first.
        ASSERT_TRUE(
            QFile::link(QString::fromStdString(sim->SlavePath()), serialclock::SerialPortResolver::LinkPath(port)));
    }

    // The testbed outlives the application: the application's end stops the kit's threads, and
    // one that still closes its port then runs its ioctls through the testbed.
    iokittest::Testbed bed;
    int argc = 1;
    char name[20] = "VTDeviceManagerTest";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    QTemporaryDir root;
    serialclock::VirtualClock clock;
    std::unique_ptr<modemsim::ModemSimulator> sim;
};

TEST_F(VTDeviceManagerTest, TheFirstAppPortOfADeviceWithAnInterfaceIsTakenAtOnce) {
    SKL_UNDER_UMOCKDEV();
    addStick({"HSO Modem", "HSO Diagnostics", "HSO Application", "HSO Application 2"}, true);
    VTDeviceManager manager;
    // Before a query has found a device, the id is -1.
    EXPECT_EQ(manager.deviceID(), -1);
    manager.listenWith();
    ASSERT_TRUE(manager.startQueryDeviceAndInit(false));
    // A failed attempt would have waited on the virtual clock, so an unmoved clock proves that the
    // first one succeeded.
    EXPECT_EQ(clock.Now(), 0) << "port and interface at the first attempt";
    EXPECT_EQ(manager.deviceName(), "HSO Application");
    EXPECT_EQ(manager.ethernetInterfaceName(), "wwan0");
    EXPECT_EQ(manager.deviceID(), 5111);
}

TEST_F(VTDeviceManagerTest, TheFirstContactResetsTheModemOnItsAppPortAndTellsTheDelegate) {
    SKL_UNDER_UMOCKDEV();
    addStick({"HSO Modem", "HSO Application"}, true);
    startModem("HSO Application");
    // umockdev's preload answers the ioctls of every /dev node once a testbed exists and refuses
    // the exclusive open of the simulator's pseudo-terminal: its ioctls run on it instead.
    ASSERT_TRUE(bed.passIoctlsThrough(sim->SlavePath()));
    // A PIN is supplied so that its absence from the sent commands means something: the kit had
    // one to send.
    setPin("1234");
    VTDeviceManager manager;
    Delegate delegate;
    manager.setDelegate(&delegate);
    manager.listenWith();
    ASSERT_TRUE(manager.startQueryDeviceAndInit(true));
    // "will" is reported before the call returns, while "did" needs the modem's answers and
    // therefore running events.
    EXPECT_EQ(delegate.events, std::vector<std::string>{"will"});
    ASSERT_TRUE(
        processEventsUntil([&] { return delegate.events.size() == 2 && manager.getDeviceInfo().has_value(); }, 20000));
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"will", "did"}));
    const std::vector<std::string> sent = sim->Received();
    // Commands are compared by position: the echo command occurs once, and the entry right behind
    // it has to be the reset.
    const auto first = std::find(sent.begin(), sent.end(), "ATE1;V1");
    ASSERT_NE(first, sent.end());
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "ATE1;V1"), 1);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "AT&F"), 1);
    ASSERT_NE(first + 1, sent.end());
    EXPECT_EQ(*(first + 1), "AT&F") << "the reset follows the echo command";
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](const std::string& c) { return c.rfind("AT+CPIN=", 0) == 0; }),
              0);
    // Once recognition is over, the port's lock has been given back.
    EXPECT_FALSE(isDeviceLocked("HSO Application"));

    // The first contact switched the kit's own PIN entry off: a SIM that asks is left to the
    // application's windows.
    sim->Stop();
    sim.reset();
    // The next simulator has another pseudo-terminal, so the link must be made anew.
    QFile::remove(serialclock::SerialPortResolver::LinkPath("HSO Application"));
    modemsim::Personality asking = modemsim::Personality::Load(modemsim::Personality::Find("ostran"));
    // Only the SIM state differs from the first run, so the different outcome is due to the modem
    // asking for a PIN.
    asking.sim = "SIM PIN";
    sim = std::make_unique<modemsim::ModemSimulator>(asking);
    sim->Start();
    ASSERT_TRUE(QFile::link(QString::fromStdString(sim->SlavePath()),
                            serialclock::SerialPortResolver::LinkPath("HSO Application")));
    // The ioctl exception was granted for the first terminal's path and has to be repeated for the
    // new one.
    ASSERT_TRUE(bed.passIoctlsThrough(sim->SlavePath()));
    delegate.events.clear();
    ASSERT_TRUE(manager.startQueryDeviceAndInit(true));
    ASSERT_TRUE(processEventsUntil([&] { return delegate.events.size() == 2; }, 20000));
    // The unanswered PIN request ends recognition with an error event instead of "did".
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"will", "error 18"}));
    const std::vector<std::string> asked = sim->Received();
    EXPECT_EQ(
        std::count_if(asked.begin(), asked.end(), [](const std::string& c) { return c.rfind("AT+CPIN=", 0) == 0; }), 0);
    // The PIN is set through a free function and would outlast this case.
    setPin(nullptr);
}

// The kit's half alone: the port is named directly.
TEST_F(VTDeviceManagerTest, NetworkInformationRepeatsTwoSecondsAfterEachAnswerUntilStopped) {
    startModem("HSO Application");
    VTDeviceManager manager;
    Delegate delegate;
    manager.setDelegate(&delegate);
    manager.setDeviceName("HSO Application");
    manager.executeInBackground();
    // The answer alone is not enough: the repeat must also be scheduled, or advancing the clock
    // would have nothing to trigger.
    ASSERT_TRUE(processEventsUntil([&] { return delegate.netInfos == 1 && clock.NextDueIn() >= 0; }, 20000));
    EXPECT_EQ(clock.NextDueIn(), 2000);
    const size_t firstQuery = sim->Received().size();
    clock.Advance(1999);
    clock.Advance(1);
    ASSERT_TRUE(processEventsUntil([&] { return delegate.netInfos == 2 && clock.NextDueIn() >= 0; }, 20000));
    // The first round's command count serves as the measure, so the test does not depend on which
    // commands make up a query.
    EXPECT_EQ(sim->Received().size(), 2 * firstQuery) << "the same query again";
    EXPECT_TRUE(manager.getNetInfo().has_value());
    // The next repeat is already scheduled at this point and still runs, giving the third answer;
    // the flag takes effect when that answer would schedule a fourth.
    manager.setFireAgain(false);
    clock.Advance(2000);
    ASSERT_TRUE(processEventsUntil([&] { return delegate.netInfos == 3; }, 20000));
    EXPECT_EQ(clock.NextDueIn(), -1) << "no query after the answer once fireAgain is off";
    // Naming the port directly skips recognition, so the delegate hears of network information
    // only.
    EXPECT_TRUE(delegate.events.empty());
}

TEST_F(VTDeviceManagerTest, ADeviceLockedElsewhereIsAnsweredYesWithoutAnyKitCall) {
    SKL_UNDER_UMOCKDEV();
    addStick({"HSO Modem", "HSO Application"}, true);
    startModem("HSO Application");
    QProcess holder;
    // The lock is held by a separate process, as another program using the modem would hold it, on
    // the lock file that belongs to the port's name.
    holder.start("flock", {root.path() + "/run/lock/skerrylink-" +
                               serialclock::SerialPortResolver::FileName("HSO Application") + ".lock",
                           "sleep", "60"});
    ASSERT_TRUE(holder.waitForStarted());
    // A started process need not have the lock yet, so it is polled until the lock is visible.
    ASSERT_TRUE(processEventsUntil([&] { return isDeviceLocked("HSO Application"); }, kWaitMs));
    VTDeviceManager manager;
    Delegate delegate;
    manager.setDelegate(&delegate);
    manager.listenWith();
    // A lock held elsewhere counts as a device in use: the answer is yes, but neither delegate nor
    // modem hears anything.
    EXPECT_TRUE(manager.startQueryDeviceAndInit(true));
    EXPECT_TRUE(delegate.events.empty());
    EXPECT_TRUE(sim->Received().empty());
    holder.kill();
    holder.waitForFinished();
}

TEST_F(VTDeviceManagerTest, WithoutAnAppPortFourAttemptsEndInNo) {
    SKL_UNDER_UMOCKDEV();
    addStick({"HSO Modem", "HSO Control"}, true);
    VTDeviceManager manager;
    manager.listenWith();
    EXPECT_FALSE(manager.startQueryDeviceAndInit(true));
    // The waits pass on the virtual clock: 3 x 1000 ms, with none after the last attempt.
    EXPECT_EQ(clock.Now(), 3000) << "three waits of a second between four attempts";
    EXPECT_FALSE(manager.deviceName().has_value());
}

TEST_F(VTDeviceManagerTest, OnlyDevicesWithADeviceIdAreFoundAndTheCenterTellsOneObserverPerName) {
    SKL_UNDER_UMOCKDEV();
    const QString e270 = bed.addUsbDevice("1-2", "12d1", "1003", "E270");  // device id 0
    VTDeviceFinder finder;
    // This stick is plugged in and its ids fit, yet the device id 0 keeps it out of the results.
    finder.addMatchWithVendorID(0x12d1, 0x1003, 0);
    finder.addMatchWithVendorID(0x0af0, 0x6901, 5111);
    finder.find();
    EXPECT_EQ(finder.count(), 0);
    // An index below zero or past the end gives null instead of failing.
    EXPECT_EQ(finder.foundDeviceAtIndex(-1), nullptr);
    EXPECT_EQ(finder.foundDeviceAtIndex(0), nullptr);

    auto center = VTDeviceNotificationCenter::createDefaultCenter();
    const auto match = VTDeviceFinder::makeMatchDictWithVendorID(0x0af0, 0x6901, 5111);
    std::vector<std::string> told;
    center->addObserver([&](VTDeviceNotificationCenter*) { told.push_back("first"); }, "DeviceAdded", match);
    // Both observers use the same name, and the later one takes the place of the first.
    center->addObserver([&](VTDeviceNotificationCenter*) { told.push_back("second"); }, "DeviceAdded", match);
    // An unknown notification name and a missing match dictionary are both refused with an
    // exception when the observer is added.
    EXPECT_THROW(center->addObserver([](VTDeviceNotificationCenter*) {}, "DeviceChanged", match), fnd::VTException);
    EXPECT_THROW(center->addObserver([](VTDeviceNotificationCenter*) {}, "DeviceAdded", std::nullopt),
                 fnd::VTException);
    addStick({"HSO Modem"}, false);
    ASSERT_TRUE(processEventsUntil([&] { return !told.empty(); }, kWaitMs));
    // The wait ends once somebody was told, and that was not the first observer.
    EXPECT_EQ(std::count(told.begin(), told.end(), "first"), 0);
    // Results are not updated by arrivals; the finder has to search again to see the new stick.
    finder.find();
    ASSERT_EQ(finder.count(), 1);
    EXPECT_EQ(finder.foundDeviceAtIndex(0)->ports(), QStringList{"HSO Modem"});
    EXPECT_EQ(finder.foundDeviceAtIndex(0)->name(), "Lutscher");
    EXPECT_EQ(finder.foundDeviceDictAtIndex(0)->idVT, 5111);
    (void)e270;
}

}  // namespace
