/*
 * Offers typed access to a service's interface, IPv4, DNS, modem and PPP values, with callers not
 * needing to know where they are kept. The named accessors go through getter() and setter(), which
 * test dictionary; methods with DynamicStore in their name ask the running system's store instead.
 * A caller typically builds a detached service, fills it, publishes it and later calls restore()
 * to switch it off.
 */
#pragma once
// One network service. Detached: made from a shipped template, all values in memory (the
// options of a connection start). Stored: known by its id, every value read and written through
// the locked preferences session. Publishing turns a detached service into a stored one.
#include "PropertyList.h"

#include <cstdint>
#include <optional>
#include <string>

class VTIfNet;

// Ethernet and SerialModem can be used to create a detached service; the other two occur only as
// results of reading an existing one.
enum VTNetServiceInterfaceTypes {
    VTNetServiceInterfaceTypeUnknown = 0,
    VTNetServiceInterfaceTypeEthernet = 1,
    VTNetServiceInterfaceTypeFireWire = 2,
    VTNetServiceInterfaceTypeSerialModem = 3,
};

class VTNetService {
  public:
    using Getter = const fnd::PlistValue* (VTNetService::*)(const char* section, const char* key) const;
    using Setter = bool (VTNetService::*)(const char* section, const char* key, const fnd::PlistValue& value);
    using ValueGetter = const fnd::PlistValue* (VTNetService::*)() const;  // for the service finders

    // Bits that may be combined: a service published and then activated has 3. Zero means
    // restore() has nothing to undo.
    enum ChangeMarks : uint32_t { kPublished = 1, kActivated = 2 };

    explicit VTNetService(VTNetServiceInterfaceTypes kind);  // detached, from the kind's template
    explicit VTNetService(const std::string& serviceId);     // stored
    VTNetService(const VTNetService&);                       // refused
    ~VTNetService();
    // Copies the settings and the interface pointer but keeps this object's own id.
    VTNetService& operator=(const VTNetService& other);  // other must be detached

    static VTNetServiceInterfaceTypes convertInterfaceTypeString(const fnd::PlistValue* type);

    // 1 while the values are in memory, 2 once they are in the preferences; the number changes
    // from 1 to 2 in scPublish().
    int getInternalPresentation() const { return dictionary ? 1 : 2; }
    VTIfNet* getNetInterface() const { return netInterface; }
    void setNetInterface(VTIfNet* interface) { netInterface = interface; }
    const std::string& getUUID() const { return serviceId; }
    uint32_t getChangeMarks() const { return changeMarks; }

    Getter getter() const;
    Setter setter() const;
    // This pair works on the memory form alone: without a dictionary the getter returns null and
    // the setter throws.
    const fnd::PlistValue* getValueForKeyInSection(const char* section, const char* key) const;
    bool setValueForKeyInSection(const char* section, const char* key, const fnd::PlistValue& value);
    const fnd::PlistValue* scGetValueForKeyInSection(const char* section, const char* key) const;
    bool scSetValueForKeyInSection(const char* section, const char* key, const fnd::PlistValue& value);

    // The getters from here on return null for a value that is not there, so test before use. The
    // pointers are borrowed; the caller does not delete them.
    const fnd::PlistValue* getDeviceName() const;
    bool setDeviceName(const std::string& name);
    const fnd::PlistValue* getInterfaceUserDefinedName() const;
    bool setInterfaceUserDefinedName(const std::string& name);
    const fnd::PlistValue* getUserDefinedName() const;
    bool setUserDefinedName(const std::string& name);
    const fnd::PlistValue* getConnectScriptPath() const;
    bool setConnectScriptPath(const std::string& path);
    const fnd::PlistValue* getDNSAddrs() const;
    // Takes a ready list, unlike setIPAddress() and setSubnetMask(), which wrap a single string
    // themselves.
    bool setDNSAddrs(const fnd::PlistValue& addresses);
    const fnd::PlistValue* getIPAddresses() const;
    bool setIPAddress(const std::string& address);
    const fnd::PlistValue* getSubnetMasks() const;
    bool setSubnetMask(const std::string& mask);
    const fnd::PlistValue* getRouter() const;
    bool setRouter(const std::string& router);
    const fnd::PlistValue* getConfigMethod() const;
    bool setConfigMethod(const std::string& method);
    VTNetServiceInterfaceTypes getInterfaceType() const;
    // The PPP getters down to the idle timer give null while the PPP section is inactive; their
    // setters activate it first.
    const fnd::PlistValue* getDialNumber() const;
    bool setDialNumber(const std::string& number);
    const fnd::PlistValue* getAuthName() const;
    bool setAuthName(const std::string& name);
    const fnd::PlistValue* getPassword() const;
    bool setPassword(const std::string& password);
    const fnd::PlistValue* getProviderName() const;
    bool setProviderName(const std::string& name);
    const fnd::PlistValue* getIdleReminderTimer() const;
    bool setIdleReminderTimer(int seconds);

    bool isSectionActive(const char* section) const;
    void activateSection(const char* section);
    // True also when no preferences are found, since only the inactive mark makes it false.
    bool isActive() const;
    bool activate();
    bool deactivate();
    bool restore();

    const fnd::PlistValue* scGetPreferences() const;
    fnd::PlistValue scCopyPreferences() const;
    bool scSetPreferences(const fnd::PlistValue& dictionary);
    // Throws if the service is stored already, so it can succeed once per object.
    void scPublish();

    // Read from the dynamic store under this service's id, so a detached service that was never
    // published normally has no entry there.
    std::optional<fnd::PlistValue> copyAllPrefsFromDynamicStore() const;
    std::optional<std::string> copyDeviceNameFromDynamicStore() const;
    VTNetServiceInterfaceTypes getInterfaceTypeFromDynamicStore() const;
    std::optional<std::string> copyInterfaceSubTypeFromDynamicStore() const;
    std::optional<std::string> copyInterfaceNameFromDynamicStore() const;
    std::optional<std::string> copyDescriptionFromDynamicStore() const;
    std::optional<fnd::PlistValue> copyDNSAddrsFromDynamicStore() const;
    bool setDNSAddrsInDynamicStore(const fnd::PlistValue& addresses);

    // Leaves out the PPP password and throws if the XML comes out empty.
    fnd::PlistValue copySnapshot() const;  // Data: the service dictionary as an XML property list
    uint32_t getHash() const;

  private:
    static fnd::PlistValue withoutPassword(fnd::PlistValue dict);
    const fnd::PlistValue* getPPPValue(const char* key) const;
    bool setPPPValue(const char* key, const fnd::PlistValue& value);
    static void connectToSystemConfig();
    // Borrowed: the destructor does not delete it, so the interface must outlive its use here.
    VTIfNet* netInterface = nullptr;
    std::string serviceId;
    // Owned, and the only sign of which form the service has: null means stored.
    fnd::PlistValue* dictionary = nullptr;  // detached form only
    // Combination of ChangeMarks, cleared by a successful restore().
    uint32_t changeMarks = 0;
};
