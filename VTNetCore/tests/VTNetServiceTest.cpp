/*
 * Takes VTNetService through its forms: built in memory from a template for an interface kind,
 * published to the preferences, or opened by the id of a stored service. The same getters and
 * setters serve the in-memory and the stored form, and getInternalPresentation() goes from 1 to 2
 * on publishing. Change marks record what an object did, and restore() undoes it. The last test
 * reads the separate values that the dynamic store holds under the service's id.
 */
#include "DynamicStore.h"
#include "NetCoreTestRoot.h"
#include "SCSchemaDefinitions.h"
#include "VTException.h"
#include "VTNetService.h"

using fnd::PlistValue;

namespace {

using NetService = NetCoreTest;

std::string textOf(const PlistValue* value) { return value ? value->stringValue() : "<null>"; }

}  // namespace

TEST_F(NetService, DetachedModemServiceFromTheTemplate) {
    VTNetService service(VTNetServiceInterfaceTypeSerialModem);
    // The usual text form of a UUID: 32 hex digits and 4 hyphens.
    EXPECT_EQ(service.getUUID().size(), 36u);
    EXPECT_EQ(service.getInternalPresentation(), 1);
    EXPECT_EQ(service.getInterfaceType(), VTNetServiceInterfaceTypeSerialModem);
    EXPECT_TRUE(service.setDeviceName("ttyUSB0"));
    EXPECT_TRUE(service.setAuthName("web"));
    EXPECT_TRUE(service.setPassword("secret"));
    EXPECT_TRUE(service.setDialNumber("*99#"));
    EXPECT_TRUE(service.setProviderName("Carrier"));
    EXPECT_TRUE(service.setIPAddress("10.1.2.3"));
    EXPECT_TRUE(service.setDNSAddrs(PlistValue::stringArray({"10.0.0.53"})));
    // Setting the timer also switches on the IdleReminder flag in the PPP section, as checked
    // below; the seconds alone would not show that the reminder is enabled.
    EXPECT_TRUE(service.setIdleReminderTimer(600));
    EXPECT_EQ(textOf(service.getDeviceName()), "ttyUSB0");
    EXPECT_EQ(service.getPassword()->type(), PlistValue::Type::Data);
    EXPECT_EQ(service.getPassword()->stringValue(), "secret");
    // One address is set, but an array is read back, so callers take element 0.
    EXPECT_EQ(service.getIPAddresses()->arrayValue().at(0).stringValue(), "10.1.2.3");
    EXPECT_EQ(service.getIdleReminderTimer()->intValue(), 600);
    EXPECT_EQ(service.scGetPreferences()->find("PPP")->find("IdleReminder")->intValue(), 1);
    EXPECT_EQ(textOf(service.getProviderName()), "Carrier");
    // Not set in this test: the name comes from the template.
    EXPECT_EQ(service.getUserDefinedName()->stringValue(), "Mobile Broadband Modem");

    // The fingerprint is stable and never holds the password.
    const PlistValue snapshot = service.copySnapshot();
    EXPECT_EQ(snapshot.stringValue().find("AuthPassword"), std::string::npos);
    EXPECT_EQ(service.getHash(), service.getHash());
    EXPECT_NE(service.getHash(), 0u);
}

TEST_F(NetService, InactivePppSectionHidesItsValuesUntilASetterActivatesIt) {
    VTNetService service(VTNetServiceInterfaceTypeSerialModem);
    // Works on a copy of the section and writes it back whole; the null key below means the
    // section itself rather than one value in it.
    PlistValue ppp = *service.scGetPreferences()->find("PPP");
    ppp.set(sc::kSCResvInactive, 1);
    // The number is present but must not be seen, so the null result below comes from the inactive
    // mark and not from a missing value.
    ppp.set("CommRemoteAddress", "*99***1#");
    service.setValueForKeyInSection(nullptr, "PPP", ppp);
    EXPECT_FALSE(service.isSectionActive("PPP"));
    EXPECT_EQ(service.getDialNumber(), nullptr);
    // The setter both replaces the number and makes the section active; otherwise the new value
    // would stay hidden from the getter.
    EXPECT_TRUE(service.setDialNumber("*99#"));
    EXPECT_TRUE(service.isSectionActive("PPP"));
    EXPECT_EQ(textOf(service.getDialNumber()), "*99#");
}

