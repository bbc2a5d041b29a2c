/*
 * Reads and writes the settings of one network service through a single set of accessors,
 * whichever of two places holds them. While dictionary is set, getter() and setter() pick the
 * in-memory functions; once it is null they pick those that open a preferences session and address
 * the service by serviceId. scPublish() is the one-way step between the two. Publishing,
 * activating and assigning leave bits in changeMarks, from which restore() decides whether the
 * service must be switched off again. The dynamic store methods bypass this choice and build their
 * key paths from serviceId.
 */
#include "VTNetService.h"

#include "Exceptions.h"
#include "SCSchemaDefinitions.h"
#include "UUID.h"
#include "VTException.h"
#include "VTRegistrationCore.h"
#include "VTSystemConfiguration.h"

#include <strings.h>

using fnd::PlistValue;
using namespace sc;

namespace {

VTSystemConfiguration* config() { return VTSystemConfiguration::getInstance(); }

// One preferences session for one access, closed again on every path.
class SessionScope {
  public:
    SessionScope() { config()->open(); }
    // A destructor that lets an exception out during unwinding ends the process, so a failed close
    // is caught here and the error already on its way reaches the caller.
    ~SessionScope() {
        try {
            config()->close();
        } catch (const fnd::VTException&) {
            // the failure line is written already; the access itself is done
        }
    }
    SessionScope(const SessionScope&) = delete;
    SessionScope& operator=(const SessionScope&) = delete;
};

// Id "A1" with suffix "/Interface" gives "Setup:/Network/Service/A1/Interface"; without a suffix
// the key names the service's own entry.
std::string storeKey(const std::string& id, const char* suffix = "") { return "Setup:/Network/Service/" + id + suffix; }

// A missing dictionary, a missing key and a value of another type all come back as nullopt, so
// callers can chain lookups without testing each stage.
std::optional<std::string> stringIn(const std::optional<PlistValue>& dict, const char* key) {
    const PlistValue* value = dict ? dict->find(key) : nullptr;
    if (!value || !value->isString()) return std::nullopt;
    return value->stringValue();
}

}  // namespace

// The id is generated before anything is stored and stays the same through scPublish(). Only
// Ethernet and serial modem have a template: FireWire and Unknown throw before the dictionary is
// allocated.
VTNetService::VTNetService(VTNetServiceInterfaceTypes kind) : serviceId(fnd::createUUIDString()) {
    const char* templateName = kind == VTNetServiceInterfaceTypeEthernet      ? "ethernet.plist"
                               : kind == VTNetServiceInterfaceTypeSerialModem ? "serial-modem.xml"
                                                                              : nullptr;
    if (!templateName) VT_THROW("Error create new service. Unsupported interface type");
    dictionary = new PlistValue(VTSystemConfiguration::copyResourcePropertyList(templateName));
    connectToSystemConfig();
}

VTNetService::VTNetService(const std::string& id) : serviceId(id) { connectToSystemConfig(); }

// The object owns dictionary through a raw pointer, so a memberwise copy would delete it twice.
// The refusal comes at run time, as an exception.
VTNetService::VTNetService(const VTNetService&) { VT_THROW("Copy costructor not supported"); }

VTNetService::~VTNetService() { delete dictionary; }

// The password of a connection goes to that connection's own options file only: neither the
// stored preferences nor a fingerprint of them carry it.
PlistValue VTNetService::withoutPassword(PlistValue dict) {
    // The argument is taken by value, so the caller's dictionary keeps its password. A dictionary
    // without a PPP section passes through unchanged.
    if (PlistValue* ppp = dict.find(kSCEntNetPPP)) ppp->remove(kSCPropNetPPPAuthPassword);
    return dict;
}

