/*
 * Brings up the controller and then the daemon for each link test, and gives tests the means to
 * start a link and watch it come up. A start goes to the daemon as a command or a raw request; its
 * effects are read back from the dynamic store, the kernel or the daemon's own answer. Store
 * entries appear some time after the reply, so interfaceOf polls for them through waitFor. The
 * network namespace is shared by all tests of the process, while the daemon and controller belong
 * to one test.
 */
#include "LinkTestFixture.h"

#include "DynamicStore.h"
#include "VTNetAbstractCommandClient.h"
#include "VTRegistrationCore.h"

#include <QThread>

#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstring>

namespace {

// Everything of this binary runs in one namespace of its own, with no way out.
bool privateNamespace() {
    // The static runs the entry once per process and keeps its result, so later tests stay in the
    // same namespace and a failure is not retried.
    static const bool entered = ppptest::enterPrivateNetworkNamespace();
    return entered;
}

}  // namespace

std::optional<fnd::PlistValue> storeValue(const std::string& key) {
    auto store = sc::DynamicStore::create("connect-test");
    return store ? store->copyValue(key) : std::nullopt;
}

bool waitFor(const std::function<bool()>& done, int milliseconds) {
    // Only the sleeps count towards the limit, not the time spent in done. The condition is asked
    // again after the loop, even when it has just been true, so it must bear repeated calls.
    for (int waited = 0; waited < milliseconds && !done(); waited += 50) QThread::msleep(50);
    return done();
}

int interfaceMtu(const std::string& name) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq request{};
    // The zeroed request and the limit of IFNAMSIZ - 1 keep the name terminated.
    std::strncpy(request.ifr_name, name.c_str(), IFNAMSIZ - 1);
    // The socket is only a handle for the query; if it could not be opened, the ioctl fails too
    // and the result is -1.
    const int result = ::ioctl(fd, SIOCGIFMTU, &request);
    ::close(fd);
    return result == 0 ? request.ifr_mtu : -1;
}

void LinkTest::SetUp() {
    // A skip leaves SetUp here, yet TearDown still runs and must cope with a daemon and controller
    // that were never started.
    if (::geteuid() != 0 || !privateNamespace()) GTEST_SKIP() << "needs root for a private network namespace";
    ASSERT_TRUE(modem_.isReady());
    // Other users reach the sockets in the temporary root.
    ASSERT_EQ(::chmod(daemon_.root().toUtf8().constData(), 0755), 0);
    ASSERT_EQ(::chmod((daemon_.root() + "/run").toUtf8().constData(), 0755), 0);
    // A fatal failure in the helper returns only from the helper; this wrapper ends SetUp as well.
    ASSERT_NO_FATAL_FAILURE(startController());
    daemon_.start(daemonArguments());
    ASSERT_TRUE(daemon_.waitForSocket()) << daemon_.output().toStdString();
    VTNetAbstractCommandClient::setReadTimeouts(10, 30);
}

void LinkTest::startController() {
    controller_ = std::make_unique<ppptest::ControllerProcess>(controllerEnvironment());
    ASSERT_TRUE(controller_->ready());
}

void LinkTest::TearDown() {
    // A test may have stopped the daemon itself. Otherwise it ends first, while the controller it
    // talks to still runs.
    if (daemon_.process().state() == QProcess::Running) {
        EXPECT_EQ(daemon_.terminate(), 0);
    }
    controller_.reset();
}

// The command is not released here: the caller owns it and can still read its results.
int LinkTest::start(VTNetCommandHandle command, const char* device) {
    addStringParam(command, VTNetParamDeviceName, device);
    addStringParam(command, VTNetParamDialNumber, "*99#");
    addStringParam(command, VTNetParamAuthName, "web");
    addStringParam(command, VTNetParamAuthPassword, "s3cret;word");
    addStringParam(command, VTNetParamDNSAddresses, "10.9.9.1,10.9.9.2");
    addNumberParam(command, VTNetParamMTU, 1400);
    addNumberParam(command, VTNetParamTimeLimit, 3600);
    setProperty(command, VTNetPropReplyWanted | VTNetPropWaitForStatus, 1);
    return execCommand(command);
}

QByteArray LinkTest::startRequest(const char* device, const QList<VTNetParam>& more) {
    QList<VTNetParam> records = {requestRecord(VTNetParamDeviceName, device),
                                 requestRecord(VTNetParamDialNumber, "*99#")};
    records += more;
    return requestMessage(VTNetMsgStartConnection, VTNetPropReplyWanted, records);
}

std::string LinkTest::interfaceOf(const std::string& serviceId) {
    std::string interface;
    waitFor([&] {
        auto ppp = storeValue("State:/Network/Service/" + serviceId + "/PPP");
        // The pointer leads into ppp, which dies with this call, so the text is copied out at
        // once.
        const fnd::PlistValue* name = ppp ? ppp->find("InterfaceName") : nullptr;
        if (name) interface = name->stringValue();
        return !interface.empty();
    });
    return interface;
}

std::string LinkTest::serviceOfDevice(const char* device) {
    VTNetCommandHandle command = getIsConnectedCommand();
    addStringParam(command, VTNetParamDeviceName, device);
    execCommand(command);
    // The text is the caller's to free, hence the copy before vtFree; null becomes an empty id.
    char* text = getReturnString(command);
    const std::string serviceId = text ? text : "";
    vtFree(text);
    releaseCommand(command);
    return serviceId;
}
