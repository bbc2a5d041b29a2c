/*
 * Exercises VTNetPrefs, which ties modem devices to stored network services, with a
 * pseudo-terminal as the device. Adding a service for a device writes it to the preferences and
 * returns its id; the tests then call updateServices() to get service objects for lookup by id,
 * device or name. VTSystemConfiguration supplies the shared session for direct edits, and its open
 * count must be back at zero after an add. Separate sc::Preferences readers confirm what was
 * really stored.
 */
#include "NetCoreTestRoot.h"
#include "Preferences.h"
#include "PtyModemNode.h"
#include "SCSchemaDefinitions.h"
#include "StandardFolders.h"
#include "VTIfsNetContainer.h"

#include <fstream>
#include <sstream>

using fnd::PlistValue;

namespace {

// A pseudo-terminal stands for the modem.
class NetPrefs : public NetCoreTest {
  protected:
    void SetUp() override {
        NetCoreTest::SetUp();
        ASSERT_TRUE(modem_.isReady());
    }
    // Must stay declared before device_, whose initializer calls name() on it; members are built
    // in declaration order.
    PtyModemNode modem_{"sklmodem"};
    const std::string device_ = modem_.name();
};

class NamingProvider : public VTNetPrefs::VTSCServiceConfiguratorAbstract {
  public:
    explicit NamingProvider(bool result) : result_(result) {}
    // The values are set before the result is returned, so a provider that reports failure has
    // still changed the service.
    bool configureService(VTNetService* service) override {
        service->setUserDefinedName("Provided");
        service->setDialNumber("*99#");
        service->setPassword("s3cret");
        return result_;
    }

  private:
    bool result_;
};

}  // namespace

TEST_F(NetPrefs, AModemWithoutServiceGetsANewFirstServiceInTheCurrentSet) {
    VTNetPrefs* prefs = VTNetPrefs::getInstance();
    auto* config = VTSystemConfiguration::getInstance();
    // Puts an entry in the service order beforehand, so the test can tell whether the new service
    // is placed in front of it or behind.
    config->open();
    config->scChangeServicesOrder(PlistValue::stringArray({"OLD"}));
    config->commit();
    config->close();

    const std::string name = "My modem";
    const std::string* id = prefs->addActiveServiceForDevice(device_, &name);
    ASSERT_NE(id, nullptr);
    // The id is copied so that later checks don't depend on how long the returned pointer stays
    // valid.
    const std::string serviceId = *id;
    EXPECT_EQ(config->getOpenCount(), 0);

    sc::Preferences file("reader");
    const std::string set = file.getValue(sc::kSCPrefCurrentSet)->stringValue();
    const PlistValue* order = file.pathGetValue(set + "/Network/Global/IPv4")->find("ServiceOrder");
    EXPECT_EQ(*order, PlistValue::stringArray({serviceId, "OLD"}));
    // This path goes through the current set, not the service list, so finding the device name
    // here shows that the set is linked to the new service.
    const PlistValue* linked = file.pathGetValue(set + "/Network/Service/" + serviceId);
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->find("Interface")->find("DeviceName")->stringValue(), device_);
    EXPECT_EQ(linked->find("UserDefinedName")->stringValue(), "My modem");

    // Brings the stored services into the prefs object. After that operator[] finds one by id and
    // operator() by device name, and both must give the same object.
    ASSERT_TRUE(prefs->updateServices());
    VTNetService* service = (*prefs)[serviceId];
    ASSERT_NE(service, nullptr);
    EXPECT_EQ((*prefs)(device_), service);
    EXPECT_EQ(prefs->findServiceByDeviceNameAndUsrDefName(device_, &name), service);
    const std::string other = "Other";
    EXPECT_EQ(prefs->findServiceByDeviceNameAndUsrDefName(device_, &other), nullptr);
    // A null name matches nothing; it is not a wildcard for the device's services.
    EXPECT_EQ(prefs->findServiceByDeviceNameAndUsrDefName(device_, nullptr), nullptr);
    EXPECT_EQ(service->getNetInterface(), nullptr);  // the link is down

    // Found and active: nothing is written.
    const std::string before = fileContent(file.path());
    EXPECT_EQ(*prefs->addActiveServiceForDevice(device_, &name), serviceId);
    EXPECT_EQ(fileContent(file.path()), before);
}

TEST_F(NetPrefs, AFreshInstanceFindsTheDevicesStoredService) {
    const std::string serviceId = *VTNetPrefs::getInstance()->addActiveServiceForDevice(device_, nullptr);
    VTNetPrefs::releaseInstance();  // as a restarted daemon, that has read no service yet
    EXPECT_EQ(*VTNetPrefs::getInstance()->addActiveServiceForDevice(device_, nullptr), serviceId);
    // One stored service after two calls means that the second call found the first one's entry
    // instead of creating another.
    sc::Preferences file("reader");
    EXPECT_EQ(file.getValue(sc::kSCPrefNetworkServices)->dictValue().size(), 1u);
}

TEST_F(NetPrefs, AnInactiveServiceIsActivatedAndRestoredAgain) {
    VTNetPrefs* prefs = VTNetPrefs::getInstance();
    const std::string serviceId = *prefs->addActiveServiceForDevice(device_, nullptr);
    ASSERT_TRUE(prefs->updateServices());
    VTNetService* service = (*prefs)[serviceId];
    ASSERT_TRUE(service->deactivate());
    EXPECT_FALSE(service->isActive());
    // Adding works on the service object already held by prefs: it switches that object on and
    // marks it as activated. restore() relies on the mark to switch the service off again.
    EXPECT_EQ(*prefs->addActiveServiceForDevice(device_, nullptr), serviceId);
    EXPECT_TRUE(service->isActive());
    EXPECT_TRUE(service->getChangeMarks() & VTNetService::kActivated);
    EXPECT_TRUE(service->restore());
    EXPECT_FALSE(service->isActive());
}

