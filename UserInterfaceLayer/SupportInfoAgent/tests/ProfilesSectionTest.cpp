// The "Profiles" section over profiles stored by the client framework in a temporary home.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>

#include "VTSKLProfile.h"
#include "VTSKLProfilesManager.h"
#include "VTSKLSupportInfoAgentManager.h"
#include "VTSecureStream.h"

namespace {

using fnd::PlistValue;
// Sixteen characters; the same key has to seal the details and open them again.
const std::string kKey = "K3y0fTheSupport1";

// The fixture stores profiles through the client framework in a temporary data folder, and the
// tests read them back through the manager, once in clear for display and once enciphered for a
// saved report.
class ProfilesSectionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        // Set before the store is obtained, so that the profiles land in the temporary home.
        setenv("XDG_DATA_HOME", home.path().toUtf8().constData(), 1);
        store = VTSKLProfilesManager::getInstance();
    }
    void TearDown() override {
        VTSKLProfilesManager::release(store);
        unsetenv("XDG_DATA_HOME");
    }
    // The values are picked for what is derived from them: the init string carries the access
    // point name and ends in a carriage return, and the provider ID starts with the country code.
    // setDefault needs the profile still open, so close() comes last.
    void makeProfile(const QString& name, const QString& device, bool isDefault) {
        VTSKLProfile* profile = store->open(name);
        profile->setDeviceName(device);
        profile->setNetwork("Provider of " + name);
        profile->setDialNumber("*99#");
        profile->setConnectInitString("AT+CGDCONT=1,\"IP\",\"internet\"\r");
        profile->setDNSAddrs({"10.0.0.1", "10.0.0.2"});
        profile->setActiveProviderID("26201");
        if (isDefault) store->setDefault(*profile);
        profile->close();
    }
    // The details are a property list serialized into a data value. The result is dereferenced
    // unchecked, so this fits only records whose details are in clear.
    static PlistValue details(const PlistValue& record) {
        return *PlistValue::fromData(record.find("hidden:profile_description")->stringValue());
    }

    QTemporaryDir home;
    VTSKLProfilesManager* store = nullptr;
    VTSKLSupportInfoAgentManager& manager = VTSKLSupportInfoAgentManager::getInstance();
};

// With no profile stored, both calls return no value at all rather than an empty array.
TEST_F(ProfilesSectionTest, NoStoreNoSection) {
    EXPECT_FALSE(manager.profilesInfo());
    EXPECT_FALSE(manager.extendedProfilesInfo());
}

TEST_F(ProfilesSectionTest, ShownRecordsLeaveOutDialNumberAndInitStrings) {
    makeProfile("Office", "HUAWEIMobile-Modem", false);
    makeProfile("Travel", "ZTEMobile-Modem", true);
    const std::optional<PlistValue> records = manager.profilesInfo();
    ASSERT_TRUE(records);
    ASSERT_EQ(records->arrayValue().size(), 2u);
    int defaults = 0;
    for (const PlistValue& record : records->arrayValue()) {
        const bool isDefault = record.find("hidden:profile_state")->boolValue();
        defaults += isDefault;
        // The state flag tells the two records apart, so the test does not depend on their order.
        EXPECT_EQ(record.find("BSD Device Name")->stringValue(), isDefault ? "ZTEMobile-Modem" : "HUAWEIMobile-Modem");
        const PlistValue info = details(record);
        EXPECT_FALSE(info.contains("Dial Number"));
        EXPECT_FALSE(info.contains("Connect Init Sequence"));
        // The third parameter of the init string, AT+CGDCONT=1,"IP","internet".
        EXPECT_EQ(info.find("APN")->stringValue(), "internet");
        // The first three digits of the provider ID 26201.
        EXPECT_EQ(info.find("MCC Number")->stringValue(), "262");
        EXPECT_EQ(info.find("DNS Addresses")->stringValue(), "10.0.0.1;10.0.0.2");
        // makeProfile sets no IMSI, and the field then holds a placeholder text instead of being
        // absent.
        EXPECT_EQ(info.find("IMSI Number")->stringValue(), "No Info");
    }
    EXPECT_EQ(defaults, 1);
}

TEST_F(ProfilesSectionTest, SavedRecordsCarryFullDetailsEnciphered) {
    makeProfile("Office", "HUAWEIMobile-Modem", true);
    manager.setKeyData(kKey);
    const std::optional<PlistValue> records = manager.extendedProfilesInfo();
    ASSERT_TRUE(records);
    const std::string sealed = records->arrayValue()[0].find("hidden:profile_description")->stringValue();
    EXPECT_EQ(sealed.find("*99#"), std::string::npos);
    const std::optional<PlistValue> info = PlistValue::fromData(*vtsecure::readSecureStream(sealed, kKey));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->find("Dial Number")->stringValue(), "*99#");
    // The carriage return that ended the stored string is gone.
    EXPECT_EQ(info->find("Connect Init Sequence")->stringValue(), "AT+CGDCONT=1,\"IP\",\"internet\"");
    // Without a valid key no detail is written, never one in clear.
    manager.clearKeyData();
    const std::optional<PlistValue> unkeyed = manager.extendedProfilesInfo();
    ASSERT_TRUE(unkeyed);
    // Only the details are dropped; the record itself stays, with its state flag.
    EXPECT_FALSE(unkeyed->arrayValue()[0].contains("hidden:profile_description"));
    EXPECT_TRUE(unkeyed->arrayValue()[0].find("hidden:profile_state")->boolValue());
}

}  // namespace