// Copies settings, not identity: serviceId stays that of the left side. A detached target gets a
// deep copy, password included; a stored target has its whole preferences entry replaced, without
// the password.
VTNetService& VTNetService::operator=(const VTNetService& other) {
    if (!other.dictionary) VT_THROW("At this moment on the right side of operator '=' can be only service in memory");
    if (this == &other) return *this;
    if (dictionary) {
        *dictionary = *other.dictionary;
    } else if (!scSetPreferences(withoutPassword(*other.dictionary))) {
        VT_THROW("Error set value for the network service");
    }
    // Earlier marks are overwritten, not added to: a target with kPublished and kActivated (3)
    // ends up with 1, which is still enough for restore() to act.
    changeMarks = kPublished;
    netInterface = other.netInterface;
    return *this;
}

void VTNetService::connectToSystemConfig() { config()->scConnectToDynamicStore(); }

// The comparison ignores case. An interface of type PPP counts as a serial modem whatever its
// subtype, and a type not listed here gives Unknown, not an error.
VTNetServiceInterfaceTypes VTNetService::convertInterfaceTypeString(const PlistValue* type) {
    if (!type || !type->isString()) return VTNetServiceInterfaceTypeUnknown;
    const char* text = type->stringValue().c_str();
    if (strcasecmp(text, kSCValNetInterfaceTypeEthernet) == 0) return VTNetServiceInterfaceTypeEthernet;
    if (strcasecmp(text, kSCValNetInterfaceTypeFireWire) == 0) return VTNetServiceInterfaceTypeFireWire;
    if (strcasecmp(text, kSCValNetInterfaceTypePPP) == 0) return VTNetServiceInterfaceTypeSerialModem;
    return VTNetServiceInterfaceTypeUnknown;
}

// The choice is made anew at each call, so accessors follow the service to the preferences as soon
// as scPublish() clears dictionary.
VTNetService::Getter VTNetService::getter() const {
    return dictionary ? &VTNetService::getValueForKeyInSection : &VTNetService::scGetValueForKeyInSection;
}

VTNetService::Setter VTNetService::setter() const {
    return dictionary ? &VTNetService::setValueForKeyInSection : &VTNetService::scSetValueForKeyInSection;
}

// A null section means the top level and a null key the whole section, so two nulls return the
// complete service dictionary. The result points into dictionary and must not be used after
// scPublish() deletes it.
const PlistValue* VTNetService::getValueForKeyInSection(const char* section, const char* key) const {
    if (!dictionary) return nullptr;
    const PlistValue* dict = section ? dictionary->find(section) : dictionary;
    if (!dict) return nullptr;
    return key ? dict->find(key) : dict;
}

// Sections are not created on demand: writing to one that the template lacks throws, as does a
// null key. Only the key itself may be new.
bool VTNetService::setValueForKeyInSection(const char* section, const char* key, const PlistValue& value) {
    PlistValue* dict = !dictionary ? nullptr : section ? dictionary->find(section) : dictionary;
    if (!dict || !dict->isDictionary() || !key) VT_THROW("Error get section dictionary from the service source");
    dict->set(key, value);
    return true;
}

const PlistValue* VTNetService::scGetValueForKeyInSection(const char* section, const char* key) const {
    SessionScope session;
    return config()->scGetServiceValueWithPathComponents(serviceId, section, key);
}

// Each call is a complete transaction with its own session and commit, so setting three values on
// a stored service commits three times. A refused write throws; it does not return false.
bool VTNetService::scSetValueForKeyInSection(const char* section, const char* key, const PlistValue& value) {
    SessionScope session;
    if (!config()->scSetServiceValueWithPathComponents(serviceId, section, key, &value))
        VT_THROW("Error set value for the network service");
    config()->commit();
    return true;
}

// Generates a getter and a text setter that call through the member pointer chosen for the present
// form. A null Section places the value at the top level, as for UserDefinedName, which is thus
// distinct from the interface's name of the same key.
#define VT_NAMED_VALUE(Name, Section, Key)                                                        \
    const PlistValue* VTNetService::get##Name() const { return (this->*getter())(Section, Key); } \
    bool VTNetService::set##Name(const std::string& text) { return (this->*setter())(Section, Key, PlistValue(text)); }

