#pragma once
// The daemon and the PPP controller with the fake pppd in a temporary root and a private
// network namespace, a pseudo-terminal for the modem, and what tests of links ask of them.
#include "DaemonFixture.h"
#include "OtherUser.h"
#include "PppTestHarness.h"
#include "PropertyList.h"
#include "PtyModemNode.h"
#include "VTNetWorker.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

inline constexpr uid_t kOwner = kNobody;  // who starts a link as an ordinary user
inline constexpr uid_t kOther = 65533;    // a second account

std::optional<fnd::PlistValue> storeValue(const std::string& key);
bool waitFor(const std::function<bool()>& done, int milliseconds = 10000);
// Asked of the kernel in this network namespace (sysfs shows the namespace it was mounted in).
int interfaceMtu(const std::string& name);

class LinkTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    void startController();
    // What the daemon is started with and what the controller (and so the fake pppd) gets.
    virtual QStringList daemonArguments() const { return {"-f", "-M", "-d"}; }
    virtual std::vector<std::pair<std::string, std::string>> controllerEnvironment() const {
        return {{"SKL_FAKE_PPPD_DNS", ""}};
    }

    // A start through the exported interface as the connection side sends it, waiting for the status.
    int start(VTNetCommandHandle command, const char* device);
    // A plain start request (device, dial number and more) that asks for a reply.
    static QByteArray startRequest(const char* device, const QList<VTNetParam>& more = {});
    // The interface of the service's link once it is up; "" when it did not come up.
    std::string interfaceOf(const std::string& serviceId);
    // The service id the daemon answers for the device (as root); "" when none.
    std::string serviceOfDevice(const char* device);

    DaemonFixture daemon_;
    PtyModemNode modem_{"sklmodem"};  // a pseudo-terminal stands for the modem
    const char* const device_ = modem_.name().c_str();
    std::unique_ptr<ppptest::ControllerProcess> controller_;
};
