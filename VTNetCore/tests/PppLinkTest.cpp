/*
 * Drives PPP links end to end, with a controller process, a pppd steered by environment variables
 * and a modem on a pseudo-terminal. The usual order is to start the controller, schedule a
 * connection on the run loop, start it and spin the loop until a wanted status arrives. Status
 * callbacks append to the fixture's statuses list, which the waits and most checks read. The tests
 * also look at the same link from other sides: the PPP interface object, the dynamic store, the
 * extended status and the commands the modem received.
 */
#include "InterfaceList.h"
#include "NetCoreTestRoot.h"
#include "NetworkConnection.h"
#include "PppTestHarness.h"
#include "Preferences.h"
#include "PtyModemNode.h"
#include "RunLoop.h"
#include "SCSchemaDefinitions.h"
#include "StandardFolders.h"
#include "VTIfStat.h"
#include "VTIfsNetContainer.h"
#include "VTPPPIfNet.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <memory>

using fnd::PlistValue;

namespace {

// Callbacks write into statuses through a pointer to the fixture, so connections are locals of the
// test body and end before the fixture does.
class PppLink : public NetCoreTest {
  protected:
    void SetUp() override {
        // The namespace is entered before anything else, so the link's interfaces stay apart from
        // the host's. A skip here also keeps the test body from running.
        if (!ppptest::enterPrivateNetworkNamespace()) GTEST_SKIP() << "needs root for a private network namespace";
        NetCoreTest::SetUp();
        ASSERT_TRUE(modem_.isReady());
    }

    // Runs the loop until the connection reports `wanted` (or 10 s pass).
    void waitForStatus(int wanted) {
        auto& loop = fnd::RunLoop::current();
        // Only the newest entry counts, so a list that already ends in the wanted status returns
        // at once. A timeout returns quietly, which is why callers check statuses afterwards.
        for (int i = 0; i < 200 && (statuses.empty() || statuses.back() != wanted); ++i) loop.runInMode(0.05, false);
    }

    // A stored, active service for the test's modem; "" on failure.
    std::string addModemService() const {
        const std::string name = "Test modem";
        const std::string* id = VTNetPrefs::getInstance()->addActiveServiceForDevice(device_, &name);
        return id ? *id : std::string();
    }

    // Keeps every status in order, so a test can check the first one, the last one or that one
    // never came.
    sc::NetworkConnection::Callback recorder() {
        return [this](sc::NetworkConnection&, int status) { statuses.push_back(status); };
    }

    // The options a connection starts with: the modem template filled for the device.
    static PlistValue connectionOptions(VTNetPrefs* prefs, const std::string& device) {
        // The service made here belongs to the caller and serves only to fill in the template. The
        // return copies its preferences before the service is destroyed.
        std::unique_ptr<VTNetService> detached(prefs->createServiceForDevice(device));
        detached->setAuthName("web");
        detached->setPassword("s3cret");
        detached->setDialNumber("*99#");
        return *detached->scGetPreferences();
    }

    std::vector<int> statuses;
    PtyModemNode modem_{"sklmodem"};  // a pseudo-terminal stands for the modem
    // Initialized from modem_, so it must stay declared after it.
    const std::string device_ = modem_.name();
};

}  // namespace