VT_NAMED_VALUE(DeviceName, kSCEntNetInterface, kSCPropNetInterfaceDeviceName)
VT_NAMED_VALUE(InterfaceUserDefinedName, kSCEntNetInterface, kSCPropUserDefinedName)
VT_NAMED_VALUE(UserDefinedName, nullptr, kSCPropUserDefinedName)
VT_NAMED_VALUE(ConnectScriptPath, kSCEntNetModem, kSCPropNetModemConnectionScript)
VT_NAMED_VALUE(Router, kSCEntNetIPv4, kSCPropNetIPv4Router)
VT_NAMED_VALUE(ConfigMethod, kSCEntNetIPv4, kSCPropNetIPv4ConfigMethod)
#undef VT_NAMED_VALUE

#define VT_PPP_VALUE(Name, Key)                                                    \
    const PlistValue* VTNetService::get##Name() const { return getPPPValue(Key); } \
    bool VTNetService::set##Name(const std::string& text) { return setPPPValue(Key, PlistValue(text)); }

VT_PPP_VALUE(DialNumber, kSCPropNetPPPCommRemoteAddress)
VT_PPP_VALUE(AuthName, kSCPropNetPPPAuthName)
VT_PPP_VALUE(ProviderName, kSCPropUserDefinedName)
#undef VT_PPP_VALUE

const PlistValue* VTNetService::getDNSAddrs() const {
    return (this->*getter())(kSCEntNetDNS, kSCPropNetDNSServerAddresses);
}

bool VTNetService::setDNSAddrs(const PlistValue& addresses) {
    return (this->*setter())(kSCEntNetDNS, kSCPropNetDNSServerAddresses, addresses);
}

const PlistValue* VTNetService::getIPAddresses() const {
    return (this->*getter())(kSCEntNetIPv4, kSCPropNetIPv4Addresses);
}

bool VTNetService::setIPAddress(const std::string& address) {
    return (this->*setter())(kSCEntNetIPv4, kSCPropNetIPv4Addresses, PlistValue::stringArray({address}));
}

const PlistValue* VTNetService::getSubnetMasks() const {
    return (this->*getter())(kSCEntNetIPv4, kSCPropNetIPv4SubnetMasks);
}

bool VTNetService::setSubnetMask(const std::string& mask) {
    return (this->*setter())(kSCEntNetIPv4, kSCPropNetIPv4SubnetMasks, PlistValue::stringArray({mask}));
}

VTNetServiceInterfaceTypes VTNetService::getInterfaceType() const {
    return convertInterfaceTypeString((this->*getter())(kSCEntNetInterface, kSCPropNetInterfaceType));
}

const PlistValue* VTNetService::getPassword() const { return getPPPValue(kSCPropNetPPPAuthPassword); }

// The password is stored as converted by getCFDataFromCFStr(), not as the plain string value the
// other PPP setters write, so readers of getPassword() must expect that form.
bool VTNetService::setPassword(const std::string& password) {
    return setPPPValue(kSCPropNetPPPAuthPassword, getCFDataFromCFStr(PlistValue(password)));
}

const PlistValue* VTNetService::getIdleReminderTimer() const { return getPPPValue(kSCPropNetPPPIdleReminderTimer); }

// The reminder has a switch and a time. The switch is set first, and the time is skipped if that
// returns false. Zero seconds still turns the switch on.
bool VTNetService::setIdleReminderTimer(int seconds) {
    return setPPPValue(kSCPropNetPPPIdleReminder, PlistValue(1)) &&
           setPPPValue(kSCPropNetPPPIdleReminderTimer, PlistValue(seconds));
}

// Values of an inactive PPP section are hidden: the result is null even if the key is there.
// setPPPValue() lifts the mark first, so a value just set can be read back.
const PlistValue* VTNetService::getPPPValue(const char* key) const {
    if (!isSectionActive(kSCEntNetPPP)) return nullptr;
    return (this->*getter())(kSCEntNetPPP, key);
}

