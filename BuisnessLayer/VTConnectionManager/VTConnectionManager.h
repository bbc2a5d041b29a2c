#pragma once
// The entry point of the connection manager library: the one connection of the user's default
// profile, the profile's SIM PIN handed to the GSM device kit, and one reachability listener.
#include "VTNetWorker.h"

class VTConnection;
class VTNetReachability;

class VTConnectionManager {
  public:
    // helper(request, out location, context): request 1 says there is no default profile; an
    // answer of 1 means one has been made, 4 stop.
    using InitializationHelper = int (*)(int request, void** out, void* context);

    // Created by the first call with appType > 0; null before that.
    static VTConnectionManager* getInstance(int appType);
    // Forgets the singleton without destroying it.
    static void resetInstance();
    // Destroys the singleton when given it.
    static void release(VTConnectionManager* manager);

    VTConnection* getConnection() const { return connection_; }
    bool addConnection(VTConnection* connection);
    bool removeConnection(VTConnection* connection);
    // 1 ready, 3 device not ready, 4 the helper stopped.
    int init(InitializationHelper helper, void* context);

    // Pointer-sized, as the framework hands it out.
    VTNetReachability* addReachabilityListener(VTNetBaseListener* listener, const char* host);
    void removeReachabilityListener();
    uint32_t getReachability(const char* host) const;

    int applicationType() const { return appType_; }

    // Removes the reachability listener, then destroys the connection.
    ~VTConnectionManager();

  private:
    explicit VTConnectionManager(int appType) : appType_(appType) {}
    VTConnectionManager(const VTConnectionManager&) = delete;
    VTConnectionManager& operator=(const VTConnectionManager&) = delete;

    VTConnection* connection_ = nullptr;
    VTNetReachability* reachabilityListener_ = nullptr;
    int appType_;
};

// Placeholders of the library.
class VTDevice {
  public:
    bool operator==(const VTDevice&) const { return false; }
};

class VTDeviceFactory {
  public:
    static VTDevice* getVTDevice(const QString&) { return nullptr; }
};