// Follows one stored service through its whole life: saved in the preferences, connected, bound to
// its interface, counting traffic, stopped and unbound again.
TEST_F(PppLink, ServiceFromTheTemplateConnectsCarriesTrafficAndStops) {
    // Made before the controller, whose environment has to carry the path.
    ppptest::InjectFifo fifo(root.path() + "/inject");
    const std::string report = root.path() + "/pppd-report";
    ppptest::ControllerProcess controller({{"SKL_FAKE_PPPD_INJECT", fifo.path()},
                                           {"SKL_FAKE_PPPD_REPORT", report},
                                           {"SKL_FAKE_PPPD_DNS", "10.64.0.53 10.64.0.54"},
                                           {"SKL_FAKE_PPPD_STEP_MS", "150"}});
    ASSERT_TRUE(controller.ready());

    VTNetPrefs* prefs = VTNetPrefs::getInstance();
    const std::string serviceId = addModemService();
    ASSERT_FALSE(serviceId.empty());
    {
        // A second session reads the preferences independently, so this shows that the new service
        // was really stored, first in the order and linked into the current set.
        sc::Preferences file("reader");
        const std::string set = file.getValue(sc::kSCPrefCurrentSet)->stringValue();
        EXPECT_EQ(
            file.pathGetValue(set + "/Network/Global/IPv4")->find("ServiceOrder")->arrayValue().at(0).stringValue(),
            serviceId);
        EXPECT_NE(file.pathGetValue(set + "/Network/Service/" + serviceId), nullptr);
    }

    sc::NetworkConnection connection(serviceId, recorder());
    ASSERT_TRUE(connection.scheduleWithRunLoop(fnd::RunLoop::current()));
    ASSERT_TRUE(connection.start(connectionOptions(prefs, device_), true));
    waitForStatus(sc::NetworkConnection::kConnected);
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.front(), sc::NetworkConnection::kConnecting);
    EXPECT_EQ(statuses.back(), sc::NetworkConnection::kConnected);
    // pppd dialled through the chat script made from the dial number.
    EXPECT_EQ(modem_.modem().Received(), (std::vector<std::string>{"AT", "ATD*99#"}));
    EXPECT_TRUE(modem_.modem().InDataMode());
    EXPECT_EQ(connection.getStatus(), sc::NetworkConnection::kConnected);
    auto extended = connection.copyExtendedStatus();
    ASSERT_TRUE(extended);
    // The PPP dictionary has its own scale: 8 goes with kConnected here, and 0 with an ended link
    // further down.
    EXPECT_EQ(extended->find("PPP")->find("Status")->intValue(), 8);

    // pppd got no secret on its command line; the options file was private.
    const std::string seen = fileContent(report);
    // The password was put into the options by connectionOptions(), so finding it in the report
    // would mean it had leaked into what pppd was started with.
    EXPECT_EQ(seen.find("s3cret"), std::string::npos);
    EXPECT_NE(seen.find("options-mode: 600"), std::string::npos);
    EXPECT_NE(seen.find("options-password: yes"), std::string::npos);

    // The service is bound to its PPP interface, which asks the controller for its counters.
    ASSERT_TRUE(prefs->updateServices());
    VTNetService* service = (*prefs)[serviceId];
    ASSERT_NE(service, nullptr);
    auto* ppp = dynamic_cast<VTPPPIfNet*>(service->getNetInterface());
    ASSERT_NE(ppp, nullptr);
    // rfind with position 0 matches only at the start, so this checks the prefix "ppp" without
    // fixing the unit number.
    EXPECT_EQ(std::string(ppp->getIfName()).rfind("ppp", 0), 0u);
    EXPECT_EQ(std::string(ppp->getServiceID()), serviceId);
    EXPECT_EQ(std::string(ppp->getPPPDeviceName()), device_);
    EXPECT_TRUE(ppp->isActive());
    EXPECT_EQ(ppp->getIfStatus(), 8);
    // The blank-separated list given to the controller comes back as an array, in the same order.
    EXPECT_EQ(*service->copyDNSAddrsFromDynamicStore(), PlistValue::stringArray({"10.64.0.53", "10.64.0.54"}));
    EXPECT_EQ(std::string(ppp->getIfDstAddr()), "10.64.64.2");

    // The baseline reading; the caller owns each object that updateStat() returns.
    std::unique_ptr<VTIfStat> first(ppp->updateStat());
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(fifo.sendIn(3000));
    std::unique_ptr<VTIfStat> later;
    // The bytes take a moment to show up in the counters, so this polls up to 100 times with 20 ms
    // pauses, about 2 s. With a baseline of 500, for instance, it stops at the first reading of
    // 3500 or more.
    for (int i = 0; i < 100; ++i) {
        later.reset(ppp->updateStat());
        if (later && later->rawIn >= first->rawIn + 3000) break;
        usleep(20000);
    }
    ASSERT_NE(later, nullptr);
    // Works on a copy so that first keeps the starting total for the comparison.
    VTIfStat accumulator = *first;
    accumulator += *later;
    EXPECT_GE(accumulator.totalIn - first->totalIn, 3000u);

    // An interface without a service id finds its link by interface name.
    VTIfsNetContainer container;
    // This container is filled from the system's interfaces alone, without a stored service, so
    // its object has no service id.
    container.updateNetworkIfs();
    auto* byName = dynamic_cast<VTPPPIfNet*>(container[ppp->getIfName()]);
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->getServiceID(), nullptr);
    EXPECT_TRUE(byName->isActive());
    EXPECT_EQ(byName->getLinkID(13), -1);  // no service id to ask with
    // Both routes, by interface name and by service id, must lead to the same link.
    EXPECT_EQ(byName->getLinkID(14), ppp->getLinkID(13));
    // The link came up moments ago, so its start may lie at most 10 s back; a much slower run
    // would fail here.
    EXPECT_GE(byName->getStartupTime(), fnd::absoluteTimeGetCurrent() - 10);

    ASSERT_TRUE(connection.stop(true));
    waitForStatus(sc::NetworkConnection::kDisconnected);
    EXPECT_EQ(statuses.back(), sc::NetworkConnection::kDisconnected);
    EXPECT_FALSE(modem_.modem().InDataMode()) << "pppd hung the card up";
    // The old interface object is still around after the link has ended, and must report no
    // counters instead of stale ones.
    EXPECT_EQ(ppp->updateStat(), nullptr);
    EXPECT_EQ(ppp->getIfStatus(), 0);
    // LastCause carries pppd's exit code, and 5 is the one pppd gives when a signal ended it.
    EXPECT_EQ(connection.copyExtendedStatus()->find("PPP")->find("LastCause")->intValue(), 5);
    EXPECT_FALSE(service->copyInterfaceNameFromDynamicStore());
    ASSERT_TRUE(prefs->updateServices());
    // Looked up afresh, as updateServices() has just run again; without a link the service has no
    // interface.
    EXPECT_EQ((*prefs)[serviceId]->getNetInterface(), nullptr);
}