bool VTNetService::setPPPValue(const char* key, const PlistValue& value) {
    activateSection(kSCEntNetPPP);
    return (this->*setter())(kSCEntNetPPP, key, value);
}

// The presence of the mark decides, not its value. A section that does not exist counts as active,
// so true does not prove there is something to read.
bool VTNetService::isSectionActive(const char* section) const {
    const PlistValue* dict = (this->*getter())(section, nullptr);
    return !(dict && dict->contains(kSCResvInactive));
}

void VTNetService::activateSection(const char* section) {
    const PlistValue* dict = (this->*getter())(section, nullptr);
    if (!dict || !dict->contains(kSCResvInactive)) return;
    // The section is reached through a const pointer and replaced as a whole, so the change is
    // made on a copy. It is written with a null section and the section's name as key, which puts
    // it back at the top level.
    PlistValue copy = *dict;
    copy.remove(kSCResvInactive);
    (this->*setter())(nullptr, section, copy);
}

bool VTNetService::isActive() const {
    const PlistValue* dict = scGetPreferences();
    return !(dict && dict->contains(kSCResvInactive));
}

bool VTNetService::activate() {
    PlistValue dict = scCopyPreferences();
    dict.remove(kSCResvInactive);
    // scSetPreferences() does nothing for a detached service, so the memory form has to be updated
    // here.
    if (dictionary) *dictionary = dict;
    if (!scSetPreferences(dict)) return false;
    changeMarks |= kActivated;
    return true;
}

// Switching off adds the mark and leaves the settings in place, so activate() can undo it. A
// detached service changes in memory only.
bool VTNetService::deactivate() {
    if (dictionary) {
        dictionary->set(kSCResvInactive, PlistValue(1));
        return true;
    }
    // This session spans the read, the write and the commit, so the dictionary written back is
    // based on what was read under the same session. The read opens a further one inside it.
    SessionScope session;
    PlistValue dict = scCopyPreferences();
    if (!dict.isDictionary()) return false;
    dict.set(kSCResvInactive, PlistValue(1));
    if (!scSetPreferences(dict)) return false;
    return config()->commit();
}

// Undoing means deactivating: a published service stays in the preferences with its settings. The
// marks are cleared only after success, so a failed attempt can be repeated.
bool VTNetService::restore() {
    if (changeMarks == 0) return true;
    if (!deactivate()) return false;
    changeMarks = 0;
    return true;
}

const PlistValue* VTNetService::scGetPreferences() const { return (this->*getter())(nullptr, nullptr); }

PlistValue VTNetService::scCopyPreferences() const {
    const PlistValue* dict = scGetPreferences();
    return dict ? *dict : PlistValue();
}

// True for a detached service means only that nothing had to be stored. For a stored one the whole
// entry is replaced, and the commit is left to the caller.
bool VTNetService::scSetPreferences(const PlistValue& dict) {
    if (dictionary) return true;
    return config()->scSetServiceValueWithPathComponents(serviceId, nullptr, nullptr, &dict);
}

void VTNetService::scPublish() {
    if (!dictionary) VT_THROW("Error add service to the preferences");
    // The password is lost to this object once dictionary is deleted below, so whoever needs it
    // must read it before publishing.
    const PlistValue stored = withoutPassword(*dictionary);
    if (!config()->scSetServiceValueWithPathComponents(serviceId, nullptr, nullptr, &stored))
        VT_THROW("Error add service to the preferences");
    config()->commit();
    changeMarks |= kPublished;
    // Deleted only after the write has succeeded: if that throws, the service is still detached
    // and complete. From here on the accessors use the preferences.
    delete dictionary;
    dictionary = nullptr;
}

std::optional<PlistValue> VTNetService::copyAllPrefsFromDynamicStore() const {
    return config()->copyValueForKeyPathFromDynamicStore(storeKey(serviceId));
}