TEST_F(NetPrefs, UpdateServicesKeepsSurvivorsAndDropsVanishedServices) {
    VTNetPrefs* prefs = VTNetPrefs::getInstance();
    auto* config = VTSystemConfiguration::getInstance();
    const PtyModemNode secondModem("sklmodem2");
    const std::string first = *prefs->addActiveServiceForDevice(device_, nullptr);
    // A null provider is accepted and leaves the new service without extra configuration.
    const std::string second = *prefs->addActiveServiceForDeviceUsingConfProvider(secondModem.name(), nullptr);
    ASSERT_TRUE(prefs->updateServices());
    // The pointer is kept to check identity later: a second updateServices() must reuse the object
    // of a surviving service, or pointers held by callers would dangle.
    VTNetService* kept = (*prefs)[first];
    ASSERT_NE(kept, nullptr);
    ASSERT_NE((*prefs)[second], nullptr);

    VTNetPrefs::Iterator* a = prefs->iterator();
    int count = 0;
    while (a->hasNext()) {
        a->next();
        ++count;
    }
    EXPECT_EQ(count, 2);

    config->open();
    // The second service is only taken out of the order, its dictionary is not deleted here; that
    // alone makes updateServices() drop it.
    config->scChangeServicesOrder(PlistValue::stringArray({first}));
    config->commit();
    config->close();
    ASSERT_TRUE(prefs->updateServices());
    EXPECT_EQ((*prefs)[first], kept);
    EXPECT_EQ((*prefs)[second], nullptr);

    // The prefs go with their last iterator, once.
    ASSERT_NE(prefs->iterator(), nullptr);
    VTNetPrefs::releaseInstance();
}

TEST_F(NetPrefs, ConfigurationProviderAndSignature) {
    VTNetPrefs* prefs = VTNetPrefs::getInstance();
    NamingProvider failing(false);
    testing::internal::CaptureStderr();
    // A provider failure is a warning, not an abort: the id is still returned, and the name the
    // provider set is found in the stored service below.
    const std::string* id = prefs->addActiveServiceForDeviceUsingConfProvider(device_, &failing);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Warning. Connfigure new service failed."),
              std::string::npos);
    ASSERT_NE(id, nullptr);
    const std::string serviceId = *id;
    ASSERT_TRUE(prefs->updateServices());
    VTNetService* service = prefs->findServiceBySignature();
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->getUUID(), serviceId);
    EXPECT_EQ(service->getUserDefinedName()->stringValue(), "Provided");

    // The same device again: the stored service takes the new values, no second service.
    NamingProvider provider(true);
    EXPECT_EQ(*prefs->addActiveServiceForDeviceUsingConfProvider(device_, &provider), serviceId);
    ASSERT_TRUE(prefs->updateServices());
    EXPECT_EQ(prefs->findServiceBySignature()->getDialNumber()->stringValue(), "*99#");
    // Neither the new service nor the one updated keeps the password in the preferences.
    EXPECT_EQ(prefs->findServiceBySignature()->getPassword(), nullptr);
    std::ifstream stored(fnd::systemPath("/var/lib/vtnetcore/preferences.plist"));
    ASSERT_TRUE(stored.is_open());
    std::ostringstream text;
    text << stored.rdbuf();
    EXPECT_EQ(text.str().find("s3cret"), std::string::npos);
}

TEST_F(NetPrefs, DeviceKinds) {
    VTNetPrefs* prefs = VTNetPrefs::getInstance();
    // Reads the current network interfaces before device kinds are asked for.
    prefs->getInterfaces()->updateNetworkIfs();
    EXPECT_TRUE(VTNetPrefs::isSerialDeviceExists(device_));
    // The refused names include paths, an empty name and device nodes that are no modem line, so
    // existing under /dev is not enough.
    for (const char* refused : {"", "..", "pts/0", "../null", "sda", "null", "tty"})  // no serial lines
        EXPECT_FALSE(VTNetPrefs::isSerialDeviceExists(refused)) << refused;
    EXPECT_EQ(prefs->defineServiceInterfaceTypeForDevice(device_), VTNetServiceInterfaceTypeSerialModem);
    // The en prefix alone doesn't make a name an Ethernet interface.
    EXPECT_EQ(prefs->defineServiceInterfaceTypeForDevice("en-no-such"), VTNetServiceInterfaceTypeUnknown);

    testing::internal::CaptureStdout();
    EXPECT_EQ(prefs->addActiveServiceForDevice("no-such-device", nullptr), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Error create new service. Unsupported interface type"),
              std::string::npos);
    // The failed add must also close whatever session it opened, or the preferences would stay in
    // use.
    EXPECT_EQ(VTSystemConfiguration::getInstance()->getOpenCount(), 0);
    // This service lives in memory and is not added to prefs, so the caller deletes it.
    VTNetService* detached = prefs->createServiceForDevice(device_);
    EXPECT_EQ(detached->getInternalPresentation(), 1);
    EXPECT_EQ(detached->getDeviceName()->stringValue(), device_);
    delete detached;
}