// Runs one link per row and checks that pppd's exit code comes back unchanged as LastCause, while
// the connection's status depends on which code it was.
TEST_F(PppLink, PppdExitCodesMapToTheConnectionStatus) {
    struct Case {
        const char* variable;
        const char* value;
        bool stop;
        int lastCause;
        int status;
    };
    // Codes 7 and 2 must end as kInvalid, 19 and 16 as kDisconnected. In the first three rows pppd
    // leaves early by itself; in the last the link connects, is stopped, and pppd then exits with
    // 16.
    const Case cases[] = {
        {"SKL_FAKE_PPPD_EXIT_EARLY", "7", false, 7, sc::NetworkConnection::kInvalid},
        {"SKL_FAKE_PPPD_EXIT_EARLY", "19", false, 19, sc::NetworkConnection::kDisconnected},
        {"SKL_FAKE_PPPD_EXIT_EARLY", "2", false, 2, sc::NetworkConnection::kInvalid},
        {"SKL_FAKE_PPPD_TERM_EXIT", "16", true, 16, sc::NetworkConnection::kDisconnected},
    };
    for (const auto& c : cases) {
        // A new controller for each row, since the exit code is handed over in its environment.
        ppptest::ControllerProcess controller(std::vector<std::pair<std::string, std::string>>{{c.variable, c.value}});
        ASSERT_TRUE(controller.ready());
        const std::string serviceId = "SERVICE-" + std::string(c.value);
        // waitForStatus() looks at the last entry, so one left from the row before could end the
        // wait too soon and hide that no status came.
        statuses.clear();
        sc::NetworkConnection connection(serviceId, recorder());
        ASSERT_TRUE(connection.scheduleWithRunLoop(fnd::RunLoop::current()));
        ASSERT_TRUE(connection.start(connectionOptions(VTNetPrefs::getInstance(), device_), true)) << c.value;
        if (c.stop) {
            // The stop has to hit a running link, because this row's exit code is the one pppd
            // gives on being ended.
            waitForStatus(sc::NetworkConnection::kConnected);
            connection.stop(true);
        }
        waitForStatus(c.status);
        ASSERT_FALSE(statuses.empty()) << c.value;
        EXPECT_EQ(statuses.back(), c.status) << c.value;
        auto extended = connection.copyExtendedStatus();
        ASSERT_TRUE(extended) << c.value;
        // The PPP status is 0 for every row, even where the connection's own status is kInvalid.
        EXPECT_EQ(extended->find("PPP")->find("Status")->intValue(), 0) << c.value;
        EXPECT_EQ(extended->find("PPP")->find("LastCause")->intValue(), c.lastCause) << c.value;
    }
}

