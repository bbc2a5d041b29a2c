#pragma once
// The start request: a detached service made for the device and filled from the request's
// profile records, started as the system connection of the device's active stored service.
#include "PropertyList.h"
#include "VTNetAbstractCommandSrv.h"
#include "VTNetConnection.h"

#include <memory>

class VTNetService;

class VTNetConnectCommandSrv : public VTNetAbstractCommandSrv {
  public:
    using StatusCallback = VTNetStatusCallback;

    VTNetConnectCommandSrv(void* manager, StatusCallback callback);
    ~VTNetConnectCommandSrv() override;

    // 0, 2 when the request has no device name, 12 when it names a DNS server that is no address.
    int addParam(void* client) override;
    int exec() override;
    // The new connection record; it passes to the caller.
    void* getReturnValue() override { return connection_; }

    int configConnectionService();

    // A connect script is taken only from the scripts folder, root's and written by root alone.
    static bool isTrustedConnectScript(const std::string& path, const std::string& scriptsFolder);
    // Dotted-quad IPv4 or IPv6 text.
    static bool isDNSAddress(const std::string& text);

  private:
    using Updater = void (VTNetConnectCommandSrv::*)(VTNetParams id);
    struct UpdaterEntry {
        VTNetParams id;
        Updater updater;
    };

    void updateStringParamForService(VTNetParams id, bool (VTNetService::*setter)(const std::string&));
    void updateNumberParamForService(VTNetParams id, bool (VTNetService::*setter)(int));
    void updateArrayParamForService(VTNetParams id, bool (VTNetService::*setter)(const fnd::PlistValue&));

    void updateProviderName(VTNetParams id);
    void updateAuthName(VTNetParams id);
    void updatePassword(VTNetParams id);
    void updateDNSAddrs(VTNetParams id);
    void updateDialNumber(VTNetParams id);
    void updateTimeLimit(VTNetParams id);
    void updateBytesLimit(VTNetParams id);
    void updateIdleTime(VTNetParams id);
    void updateConnectScriptPath(VTNetParams id);
    void restoreSessionId(VTNetParams id);
    void restoreSessionUID(VTNetParams id);
    void restoreUserName(VTNetParams id);
    void updateAdditionalInfo(VTNetParams id);
    void updateIdleReminderTime(VTNetParams id);
    void updateDeviceDescription(VTNetParams id);

    static const UpdaterEntry kUpdaters[15];

    VTNetConnection* connection_ = nullptr;
    void* manager_;
    StatusCallback callback_;
    std::unique_ptr<VTNetService> service_;
};
