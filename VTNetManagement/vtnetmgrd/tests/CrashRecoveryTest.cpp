// The daemon and the PPP controller killed with a link up: after their restart each knows the
// link again, one pppd and one service per device stay, a stop ends the live link, and no
// options file (with the password) of a link that is gone remains.
#include "LinkTestFixture.h"
#include "NetworkConnection.h"
#include "RequestAsUser.h"
#include "StandardFolders.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <iterator>

namespace {

class CrashRecovery : public LinkTest {
  protected:
    void killAndRestartDaemon() {
        daemon_.process().kill();
        ASSERT_TRUE(daemon_.process().waitForFinished(5000));
        daemon_.start({"-f", "-M", "-d"});
        ASSERT_TRUE(daemon_.waitForSocket()) << daemon_.output().toStdString();
    }
};

// The fake pppd processes that run on the node (not those that ended and wait for their parent).
std::vector<pid_t> pppdsOn(const std::string& node) {
    std::vector<pid_t> found;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool isPid = false;
        const pid_t pid = pid_t(entry.toInt(&isPid));
        if (!isPid) continue;
        // A process may end while it is read (pppd's chat and scripts come and go).
        QFile arguments("/proc/" + entry + "/cmdline");
        if (!arguments.open(QIODevice::ReadOnly)) continue;
        const std::string cmdline = arguments.readAll().toStdString();
        if (cmdline.rfind(ppptest::fakePppdPath() + '\0' + node + '\0', 0) != 0) continue;
        QFile stat("/proc/" + entry + "/stat");
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray fields = stat.readAll();
        if (fields.mid(fields.lastIndexOf(')') + 2, 1) != "Z") found.push_back(pid);
    }
    return found;
}

// The services of the preferences for the device.
int servicesFor(const std::string& device) {
    const auto preferences = fnd::PlistValue::readFile(fnd::systemPath("/var/lib/vtnetcore/preferences.plist"));
    const fnd::PlistValue* services = preferences ? preferences->find("NetworkServices") : nullptr;
    int count = 0;
    for (const auto& [id, service] : services ? services->dictValue() : fnd::PlistValue::Dictionary{}) {
        const fnd::PlistValue* interface = service.find("Interface");
        const fnd::PlistValue* name = interface ? interface->find("DeviceName") : nullptr;
        if (name && name->stringValue() == device) ++count;
    }
    return count;
}

// What the controller's run folder holds.
QStringList runFiles() {
    return QDir(QString::fromStdString(fnd::systemPath("/var/run/skerrylink/ppp"))).entryList(QDir::Files, QDir::Name);
}

QStringList filesOfLink(int link) {
    return {QString("link-%1.chat").arg(link), QString("link-%1.link").arg(link), QString("link-%1.options").arg(link)};
}

}  // namespace

TEST_F(CrashRecovery, KilledDaemonAndControllerFindTheirLinkAgain) {
    ASSERT_EQ(replyCodeAsUser(kOwner, startRequest(device_)), 0) << daemon_.output().toStdString();
    const std::string serviceId = serviceOfDevice(device_);
    const std::string interface = interfaceOf(serviceId);
    ASSERT_FALSE(interface.empty());
    ASSERT_EQ(pppdsOn(modem_.node()).size(), 1u);

    // The daemon is killed and started again: it knows the link, and the device's service.
    ASSERT_NO_FATAL_FAILURE(killAndRestartDaemon());
    EXPECT_TRUE(daemon_.printed("Running connection of service '" + QByteArray(serviceId.c_str()) + "' on device '" +
                                device_ + "' taken over"));
    VTNetCommandHandle again = getConnectCommand();
    EXPECT_EQ(start(again, device_), int(VTNetRetAlreadyConnected)) << daemon_.output().toStdString();
    releaseCommand(again);
    EXPECT_EQ(pppdsOn(modem_.node()).size(), 1u);
    EXPECT_EQ(servicesFor(device_), 1);

    // The controller is killed and started again: it takes the running pppd over.
    controller_->kill();
    ASSERT_NO_FATAL_FAILURE(startController());
    EXPECT_EQ(runFiles(), filesOfLink(1)) << "only the live link's files";
    VTNetCommandHandle third = getConnectCommand();
    EXPECT_EQ(start(third, device_), int(VTNetRetAlreadyConnected));
    releaseCommand(third);
    EXPECT_EQ(pppdsOn(modem_.node()).size(), 1u);
    EXPECT_EQ(servicesFor(device_), 1);

    // Once more the daemon: now it learns the link from the controller that took it over.
    ASSERT_NO_FATAL_FAILURE(killAndRestartDaemon());

    // The link is still its owner's; his stop by device ends it, and its files go with it.
    const QByteArray stop =
        requestMessage(VTNetMsgStopConnection, VTNetPropReplyWanted, {requestRecord(VTNetParamDeviceName, device_)});
    EXPECT_EQ(replyCodeAsUser(kOther, stop), int(VTNetRetServerError));
    EXPECT_EQ(replyCodeAsUser(kOwner, stop), 0);
    EXPECT_TRUE(daemon_.printed("[VTNETMGR] -> The network connection is disconnected"));
    EXPECT_FALSE(daemon_.output().contains("Connection failed. Service not found")) << "its service is known";
    EXPECT_TRUE(waitFor([&] { return interfaceMtu(interface) < 0 && pppdsOn(modem_.node()).empty(); }));
    EXPECT_TRUE(waitFor([] { return runFiles().isEmpty(); })) << runFiles().join(' ').toStdString();

    // The next link gets a number of its own.
    VTNetCommandHandle fresh = getConnectCommand();
    EXPECT_EQ(start(fresh, device_), 0) << daemon_.output().toStdString();
    releaseCommand(fresh);
    EXPECT_EQ(runFiles(), filesOfLink(2));
    EXPECT_EQ(pppdsOn(modem_.node()).size(), 1u);
    EXPECT_EQ(servicesFor(device_), 1);
}