TEST_F(PppLink, ACardThatRefusesTheCallEndsTheLinkAsTheConnectScriptFailing) {
    modemsim::Personality refusing;
    // The simulated card answers the dial command with NO CARRIER instead of connecting.
    refusing.connect = "NO CARRIER";
    PtyModemNode card("sklrefusing", refusing);
    ASSERT_TRUE(card.isReady());
    ppptest::ControllerProcess controller;
    ASSERT_TRUE(controller.ready());
    sc::NetworkConnection connection("SERVICE-REFUSED", recorder());
    ASSERT_TRUE(connection.scheduleWithRunLoop(fnd::RunLoop::current()));
    ASSERT_TRUE(connection.start(connectionOptions(VTNetPrefs::getInstance(), card.name()), true));
    waitForStatus(sc::NetworkConnection::kDisconnected);
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back(), sc::NetworkConnection::kDisconnected);
    // The end must come without a connected status in between, which the last entry alone would
    // not show.
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), sc::NetworkConnection::kConnected), 0);
    // 8 is pppd's exit code for a failed connect script.
    EXPECT_EQ(connection.copyExtendedStatus()->find("PPP")->find("LastCause")->intValue(), 8);
    // The dial command did reach the card, so the link failed on its answer and not earlier.
    EXPECT_EQ(card.modem().Received(), (std::vector<std::string>{"AT", "ATD*99#"}));
    VTIfsNetContainer container;
    container.updateNetworkIfs();
    EXPECT_EQ(container["ppp0"], nullptr) << "no interface came up";
}

TEST_F(PppLink, TheIpUpScriptAloneBringsTheLinkUp) {
    // pppd's log leaves out the addresses here: interface, addresses and name servers come
    // through the ip-up script, and the ip-down script starts the end.
    ppptest::ControllerProcess controller(std::vector<std::pair<std::string, std::string>>{
        {"SKL_FAKE_PPPD_QUIET_IP", "1"}, {"SKL_FAKE_PPPD_DNS", "10.64.0.99"}, {"SKL_FAKE_PPPD_REMOTE", "10.64.64.9"}});
    ASSERT_TRUE(controller.ready());
    sc::NetworkConnection connection("SERVICE-HOOK", recorder());
    ASSERT_TRUE(connection.scheduleWithRunLoop(fnd::RunLoop::current()));
    ASSERT_TRUE(connection.start(connectionOptions(VTNetPrefs::getInstance(), device_), true));
    waitForStatus(sc::NetworkConnection::kConnected);
    ASSERT_EQ(statuses.back(), sc::NetworkConnection::kConnected);
    // Knows nothing but the id, so the name servers it returns must come from the dynamic store.
    VTNetService service("SERVICE-HOOK");
    EXPECT_EQ(*service.copyDNSAddrsFromDynamicStore(), PlistValue::stringArray({"10.64.0.99"}));
    auto ipv4 = VTSystemConfiguration::getInstance()->copyValueForKeyPathFromDynamicStore(
        "State:/Network/Service/SERVICE-HOOK/IPv4");
    ASSERT_TRUE(ipv4);
    // The far end's address given to the controller is published as the service's router.
    EXPECT_EQ(ipv4->find("Router")->stringValue(), "10.64.64.9");
    EXPECT_EQ(ipv4->find("InterfaceName")->stringValue().rfind("ppp", 0), 0u);
    connection.stop(true);
    waitForStatus(sc::NetworkConnection::kDisconnected);
    EXPECT_EQ(statuses.back(), sc::NetworkConnection::kDisconnected);
}