TEST_F(NetService, KindsSectionsAndAssignment) {
    // Kinds without support are refused in the constructor, so no half-built service exists.
    EXPECT_THROW(VTNetService firewire(VTNetServiceInterfaceTypeFireWire), fnd::VTException);
    try {
        VTNetService unknown(VTNetServiceInterfaceTypeUnknown);
        FAIL();
    } catch (const fnd::VTException& e) {
        EXPECT_STREQ(e.what(), "Error create new service. Unsupported interface type");
    }
    VTNetService ethernet(VTNetServiceInterfaceTypeEthernet);
    try {
        // A section missing from the template makes the setter throw rather than return false.
        ethernet.setDialNumber("1");  // the Ethernet template has no PPP section
        FAIL();
    } catch (const fnd::VTException& e) {
        EXPECT_STREQ(e.what(), "Error get section dictionary from the service source");
    }
    VTNetService modem(VTNetServiceInterfaceTypeSerialModem);
    modem.setDeviceName("ttyACM0");
    // Assignment replaces the whole content, so the interface kind changes from Ethernet to modem
    // along with the device name.
    ethernet = modem;
    EXPECT_EQ(textOf(ethernet.getDeviceName()), "ttyACM0");
    EXPECT_EQ(ethernet.getInterfaceType(), VTNetServiceInterfaceTypeSerialModem);
    EXPECT_EQ(ethernet.getChangeMarks(), 1u);
    modem.setDeviceName("other");
    EXPECT_EQ(textOf(ethernet.getDeviceName()), "ttyACM0");  // a copy, not shared

    // Building a service by id needs no stored entry, but such an object can't be the source of an
    // assignment: it refers to the preferences and holds no dictionary in memory.
    VTNetService stored("S-stored");
    try {
        modem = stored;
        FAIL();
    } catch (const fnd::VTException& e) {
        EXPECT_STREQ(e.what(), "At this moment on the right side of operator '=' can be only service in memory");
    }
    // Copy construction is refused even for a service in memory; assignment to an existing service
    // is the way to copy one.
    EXPECT_THROW(VTNetService copy(modem), fnd::VTException);

    EXPECT_TRUE(modem.restore());  // neither published nor activated: nothing to undo
    EXPECT_TRUE(modem.deactivate());
    EXPECT_FALSE(modem.isActive());
    EXPECT_TRUE(modem.activate());
    EXPECT_TRUE(modem.isActive());
    // The earlier deactivate() leaves no mark behind: kActivated is the entire value.
    EXPECT_EQ(modem.getChangeMarks(), uint32_t(VTNetService::kActivated));
}

TEST_F(NetService, PublishedServiceIsStoredAndReadThroughThePreferences) {
    auto* config = VTSystemConfiguration::getInstance();
    VTNetService service(VTNetServiceInterfaceTypeSerialModem);
    const std::string id = service.getUUID();
    service.setDeviceName("ttyUSB2");
    // Publishing happens inside an open session. The id stays the same, so references made before
    // publishing remain valid.
    config->open();
    service.scPublish();
    config->close();
    EXPECT_EQ(service.getUUID(), id);
    EXPECT_EQ(service.getInternalPresentation(), 2);
    EXPECT_EQ(service.getChangeMarks() & VTNetService::kPublished, uint32_t(VTNetService::kPublished));
    EXPECT_EQ(config->getOpenCount(), 0);

    EXPECT_EQ(textOf(service.getDeviceName()), "ttyUSB2");
    EXPECT_TRUE(service.setAuthName("stored-user"));  // commits at once
    // A second object for the same id shares only the stored data with the first, so each change
    // seen through the other object has reached the preferences.
    VTNetService again(id);
    EXPECT_EQ(textOf(again.getAuthName()), "stored-user");
    EXPECT_TRUE(again.isActive());
    EXPECT_TRUE(again.deactivate());
    EXPECT_FALSE(service.isActive());
    // Here activate() runs inside a session held by the test, which commits before closing; the
    // earlier deactivate() ran without one. Both must leave the open count balanced.
    config->open();
    EXPECT_TRUE(again.activate());
    config->commit();
    config->close();
    EXPECT_TRUE(service.isActive());
    EXPECT_TRUE(again.restore());  // it activated the service, so it switches it off again
    EXPECT_FALSE(service.isActive());
    EXPECT_EQ(again.getChangeMarks(), 0u);
    EXPECT_EQ(config->getOpenCount(), 0);
}

TEST_F(NetService, ValuesFromTheDynamicStore) {
    auto store = sc::DynamicStore::create("publisher");
    ASSERT_TRUE(store);
    VTNetService service("S1");
    // Three outcomes are kept apart: no setup dictionary gives no value, an interface without
    // hardware gives a fixed text, and otherwise the hardware name is returned.
    EXPECT_FALSE(service.copyDescriptionFromDynamicStore());  // no setup dictionary
    PlistValue setup = PlistValue::dictionary();
    setup.set("Interface", PlistValue::dictionary());
    store->setValue("Setup:/Network/Service/S1", setup);
    EXPECT_EQ(*service.copyDescriptionFromDynamicStore(), "No description");
    setup.find("Interface")->set("Hardware", "Modem");
    store->setValue("Setup:/Network/Service/S1", setup);
    EXPECT_EQ(*service.copyDescriptionFromDynamicStore(), "Modem");

    PlistValue interface = PlistValue::dictionary();
    interface.set("Type", "ppp");
    interface.set("DeviceName", "ttyUSB0");
    store->setValue("Setup:/Network/Service/S1/Interface", interface);
    // The type is matched in lower case here although the modem template spells it PPP; together
    // with the serial device name it gives the modem kind.
    EXPECT_EQ(service.getInterfaceTypeFromDynamicStore(), VTNetServiceInterfaceTypeSerialModem);
    EXPECT_EQ(*service.copyDeviceNameFromDynamicStore(), "ttyUSB0");
    EXPECT_EQ(*service.copyInterfaceSubTypeFromDynamicStore(), "ppp");
    EXPECT_FALSE(service.copyInterfaceNameFromDynamicStore());  // the link is down
    PlistValue ppp = PlistValue::dictionary();
    ppp.set("InterfaceName", "ppp0");
    // The device name comes from the Setup keys, but the network interface name comes from State,
    // which has an entry only once the link is published there.
    store->setValue("State:/Network/Service/S1/PPP", ppp);
    EXPECT_EQ(*service.copyInterfaceNameFromDynamicStore(), "ppp0");

    EXPECT_FALSE(service.copyDNSAddrsFromDynamicStore());
    EXPECT_TRUE(service.setDNSAddrsInDynamicStore(PlistValue::stringArray({"10.0.0.53"})));
    EXPECT_EQ(*service.copyDNSAddrsFromDynamicStore(), PlistValue::stringArray({"10.0.0.53"}));
}
