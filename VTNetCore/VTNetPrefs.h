#pragma once
// The daemon's view of the system's network services: every service of the service order by
// id, bound to the interface that carries it, and the making sure that a device has an active
// stored service before a connection starts.
#include "VTIterator.h"
#include "VTNetService.h"
#include "VTServiceFinder.h"

#include <map>
#include <string>

class VTIfsNetContainer;

class VTNetPrefs {
  public:
    using ServiceMap = std::map<std::string, VTNetService*>;
    using Iterator = VTIterator<ServiceMap>;

    class VTSCServiceConfiguratorAbstract {
      public:
        virtual ~VTSCServiceConfiguratorAbstract() = default;
        virtual bool configureService(VTNetService* service) = 0;
    };

    static VTNetPrefs* getInstance();
    static VTNetPrefs* getInstanceRef() { return getInstance(); }
    static void releaseInstance();
    VTNetPrefs(const VTNetPrefs&);             // refused
    VTNetPrefs& operator=(const VTNetPrefs&);  // refused
    virtual ~VTNetPrefs();

    bool updateServices();
    VTNetService* operator[](const std::string& serviceId);
    VTNetService* operator()(const std::string& deviceName) { return findServiceByDeviceName(deviceName); }
    Iterator* iterator();  // owned by the prefs; the previous one is deleted
    VTNetService* findService(const VTServiceFinderAbstract& finder);
    VTNetService* findServiceByDeviceName(const std::string& deviceName);
    VTNetService* findServiceByDeviceNameAndUsrDefName(const std::string& deviceName,
                                                       const std::string* userDefinedName);
    VTNetService* findServiceBySignature();
    void clear();

    static bool isSerialDeviceExists(const std::string& deviceName);
    VTNetServiceInterfaceTypes defineServiceInterfaceTypeForDevice(const std::string& deviceName);
    VTNetService* createServiceForDevice(const std::string& deviceName);  // detached; the caller deletes it
    // Id of the device's active stored service (owned by the service), or null on failure.
    const std::string* addActiveServiceForDevice(const std::string& deviceName, const std::string* userDefinedName);
    const std::string* addActiveServiceForDeviceUsingConfProvider(const std::string& deviceName,
                                                                  VTSCServiceConfiguratorAbstract* provider);
    void scAddService(VTNetService* service);

    VTIfsNetContainer* getInterfaces() const { return interfaces; }

    static constexpr const char* kSignature = "Powered by skerrylink";

  private:
    VTNetPrefs();
    static VTNetPrefs* mainInstance;
    VTIfsNetContainer* interfaces = nullptr;
    ServiceMap* services = nullptr;
    Iterator* lastIterator = nullptr;
};