// Ends the controller under a running link, with no stop from the client, and expects the
// interface to go with it.
TEST_F(PppLink, ControllerThatIsToldToEndEndsItsRunningLinks) {
    ppptest::ControllerProcess controller;
    ASSERT_TRUE(controller.ready());
    sc::NetworkConnection connection("SERVICE-END", recorder());
    ASSERT_TRUE(connection.scheduleWithRunLoop(fnd::RunLoop::current()));
    ASSERT_TRUE(connection.start(connectionOptions(VTNetPrefs::getInstance(), device_), true));
    waitForStatus(sc::NetworkConnection::kConnected);
    ASSERT_EQ(statuses.back(), sc::NetworkConnection::kConnected);
    // pppd runs its ip-down script on the way out; the controller must not wait on it in turn,
    // and waits for pppd itself only a few seconds.
    EXPECT_TRUE(controller.terminate(10000));
    sc::InterfaceDump dump;
    // Asserted because an unfetched list would be empty and let the loop below pass without
    // checking anything.
    ASSERT_TRUE(dump.fetch());
    for (const auto& record : dump.records()) EXPECT_NE(record.name.rfind("ppp", 0), 0u) << record.name;
}

// The same start and stop as elsewhere, in a slow-disk environment: both the reply to start() and
// the later status must still arrive within the usual waits.
TEST_F(PppLink, AConnectIsAnsweredAndTheLinkComesUpWhileTheDiskIsTooBusyToSync) {
    ppptest::ControllerProcess controller(ppptest::slowDiskEnvironment());
    ASSERT_TRUE(controller.ready());
    sc::NetworkConnection connection("SERVICE-BUSY-DISK", recorder());
    ASSERT_TRUE(connection.scheduleWithRunLoop(fnd::RunLoop::current()));
    ASSERT_TRUE(connection.start(connectionOptions(VTNetPrefs::getInstance(), device_), true));
    waitForStatus(sc::NetworkConnection::kConnected);
    ASSERT_EQ(statuses.back(), sc::NetworkConnection::kConnected);
    EXPECT_TRUE(connection.stop(true));
    waitForStatus(sc::NetworkConnection::kDisconnected);
    EXPECT_EQ(statuses.back(), sc::NetworkConnection::kDisconnected);
}

// Shows that an interface object outlives its controller connection: the controller drops it for
// idleness, and the next request still gets an answer.
TEST_F(PppLink, AConnectionTheControllerClosedIsMadeAnew) {
    ppptest::ControllerProcess controller(
        std::vector<std::pair<std::string, std::string>>{{"SKL_CLIENT_IDLE_SECONDS", "0.5"}});
    ASSERT_TRUE(controller.ready());
    VTNetPrefs* prefs = VTNetPrefs::getInstance();
    const std::string serviceId = addModemService();
    ASSERT_FALSE(serviceId.empty());
    sc::NetworkConnection connection(serviceId, recorder());
    ASSERT_TRUE(connection.scheduleWithRunLoop(fnd::RunLoop::current()));
    ASSERT_TRUE(connection.start(connectionOptions(prefs, device_), true));
    waitForStatus(sc::NetworkConnection::kConnected);
    ASSERT_TRUE(prefs->updateServices());
    auto* ppp = dynamic_cast<VTPPPIfNet*>((*prefs)[serviceId]->getNetInterface());
    ASSERT_NE(ppp, nullptr);
    // This request opens the connection that the controller will later close, and starts its idle
    // time.
    std::unique_ptr<VTIfStat> before(ppp->updateStat());
    ASSERT_NE(before, nullptr);

    // A connection opened after the interface's last request goes idle later: once the controller
    // has closed it, it has closed the interface's.
    const int witness = sc::connectToPppController();
    pollfd hangUp{witness, POLLIN, 0};
    // The idle limit is 0.5 s, so 5 s is ample; 0 would mean that the controller never hung up.
    ASSERT_EQ(::poll(&hangUp, 1, 5000), 1);
    char c;
    // Reading 0 bytes is end of file, which tells a closed connection from one with data waiting.
    ASSERT_EQ(::read(witness, &c, 1), 0);
    ::close(witness);

    std::unique_ptr<VTIfStat> after(ppp->updateStat());
    EXPECT_NE(after, nullptr) << "the interface asks again on a new connection";
    connection.stop(true);
    waitForStatus(sc::NetworkConnection::kDisconnected);
}

