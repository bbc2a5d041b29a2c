/*
 * Exercises the manager behind the support report: its access key and encryption, the connection
 * section, the version and title, and the static text helpers. The manager is a singleton, so a
 * key set through getInstance() stays in force for later calls in the same process. Environment
 * variables steer where settings, profiles and applications are looked for, so the tests set them
 * before the call that reads them and unset them afterwards.
 */
#include "VTSKLSupportInfoAgentManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "VTSKLProfile.h"
#include "VTSKLProfilesManager.h"
#include "VTSecureStream.h"

namespace {

using Manager = VTSKLSupportInfoAgentManager;
// Sixteen characters, the accepted length; the rules below show 15 and 17 being refused.
const std::string kKey = "K3y0fTheSupport1";

// Each case runs in a process of its own, so this one makes the singleton: it takes the
// installation's key from the settings under the system root.
TEST(VTSKLSupportInfoAgentManagerTest, KeyComesFromTheSuiteSettings) {
    char root[] = "/tmp/sklsikeyXXXXXX";
    ASSERT_TRUE(mkdtemp(root));
    std::filesystem::create_directories(std::string(root) + "/etc/skerrylink");
    std::ofstream(std::string(root) + "/etc/skerrylink/suite.conf") << "[SupportInfo]\nAccessKey=" << kKey << "\n";
    setenv("SKL_ROOT", root, 1);
    // The first call makes the singleton and reads the key. The variable and the folder are gone
    // right after it, so the checks below can pass only if the key is already held in memory.
    Manager& manager = Manager::getInstance();
    unsetenv("SKL_ROOT");
    std::filesystem::remove_all(root);
    ASSERT_TRUE(manager.isValidKeyData());
    const std::optional<std::string> sealed = manager.encryptData("details");
    ASSERT_TRUE(sealed);
    // Sealing adds 32 bytes: the 7 of "details" become 39.
    EXPECT_EQ(sealed->size(), std::string("details").size() + 32);
    EXPECT_EQ(vtsecure::readSecureStream(*sealed, kKey), "details");
}

// With a profile but no daemon in the system root, the connection section says so.
TEST(VTSKLSupportInfoAgentManagerTest, TheConnectionSectionTellsADaemonThatDoesNotAnswer) {
    char home[] = "/tmp/sklsiconnXXXXXX";
    ASSERT_TRUE(mkdtemp(home));
    // The profile store then lives in the temporary folder and leaves the user's own profiles
    // alone.
    setenv("XDG_DATA_HOME", home, 1);
    VTSKLProfilesManager* store = VTSKLProfilesManager::getInstance();
    VTSKLProfile* profile = store->open("Card");
    profile->setDeviceName("HUAWEIMobile-Modem");
    store->setDefault(*profile);
    profile->close();
    // The store is given back before the section is asked for, and connectionInfo() must still
    // find the default profile.
    VTSKLProfilesManager::release(store);
    const std::optional<fnd::PlistValue> info = Manager::getInstance().connectionInfo();
    unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(home);
    // Stops the test before find() is called on an absent or non-dictionary answer.
    ASSERT_TRUE(info && info->isDictionary());
    EXPECT_EQ(*info->find("_TITLE_"), fnd::PlistValue("skerrylink Connection Info Overview:"));
    EXPECT_EQ(*info->find("Device Name"), fnd::PlistValue("HUAWEIMobile-Modem"));
    EXPECT_EQ(*info->find("Connection State"), fnd::PlistValue("The network-manager daemon does not answer"));
    // Without the daemon the entry is left out altogether instead of carrying a placeholder.
    EXPECT_FALSE(info->find("Interface Name"));
}

// A main application bundle of that version in the folder.
void writeMainApplication(const std::string& folder, const std::string& version) {
    std::filesystem::create_directories(folder + "/skerrylink.app/Contents");
    fnd::PlistValue info = fnd::PlistValue::dictionary();
    info.set("CFBundleIdentifier", "veltrane.skerrylink");
    info.set("CFBundleVersion", version);
    // Opening the file empties it, so another call for the same folder replaces the version.
    std::ofstream(folder + "/skerrylink.app/Contents/Info.plist") << info.toXml();
}

// The version is the installed main application's, else the one beside the agent's own bundle (as
// in the build tree), else "Not available"; the report's title carries it.
TEST(VTSKLSupportInfoAgentManagerTest, TheVersionIsTheMainApplicationsOfTheSuite) {
    char folder[] = "/tmp/sklsiversionXXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    const std::string installed = std::string(folder) + "/installed", staged = std::string(folder) + "/staged";
    const std::string agentResources = staged + "/VTSKLSupportInfoAgent.app/Contents/Resources";
    std::filesystem::create_directories(installed);
    std::filesystem::create_directories(agentResources);
    setenv("SKL_APPLICATIONS", installed.c_str(), 1);
    // One row of the version table. A null pointer skips a step: no installed application is
    // written, or the resources variable is unset. The rows share one folder and run in order.
    struct Case {
        const char* name;
        const char* installedVersion;  // none: no main application installed
        const char* agentResources;    // none: the build tree's agent
        std::string version;
    };
    // clang-format off
    const std::vector<Case> cases{
        {"the build tree's suite", nullptr, nullptr, SKL_VERSION},
        {"a staged suite", nullptr, agentResources.c_str(), "2.5"},
        {"an installed suite", "3.0", agentResources.c_str(), "3.0"},
    };
    // clang-format on
    writeMainApplication(staged, "2.5");
    // The order of the rows matters: an application written to the installed folder stays there
    // and would win in any later row. So the row with 3.0, which must beat the staged 2.5, comes
    // last.
    for (const Case& c : cases) {
        if (c.installedVersion) writeMainApplication(installed, c.installedVersion);
        if (c.agentResources)
            setenv("SKL_SUPPORTINFO_RESOURCES", c.agentResources, 1);
        else
            unsetenv("SKL_SUPPORTINFO_RESOURCES");
        // The singleton is the same in every row while the answer changes, so the version is
        // worked out at the call.
        const std::optional<fnd::PlistValue> info = Manager::getInstance().sklInfo();
        ASSERT_TRUE(info && info->isDictionary()) << c.name;
        EXPECT_EQ(info->find("skerrylink version")->stringValue(), c.version) << c.name;
        EXPECT_EQ(Manager::getSupportInfoTitle(), "skerrylink v. " + c.version) << c.name;
    }
    // With both applications removed, and the resources variable still pointing into the staged
    // folder, neither place has a version to offer.
    std::filesystem::remove_all(installed);
    std::filesystem::remove_all(staged + "/skerrylink.app");
    EXPECT_EQ(Manager::getSKLVersion(), "Not available");
    unsetenv("SKL_APPLICATIONS");
    unsetenv("SKL_SUPPORTINFO_RESOURCES");
    std::filesystem::remove_all(folder);
}

// A key of 16 characters is taken. A longer one is ignored and the earlier key goes on working,
// whereas a shorter one displaces it and leaves the manager without a valid key. Without a valid
// key, encrypting and decrypting both answer nothing.
TEST(VTSKLSupportInfoAgentManagerTest, AccessCodeRules) {
    Manager& manager = Manager::getInstance();
    manager.setKeyData(kKey);
    const std::string sealed = *manager.encryptData("profile");
    manager.setKeyData("seventeen chars!!");  // too long: the key stays
    EXPECT_TRUE(manager.isValidKeyData());
    EXPECT_EQ(manager.decryptData(sealed), "profile");
    manager.setKeyData("fifteen chars!!");
    EXPECT_FALSE(manager.isValidKeyData());
    EXPECT_FALSE(manager.encryptData("profile"));
    EXPECT_FALSE(manager.decryptData(sealed));
    manager.setKeyData("AnotherKey123456");
    EXPECT_TRUE(manager.isValidKeyData());
    // A well-formed but different key gives no result at all, not garbled text.
    EXPECT_FALSE(manager.decryptData(sealed));
    manager.clearKeyData();
    EXPECT_FALSE(manager.isValidKeyData());
}

// The access point name is the third argument of +CGDCONT without its quotes. The command is found
// in either letter case and also after another command, as in "ATZ;+cgdcont=...". With only two
// arguments, or without the command, the answer is "No Info".
TEST(VTSKLSupportInfoAgentManagerTest, ProfileTextRules) {
    const std::string empty, value = "x";
    // A null pointer and an empty text give the same placeholder, so callers may pass an unset
    // value straight on.
    EXPECT_EQ(Manager::descriptionForValue(nullptr), "No Info");
    EXPECT_EQ(Manager::descriptionForValue(&empty), "No Info");
    EXPECT_EQ(Manager::descriptionForValue(&value), "x");
    // Carriage returns, line feeds and tabs are dropped and no space takes their place.
    EXPECT_EQ(Manager::removeFormatingForString("AT\r\nE0\rV1\n\tX"), "ATE0V1X");
    // clang-format off
    const std::vector<std::pair<std::string, std::string>> apns{
        {"AT+CGDCONT=1,\"IP\",\"internet.t-d1.de\"\r", "internet.t-d1.de"},
        {"ATZ;+cgdcont=1,\"IP\",\"web.vodafone.de\",\"\",0,0", "web.vodafone.de"},
        {"AT+CGDCONT=1,\"IP\"", "No Info"},
        {"AT&F", "No Info"},
    };
    // clang-format on
    for (const auto& [init, apn] : apns) EXPECT_EQ(Manager::getAPNForConnectInitString(&init), apn) << init;
    EXPECT_EQ(Manager::getAPNForConnectInitString(nullptr), "No Info");
}

}  // namespace