TEST_F(CrashRecovery, WhatTheDaemonKeepsWithALinkIsRootsAndOutlivesTheController) {
    ASSERT_EQ(replyCodeAsUser(kOwner, startRequest(device_)), 0) << daemon_.output().toStdString();
    const std::string serviceId = serviceOfDevice(device_);
    ASSERT_FALSE(interfaceOf(serviceId).empty());
    const auto keptSession = [] {
        const auto links = sc::NetworkConnection::copyRunningLinks();
        const fnd::PlistValue* session = links && links->size() == 1 && links->front().clientData
                                             ? links->front().clientData->find("SessionID")
                                             : nullptr;
        return session ? session->stringValue() : std::string();
    };
    ASSERT_TRUE(waitFor([&] { return !keptSession().empty(); })) << daemon_.output().toStdString();
    const std::string session = keptSession();

    // The owner cannot lift the limits the daemon keeps there.
    EXPECT_EQ(runAsUser(kOwner,
                        [&] {
                            fnd::PlistValue none = fnd::PlistValue::dictionary();
                            none.set("SessionID", "mine");
                            return sc::NetworkConnection(serviceId).keepClientData(none) ? 1 : 0;
                        }),
              0);
    EXPECT_EQ(keptSession(), session);

    controller_->kill();
    ASSERT_NO_FATAL_FAILURE(startController());
    EXPECT_EQ(keptSession(), session) << "the restarted controller answers it with the link it takes over";
}

TEST_F(CrashRecovery, ALinkThatEndedWithoutControllerLeavesNoOptionsFile) {
    VTNetCommandHandle command = getConnectCommand();
    ASSERT_EQ(start(command, device_), 0) << daemon_.output().toStdString();
    releaseCommand(command);
    ASSERT_FALSE(interfaceOf(serviceOfDevice(device_)).empty()) << daemon_.output().toStdString();

    controller_->kill();
    const std::vector<pid_t> orphans = pppdsOn(modem_.node());
    ASSERT_EQ(orphans.size(), 1u);
    ASSERT_EQ(::kill(orphans.front(), SIGTERM), 0);
    ASSERT_TRUE(waitFor([&] { return pppdsOn(modem_.node()).empty(); }));
    EXPECT_EQ(runFiles(), filesOfLink(1)) << "left by the killed controller";

    ASSERT_NO_FATAL_FAILURE(startController());
    EXPECT_TRUE(waitFor([] { return runFiles().isEmpty(); })) << runFiles().join(' ').toStdString();
    // The daemon learns that the link is gone: the device is free again.
    EXPECT_TRUE(daemon_.printed("[VTNETMGR] -> The network connection is disconnected"));
    VTNetCommandHandle again = getConnectCommand();
    EXPECT_EQ(start(again, device_), 0) << daemon_.output().toStdString();
    releaseCommand(again);
    EXPECT_EQ(runFiles(), filesOfLink(2));
}

TEST_F(CrashRecovery, AfterARebootTheDeviceKeepsItsService) {
    VTNetCommandHandle command = getConnectCommand();
    ASSERT_EQ(start(command, device_), 0) << daemon_.output().toStdString();
    releaseCommand(command);
    ASSERT_EQ(daemon_.terminate(), 0);
    controller_.reset();

    // The system's state under /run is gone; the preferences stay.
    ASSERT_TRUE(QDir(QString::fromStdString(fnd::systemPath("/var/run/skerrylink"))).removeRecursively());
    ASSERT_NO_FATAL_FAILURE(startController());
    daemon_.start({"-f", "-M", "-d"});
    ASSERT_TRUE(daemon_.waitForSocket()) << daemon_.output().toStdString();
    VTNetCommandHandle again = getConnectCommand();
    EXPECT_EQ(start(again, device_), 0) << daemon_.output().toStdString();
    releaseCommand(again);
    EXPECT_EQ(servicesFor(device_), 1);
}