std::optional<std::string> VTNetService::copyDeviceNameFromDynamicStore() const {
    return stringIn(config()->copyValueForKeyPathFromDynamicStore(storeKey(serviceId, "/Interface")),
                    kSCPropNetInterfaceDeviceName);
}

VTNetServiceInterfaceTypes VTNetService::getInterfaceTypeFromDynamicStore() const {
    auto interface = config()->copyValueForKeyPathFromDynamicStore(storeKey(serviceId, "/Interface"));
    return convertInterfaceTypeString(interface ? interface->find(kSCPropNetInterfaceType) : nullptr);
}

// The subtype is preferred and the type stands in when there is none. A detached service yields
// nullopt, while a missing interface entry throws.
std::optional<std::string> VTNetService::copyInterfaceSubTypeFromDynamicStore() const {
    if (dictionary) return std::nullopt;
    auto interface = config()->copyValueForKeyPathFromDynamicStore(storeKey(serviceId, "/Interface"));
    if (!interface) VT_THROW("Error get interface preferences\n");
    if (auto subType = stringIn(interface, kSCPropNetInterfaceSubType)) return subType;
    return stringIn(interface, kSCPropNetInterfaceType);
}

// For Ethernet the device name is the interface name. A PPP connection runs over an interface of
// its own, such as ppp0, which is read from the State: side and is absent if no such entry exists.
std::optional<std::string> VTNetService::copyInterfaceNameFromDynamicStore() const {
    if (getInterfaceTypeFromDynamicStore() != VTNetServiceInterfaceTypeSerialModem)
        return copyDeviceNameFromDynamicStore();
    return stringIn(config()->copyValueForKeyPathFromDynamicStore("State:/Network/Service/" + serviceId + "/PPP"),
                    kSCPropInterfaceName);
}

// The first name found wins: the service's, the interface's, the hardware's, then a fixed text.
// The interface section is required only when the service itself has no name.
std::optional<std::string> VTNetService::copyDescriptionFromDynamicStore() const {
    auto all = copyAllPrefsFromDynamicStore();
    if (!all) return std::nullopt;
    if (auto name = stringIn(all, kSCPropUserDefinedName)) return name;
    const PlistValue* interface = all->find(kSCEntNetInterface);
    if (!interface) VT_THROW("Error get interface preferences\n");
    std::optional<PlistValue> section = *interface;
    if (auto name = stringIn(section, kSCPropUserDefinedName)) return name;
    if (auto hardware = stringIn(section, kSCPropNetInterfaceHardware)) return hardware;
    return std::string("No description");
}

std::optional<PlistValue> VTNetService::copyDNSAddrsFromDynamicStore() const {
    auto dns = config()->copyValueForKeyPathFromDynamicStore("State:/Network/Service/" + serviceId + "/DNS");
    const PlistValue* addresses = dns ? dns->find(kSCPropNetDNSServerAddresses) : nullptr;
    if (!addresses) return std::nullopt;
    return *addresses;
}

// The dictionary is built from nothing but the server addresses; other values of an existing DNS
// entry, such as search domains, are not read and carried over.
bool VTNetService::setDNSAddrsInDynamicStore(const PlistValue& addresses) {
    PlistValue dns = PlistValue::dictionary();
    dns.set(kSCPropNetDNSServerAddresses, addresses);
    return config()->setValueForKeyPathInDynamicStore("State:/Network/Service/" + serviceId + "/DNS", dns);
}

PlistValue VTNetService::copySnapshot() const {
    const PlistValue dict = withoutPassword(scCopyPreferences());
    const std::string xml = dict.toXml();
    if (xml.empty()) VT_THROW("Error get buffer of bytes from the write stream");
    return PlistValue::data(xml);
}

// The hash covers the XML text without the password, so a new password leaves it unchanged, while
// activating or deactivating alters it through the inactive mark.
uint32_t VTNetService::getHash() const {
    const PlistValue snapshot = copySnapshot();
    const std::string& bytes = snapshot.stringValue();
    return bytes.empty() ? 0 : vt_hash(bytes.data(), bytes.size());
}
