#pragma once
// The stop request: the system connection of a service (given, or the device's) is stopped
// for all of its clients.
#include "VTNetAbstractCommandSrv.h"
#include "VTNetConnection.h"

#include <optional>
#include <string>
#include <utility>

class VTNetDisconnectCommandSrv : public VTNetAbstractCommandSrv {
  public:
    using StatusCallback = VTNetStatusCallback;
    using Names = std::pair<std::optional<std::string>, std::optional<std::string>>;  // device name, service id

    VTNetDisconnectCommandSrv(void* manager, StatusCallback callback) : manager_(manager), callback_(callback) {}
    int addParam(void* client) override;
    int exec() override;
    // A new pair (device name, service id); the caller deletes it.
    void* getReturnValue() override { return new Names(deviceName_, serviceId_); }
    const std::optional<std::string>& serviceId() const { return serviceId_; }
    const std::optional<std::string>& deviceName() const { return deviceName_; }
    // The service to stop when the request names only the device: the one whose link runs.
    void setServiceId(const std::string& serviceId) { serviceId_ = serviceId; }

  private:
    std::optional<std::string> deviceName_;
    std::optional<std::string> serviceId_;
    void* manager_;
    StatusCallback callback_;
};
