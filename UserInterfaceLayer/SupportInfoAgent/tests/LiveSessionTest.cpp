// The connection section of a live session: the daemon, the PPP controller and the fake pppd in
// a private network namespace, the default profile stored by the client framework.
#include <QTemporaryDir>
#include <cstdlib>

#include "LinkTestFixture.h"
#include "VTRegistrationCore.h"
#include "VTSKLProfile.h"
#include "VTSKLProfilesManager.h"
#include "VTSKLSupportInfoAgentManager.h"

namespace {

using fnd::PlistValue;

class LiveSession : public LinkTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        setenv("XDG_DATA_HOME", home.path().toUtf8().constData(), 1);
        LinkTest::SetUp();
    }
    void TearDown() override {
        LinkTest::TearDown();
        unsetenv("XDG_DATA_HOME");
    }
    QTemporaryDir home;
};

TEST_F(LiveSession, TheConnectionSectionShowsTheRunningSession) {
    VTSKLSupportInfoAgentManager& manager = VTSKLSupportInfoAgentManager::getInstance();
    // Before a session the section says what the daemon knows of the link.
    const auto state = [&manager] {
        const std::optional<PlistValue> info = manager.connectionInfo();
        const PlistValue* value = info ? info->find("Connection State") : nullptr;
        return value ? value->stringValue() : std::string();
    };
    EXPECT_EQ(state(), "No connection profile");
    VTSKLProfilesManager* store = VTSKLProfilesManager::getInstance();
    VTSKLProfile* profile = store->open("Live");
    profile->setDeviceName(device_);
    store->setDefault(*profile);
    profile->close();
    VTSKLProfilesManager::release(store);
    EXPECT_EQ(state(), "Not connected");

    VTNetCommandHandle command = getConnectCommand();
    ASSERT_EQ(start(command, device_), 0) << (getLastError() ? getLastError() : "") << daemon_.output().toStdString();
    char* serviceId = getReturnString(command);
    ASSERT_NE(serviceId, nullptr);
    const std::string interface = interfaceOf(serviceId);
    vtFree(serviceId);
    releaseCommand(command);
    ASSERT_FALSE(interface.empty());

    std::optional<PlistValue> info;
    ASSERT_TRUE(waitFor([&] {
        info = manager.connectionInfo();
        return info && *info->find("Interface Name") == PlistValue(interface);
    })) << daemon_.output().toStdString();
    EXPECT_EQ(*info->find("_TITLE_"), PlistValue("skerrylink Connection Info Overview:"));
    EXPECT_EQ(*info->find("Connection State"), PlistValue("Connected"));
    EXPECT_EQ(*info->find("Device Name"), PlistValue(device_));
    // The start request carried no descriptions, so the session's are empty.
    for (const char* key : {"Interface Description", "Connection Type Description", "Additional Info"})
        EXPECT_TRUE(info->find(key)) << key;
    EXPECT_NE(*info->find("Session GUID"), PlistValue("Not available"));
    EXPECT_EQ(info->find("Session GUID")->stringValue().size(), 36u);
    EXPECT_NE(*info->find("IP Address"), PlistValue("Not available"));
    EXPECT_FALSE(info->find("IP Address")->stringValue().empty());
}

}  // namespace
