#pragma once
// The library's session with the system's network configuration: the locked preferences
// session (nested open/close, commit and apply), service paths, the service order and links of
// the current set, the dynamic store with its watched keys, resources and the console user.
#include "PropertyList.h"

#include <sys/types.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class VTNetCfgHandler;
namespace sc {
class DynamicStore;
class Preferences;
}  // namespace sc

class VTSystemConfiguration {
  public:
    static VTSystemConfiguration* getInstance();
    static void releaseInstance();                        // ends the process-wide instance (tests, daemon shut-down)
    VTSystemConfiguration(const VTSystemConfiguration&);  // refused
    VTSystemConfiguration& operator=(const VTSystemConfiguration&);  // refused
    virtual ~VTSystemConfiguration();

    static fnd::PlistValue copyResourceDataFromBundle(const std::string& bundleId, const std::string& resourceName);
    static fnd::PlistValue copyResourceData(const std::string& resourceName);  // bundle "veltrane.vtnetcore"
    static fnd::PlistValue copyPropertyListFromData(const fnd::PlistValue& data);
    static fnd::PlistValue copyResourcePropertyList(const std::string& resourceName);
    static std::vector<std::string> getMonitoredKeys();
    static std::vector<std::string> getMonitoredPatterns();

    // Preferences session.
    sc::Preferences* open();
    bool commit();
    void close();
    int getOpenCount() const { return openCount; }
    const fnd::PlistValue* scGetServiceValueWithPathComponents(const std::string& serviceId, const char* section,
                                                               const char* key);
    bool scSetServiceValueWithPathComponents(const std::string& serviceId, const char* section, const char* key,
                                             const fnd::PlistValue* value);
    static std::string createPathForServiceValue(const std::string& serviceId, const char* section);
    fnd::PlistValue scCopyServicesOrder();
    bool scChangeServicesOrder(const fnd::PlistValue& order);
    void scAddLinkToService(const std::string& serviceId);

    // Dynamic store.
    VTSystemConfiguration* scConnectToDynamicStore();
    std::optional<fnd::PlistValue> copyValueForKeyPathFromDynamicStore(const std::string& key);
    bool setValueForKeyPathInDynamicStore(const std::string& key, const fnd::PlistValue& value);
    fnd::PlistValue copyServicesOrderFromDynamicStore();
    char* copyConsoleUsernameFromDynamicStore(uid_t* uid, gid_t* gid);  // vtFree it; null: nobody
    std::optional<std::string> copyConsoleUsernameRefFromDynamicStore(uid_t* uid, gid_t* gid);
    VTSystemConfiguration* setNetEventsHandler(VTNetCfgHandler* handler);
    virtual void updateConfig(const std::vector<std::string>& changedKeys);
    static void scFireChangeCfg(sc::DynamicStore& store, const std::vector<std::string>& changedKeys, void* info);
    sc::DynamicStore* getDynamicStore() const { return dynamicStore.get(); }

  protected:
    VTSystemConfiguration();

  private:
    std::string currentSetPath();
    static VTSystemConfiguration* mainInstance;
    VTNetCfgHandler* eventHandler = nullptr;
    int32_t openCount = 0;
    std::unique_ptr<sc::DynamicStore> dynamicStore;
    std::unique_ptr<sc::Preferences> preferences;
    std::optional<fnd::PlistValue> lastReadValue;
};