TEST_F(PppLink, IdleLimitEndsTheLink) {
    ppptest::ControllerProcess controller;
    ASSERT_TRUE(controller.ready());
    PlistValue options = connectionOptions(VTNetPrefs::getInstance(), device_);
    // find() gives access to the dictionary inside options, so these entries change the very
    // options that start() gets.
    options.find("PPP")->set("DisconnectOnIdle", 1);
    options.find("PPP")->set("DisconnectOnIdleTimer", 1);
    sc::NetworkConnection connection("SERVICE-IDLE", recorder());
    ASSERT_TRUE(connection.scheduleWithRunLoop(fnd::RunLoop::current()));
    ASSERT_TRUE(connection.start(options, true));
    waitForStatus(sc::NetworkConnection::kConnected);
    // The first wait makes sure the link was up; nothing calls stop(), so the disconnect has to
    // come from the idle limit.
    waitForStatus(sc::NetworkConnection::kDisconnected);
    EXPECT_EQ(statuses.back(), sc::NetworkConnection::kDisconnected);
    // 12 is pppd's exit code for a link ended because it was idle.
    EXPECT_EQ(connection.copyExtendedStatus()->find("PPP")->find("LastCause")->intValue(), 12);
}

TEST_F(PppLink, RefusedOptionsStartNothing) {
    ppptest::ControllerProcess controller;
    ASSERT_TRUE(controller.ready());
    PlistValue options = connectionOptions(VTNetPrefs::getInstance(), device_);
    // A device name that climbs out of its folder must be refused before any link starts.
    options.find("Interface")->set("DeviceName", "../../etc/passwd");
    sc::NetworkConnection connection("SERVICE-BAD", recorder());
    // The connection isn't scheduled on the run loop, as the refusal shows in the return value and
    // no status is awaited.
    EXPECT_FALSE(connection.start(options, true));
    EXPECT_EQ(connection.getStatus(), sc::NetworkConnection::kInvalid);
    // Stopping a service that was never started reports failure too.
    EXPECT_FALSE(sc::NetworkConnection("SERVICE-NONE").stop(true));
}

// The device is taken from the start request on: the test doesn't wait for kConnected before the
// second service is turned away. Asking again for the same service succeeds without adding a link,
// so the list holds just one.
TEST_F(PppLink, ADeviceCarriesOneLinkAtATime) {
    ppptest::ControllerProcess controller;
    ASSERT_TRUE(controller.ready());
    const PlistValue options = connectionOptions(VTNetPrefs::getInstance(), device_);
    sc::NetworkConnection first("SERVICE-FIRST", recorder());
    ASSERT_TRUE(first.scheduleWithRunLoop(fnd::RunLoop::current()));
    ASSERT_TRUE(first.start(options, true));
    EXPECT_TRUE(first.start(options, true)) << "the same service again: its running link";
    EXPECT_FALSE(sc::NetworkConnection("SERVICE-SECOND").start(options, true)) << "another service on the device";
    const auto links = sc::NetworkConnection::copyRunningLinks();
    ASSERT_TRUE(links);
    ASSERT_EQ(links->size(), 1u);
    EXPECT_EQ(links->front().serviceId, "SERVICE-FIRST");
    EXPECT_EQ(links->front().deviceName, device_);
    EXPECT_EQ(links->front().owner, 0u);
}

// The controller must end with exit code 1 when its run folder is open to others, instead of
// starting in it.
TEST_F(PppLink, ControllerRefusesARunFolderOthersCanEnter) {
    const std::string folder = fnd::systemPath("/var/run/skerrylink/ppp");
    ASSERT_TRUE(fnd::makeFolders(folder, 0700));
    // Set separately because a mode given at creation is cut down by the umask; chmod gives
    // exactly 0777. It has to happen before the controller starts and looks at the folder.
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    ppptest::ControllerProcess controller;
    EXPECT_FALSE(controller.ready());
    EXPECT_EQ(controller.exitCode(), 1);
}
